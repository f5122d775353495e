#pragma once

#include "FieldValue.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <string_view>

namespace zuva {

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
// converts on storing, read back as the calculation reads it. A text that SQLite takes for a number
// (only a preset text can put one into a number column) is read as the nearest double; SQLite's own
// reading of a long decimal text may differ from it in the last bit.
FieldValue storedValue(const QVariant &value, ColumnAffinity affinity);

} // namespace zuva
