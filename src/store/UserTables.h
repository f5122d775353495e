#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zuva {

// A column of a user table as the program creates it.
struct ColumnDef
{
    const char *name;
    const char *sqlType; // "INTEGER", "DOUBLE" or "TEXT"
};

// The columns of the dataset table ZUVA that hold the dataset's inputs, in table order (without ID,
// which is the key).
const std::vector<ColumnDef> &zuvaColumns();

// The two columns after the inputs that tell which state of a dataset a window loaded: "Version"
// counts the saves of the row, "Geändert" holds the time of the last save (UTC, ISO 8601 text).
// A save writes only over the state it loaded (DatasetVersion.h).
const std::vector<ColumnDef> &zuvaVersionColumns();

// The columns that later versions added to ZUVA; older databases gain them at start-up.
const std::vector<ColumnDef> &zuvaUpgradeColumns();

// A user table as the program creates it, for every kind of database: the SQL of each is generated
// from this one description.
struct TableLayout
{
    QString name;
    bool hasIdentity; // an ID column first: the key, numbered by the database
    std::vector<ColumnDef> columns; // without ID; INTEGER and DOUBLE columns default to 0
    bool oneColumnPerLine; // only the layout of the statement text: the wide table ZUVA stays readable
};

// Every user table in creation order.
const std::vector<TableLayout> &userTableLayouts();

// The named columns of a user table with their types, in the order named; a table or column the
// program does not create is a fault of the program (std::logic_error).
std::vector<ColumnDef> userColumns(const QString &table, const QStringList &names);

// CREATE TABLE statements of every user table, keyed by table name, in creation order.
struct TableDef
{
    QString name;
    QString createSql;
};
const std::vector<TableDef> &userTables();

// Indexes on the columns that the calculation and the views filter on.
const QStringList &userIndexes();

// The views over bBvB and gBvB that the population evaluation reads.
const std::vector<TableDef> &userViews();

} // namespace zuva
