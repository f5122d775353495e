/*
 * Defines the Besiedelung table as a year column limited to 1 to 20, followed by five real share
 * columns summed in the footer. loadPreset lets DatasetRoutines replace the current dataset's rows
 * with a named preset, using the master database. Only after a successful load does the grid drop
 * the pending edit and reload, so the shown rows are the stored preset.
 */
#include "BesiedelungGrid.h"

#include "DatasetRoutines.h"

#include <exception>

namespace zuva {

namespace {

const QString TableName = QStringLiteral("Besiedelung");
// Completion in percent is shown to two places; values are stored as typed.
constexpr int PercentDecimals = 2;

ChildTable besiedelungTable()
{
    ChildColumn year{.name = QStringLiteral("Jahr"), .title = QStringLiteral("Jahr"), .kind = ChildColumn::Kind::Integer};
    // A typed year outside 1 to 20 is refused by acceptNumber with a message naming both bounds.
    year.minimum = 1;
    year.maximum = 20;
    year.boldTitle = true;
    year.widthChars = 4;

    ChildTable table{.name = TableName, .key = QStringLiteral("ID"), .columns = {year}};
    const struct
    {
        const char *name;
        const char *title;
    } types[] = {
        {"EFHg", "Einfam. Haus groß"}, {"EFHk", "Einfam. Haus klein"}, {"RHg", "Reihenhaus groß"},
        {"RHk", "Reihenhaus klein"},   {"GWB", "großvol. Wohnbau"},
    };
    for (const auto &type : types) {
        // The type code becomes the column name and the text the title; the titles are read as
        // UTF-8 because they contain "ß".
        ChildColumn share{.name = QString::fromLatin1(type.name),
                          .title = QString::fromUtf8(type.title),
                          .kind = ChildColumn::Kind::Real,
                          .decimals = PercentDecimals};
        share.sumInFooter = true;
        table.columns.push_back(share);
    }
    return table;
}

} // namespace

BesiedelungGrid::BesiedelungGrid(SqlDatabase &user, SqlDatabase &master, QWidget *parent)
    : ChildGrid(user, besiedelungTable(), TableName, false, parent), m_master(master)
{
}

bool BesiedelungGrid::loadPreset(const QString &name)
{
    // With a dataset id of 0 there is no dataset to load into: false, with no message.
    if (datasetId() == 0)
        return false;
    try {
        DatasetRoutines::LadeBesiedelungsvorgabe(user(), m_master, datasetId(), name);
    } catch (const std::exception &error) {
        // The stored rows are unchanged, and so is what the user is typing.
        reportError(QString::fromStdString(error.what()));
        return false;
    }
    // Discarded only after the preset is stored; on failure the return above keeps the edit.
    discardPending();
    reload();
    return true;
}

} // namespace zuva
