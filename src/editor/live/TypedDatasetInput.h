#pragma once

#include "DatasetInput.h"
#include "StoredColumnTypes.h"

#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <vector>

namespace zuva {

class ChildTableModel;
class DatasetRecord;
class EditorWindow;

// The values of the dataset as the editor holds them now, taken on the GUI thread: the record as
// typed (every input that has been left or chosen) and the rows of the three grids as they stand,
// in the order the store keeps them. A row being typed counts once every cell of it is filled;
// until then a new row is left out and a stored row counts as stored. Taking them copies shared
// Qt containers only, so that the conversion into the calculation input (typedInput()) can go on
// another thread while the user types on.
struct TypedValues
{
    std::int64_t id = 0;
    QStringList columns; // of table ZUVA
    QVariantList values; // in the order of columns
    // Rows with the cells of the columns the calculation reads, in the order typedInput() names.
    std::vector<QVariantList> bebauung;
    std::vector<QVariantList> besiedelung;
    std::vector<QVariantList> sonderausgaben;
};

// Throws ZuvaError when no stored dataset is open. A grid may be null (the window could not build
// it): its table then has no rows.
TypedValues typedValues(const DatasetRecord &record, const ChildTableModel *bebauung,
                        const ChildTableModel *besiedelung, const ChildTableModel *sonderausgaben);
TypedValues typedValues(EditorWindow &editor);

// The calculation input of the values: what DatasetReader reads once all of them have been stored.
// Works on any thread. Throws ZuvaError when a value is no finite number, with the message
// DatasetReader would give.
DatasetInput typedInput(const TypedValues &values, const StoredColumnTypes &types);

// The part of the calculation input the reference data of a run depend on (PrefetchedMasterData):
// the municipality PG and the building types of the mix, converted as typedInput() converts them;
// every other value is left out. Never throws for a value: a value the calculation refuses is
// refused when the whole input is made.
DatasetInput referenceDataKeys(const TypedValues &values, const StoredColumnTypes &types);

// typedInput(typedValues(...)) in one step, on the GUI thread.
DatasetInput typedDatasetInput(const DatasetRecord &record, const ChildTableModel *bebauung,
                               const ChildTableModel *besiedelung, const ChildTableModel *sonderausgaben,
                               const StoredColumnTypes &types);

// The same for the dataset shown in an editor window (on its GUI thread).
DatasetInput typedDatasetInput(EditorWindow &editor);

// Whether the editor holds anything typed that is not stored: a changed input or a grid row being
// typed or changed.
bool hasUnstoredInput(const DatasetRecord &record, const ChildTableModel *bebauung, const ChildTableModel *besiedelung,
                      const ChildTableModel *sonderausgaben);

} // namespace zuva
