/*
 * Describes the Sonderausgaben child table as five columns and hands that description to
 * ChildGrid, which does the showing and storing. The pick lists of Typ and Kostenträger are built
 * from the catalogue given to the constructor, so they are fixed when the grid is made.
 */
#include "SonderausgabenGrid.h"

#include "ResultTypeCatalogue.h"

namespace zuva {

namespace {

// Serves both as the name in the table description and as the name passed to ChildGrid, so the two
// always agree.
const QString TableName = QStringLiteral("Sonderausgaben");

// Each entry pairs the shown text with the stored value, both the name itself.
QList<PickEntry> pickListOf(const QStringList &names)
{
    // The grid stores what it shows.
    QList<PickEntry> entries;
    for (const QString &name : names)
        entries.append({name, name});
    return entries;
}

ChildTable sonderausgabenTable(const ResultTypeCatalogue &catalogue)
{
    ChildColumn year{.name = QStringLiteral("Jahr"), .title = QStringLiteral("Jahr"), .kind = ChildColumn::Kind::Integer};
    // A forecast year; the calculation books nothing after year 20.
    year.minimum = 1;
    year.maximum = 20;
    year.widthChars = 4;
    ChildColumn type{.name = QStringLiteral("Typ"), .title = QStringLiteral("Typ")};
    // The catalogue's names are copied here; later changes to the catalogue do not reach this
    // column.
    type.pickList = pickListOf(catalogue.types);
    ChildColumn label{.name = QStringLiteral("Bezeichnung"), .title = QStringLiteral("Bezeichnung")};
    label.widthChars = 30;
    ChildColumn bearer{.name = QStringLiteral("Kostenträger"), .title = QStringLiteral("Kostenträger")};
    bearer.pickList = pickListOf(catalogue.costBearers);
    // Amounts in €, shown as "###,##0.00" and stored unrounded.
    ChildColumn amount{.name = QStringLiteral("Ausgabe"),
                       .title = QStringLiteral("Ausgabe"),
                       .kind = ChildColumn::Kind::Real,
                       .decimals = 2};
    amount.widthChars = 14;
    return {.name = TableName, .key = QStringLiteral("rowid"), .columns = {year, type, label, bearer, amount}};
}

} // namespace

SonderausgabenGrid::SonderausgabenGrid(SqlDatabase &user, const ResultTypeCatalogue &catalogue, QWidget *parent)
    : ChildGrid(user, sonderausgabenTable(catalogue), TableName, true, parent)
{
}

} // namespace zuva
