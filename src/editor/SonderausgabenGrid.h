#pragma once

#include "ChildGrid.h"

namespace zuva {

class SqlDatabase;
struct ResultTypeCatalogue;

// The special expenditures of a dataset (table Sonderausgaben): forecast year, result type and
// cost bearer chosen from the result types of the master, a free description and the amount in
// €, with an empty footer row and a row navigator. The table has no key column; its rows are
// addressed by SQLite's rowid.
class SonderausgabenGrid : public ChildGrid
{
    Q_OBJECT

public:
    SonderausgabenGrid(SqlDatabase &user, const ResultTypeCatalogue &catalogue, QWidget *parent = nullptr);
};

} // namespace zuva
