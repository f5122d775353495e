#pragma once

#include <QStringList>

namespace zuva {

class SqlDatabase;

// Brings a user database up to date: missing tables are created, the seven columns that later
// versions added to ZUVA are added one by one where missing (so a half-upgraded database is
// repaired), and missing indexes and population views are added. A second call changes nothing.
class UserSchema
{
public:
    // Returns a German line for every change it made (empty when the database was up to date).
    // Takes the write lock only when something is missing, and then makes every change in one
    // transaction.
    static QStringList ensure(SqlDatabase &db);
    // The lines ensure() would return, without changing anything (for a write-protected file).
    static QStringList pending(SqlDatabase &db);
};

} // namespace zuva
