#pragma once

#include "DatasetInput.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <string_view>

namespace zuva {

class ChildTableModel;
class DatasetRecord;
class EditorWindow;
class SqlDatabase;

// SQLite's type affinity of a column, from its declared type: it decides what the database makes
// of a value on storing it (a whole 3.0 in an INTEGER column is stored as 3, a number in a TEXT
// column as its text).
enum class ColumnAffinity { Text, Numeric, Integer, Real, Blob };

ColumnAffinity affinityOfDeclaredType(const QString &declaredType);

// The affinities of the columns of the dataset tables (ZUVA, Bebauung, Besiedelung,
// Sonderausgaben) of one user database. Read once; the tables' columns do not change while the
// program works on the file.
class StoredColumnTypes
{
public:
    static StoredColumnTypes read(SqlDatabase &user);

    // A column the tables do not have counts as BLOB: its values stay as they are.
    ColumnAffinity affinity(std::string_view table, const QString &column) const;
    void setAffinity(std::string_view table, const QString &column, ColumnAffinity affinity);

private:
    QHash<QString, ColumnAffinity> m_affinities; // "table.column"
};

// A value of the editor as DatasetReader would read it after the store has written it into a
// column of this affinity: bound as the Qt SQLite driver binds a QVariant, converted as SQLite
// converts on storing, read back as the calculation reads it. Texts that SQLite takes for numbers
// are read with strtod, which agrees with SQLite for every number of up to 15 significant digits.
FieldValue storedValue(const QVariant &value, ColumnAffinity affinity);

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
