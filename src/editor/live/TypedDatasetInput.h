#pragma once

#include "DatasetInput.h"
#include "StoredColumnTypes.h"

namespace zuva {

class ChildTableModel;
class DatasetRecord;
class EditorWindow;

// The calculation input of the dataset as the editor holds it now, without reading the user
// database: the record as typed (every input that has been left or chosen) and the rows of the
// three grids as they stand, in the order the store keeps them. A row being typed counts once
// every cell of it is filled; until then a new row is left out and a stored row counts as stored.
// The result equals what DatasetReader reads once all of it has been stored. A grid may be null
// (the window could not build it): its table then has no rows. Throws ZuvaError when no stored
// dataset is open or a value is no finite number, with the message DatasetReader would give.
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
