/*
 * Builds the Bebauung table's three columns with pick lists read from FeldWerte, and guards the
 * sum of the share column against the stored rows. Every written row passes a check that takes the
 * stored sum, removes the row's stored share and adds the new one. checkStoredRows reports a
 * stored sum above 100 for the current dataset. Sums are compared as rounded ten-thousandths, so
 * floating-point residue cannot make exactly 100 fail.
 */
#include "BebauungGrid.h"

#include "ChildTableModel.h"
#include "NumberFormats.h"
#include "PresetQuery.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QSqlQuery>

#include <cmath>

namespace zuva {

namespace {

const QString TableName = QStringLiteral("Bebauung");
const QString ShareColumn = QStringLiteral("bbAnteil");

// Shares are compared at four decimal places: exactly 100 passes.
qint64 inTenThousandths(double percent)
{
    // 100.00004 becomes 1000000 and passes as 100, while 100.00006 becomes 1000001 and counts as
    // more.
    return std::llround(percent * 10000.0);
}

bool exceedsHundred(double percent)
{
    return inTenThousandths(percent) > inTenThousandths(100.0);
}

double storedShareSum(SqlDatabase &user, qint64 datasetId)
{
    // COALESCE gives 0 instead of NULL for a dataset without rows or with only null shares.
    return user
        .scalar(QStringLiteral("SELECT COALESCE(SUM(\"bbAnteil\"), 0) FROM \"Bebauung\" WHERE \"ZUVA\" = ?"), {datasetId})
        .toDouble();
}

// A value of FeldWerte for a number column: written as the program writes numbers ("25"), or
// in the user's locale.
QVariant presetNumber(const QVariant &stored, const QString &column)
{
    const QString text = stored.toString().trimmed();
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok) {
        const std::optional<double> local = NumberFormats::parseNumber(text);
        if (!local)
            throw ZuvaError(QStringLiteral("In der Tabelle FeldWerte ist der Wert „%1“ für Bebauung.%2 keine Zahl.")
                                .arg(text, column)
                                .toStdString());
        number = *local;
    }
    // A whole preset becomes an integer (25.0 gives 25), while 12.5 stays a double; beyond 9e15 a
    // double no longer holds every whole number.
    if (number == std::floor(number) && std::fabs(number) < 9.0e15)
        return static_cast<qlonglong>(number);
    return number;
}

ChildTable bebauungTable(PresetQuery &presets)
{
    ChildColumn type{.name = QStringLiteral("bbTyp"), .title = QStringLiteral("Bebauungstyp")};
    ChildColumn buildingClass{.name = QStringLiteral("bbBauklasse"), .title = QStringLiteral("Bauklasse")};
    ChildColumn share{.name = ShareColumn, .title = QStringLiteral("Anteil (%)"), .kind = ChildColumn::Kind::Integer};
    share.minimum = 0;
    share.maximum = 100;
    share.sumInFooter = true;
    share.widthChars = 6;

    for (ChildColumn *column : {&type, &buildingClass, &share}) {
        for (const PresetQuery::Preset &preset : presets.presets(TableName, column->name)) {
            // Number columns convert their preset text, and one that is not a number throws out of
            // the constructor; text columns keep the text.
            const QVariant value = column->isNumber() ? presetNumber(preset.value, column->name) : QVariant(preset.value);
            column->pickList.append({preset.description, value});
        }
    }
    return {.name = TableName, .key = QStringLiteral("ID"), .columns = {type, buildingClass, share}};
}

} // namespace

const QString BebauungGrid::SumMessage = QStringLiteral("Summe der Anteile darf den Wert 100 nicht überschreiten!");

BebauungGrid::BebauungGrid(SqlDatabase &user, PresetQuery &presets, QWidget *parent)
    : ChildGrid(user, bebauungTable(presets), TableName, true, parent)
{
    const int share = model()->columnOf(ShareColumn);
    // Refuses a row that would raise the stored sum above 100. A sum already above 100 may
    // still be lowered row by row.
    model()->setRowCheck([share](SqlDatabase &db, qint64 datasetId, std::optional<qint64> key, const QVariantList &values) {
        const double before = storedShareSum(db, datasetId);
        // An existing row's stored share is looked up by its ID, while a new row has no key and
        // adds its full value.
        const double own = key ? db.scalar(QStringLiteral("SELECT COALESCE(SUM(\"bbAnteil\"), 0) FROM \"Bebauung\" WHERE \"ID\" = ?"),
                                           {*key})
                                     .toDouble()
                               : 0.0;
        const double after = before - own + values.at(share).toDouble();
        // With a stored sum of 120, changing a row from 30 to 25 gives 115 and passes because it
        // lowers the sum; changing it to 35 gives 125 and is refused.
        if (exceedsHundred(after) && inTenThousandths(after) > inTenThousandths(before))
            throw ZuvaError(SumMessage.toStdString());
    });
}

void BebauungGrid::checkStoredRows()
{
    // With a dataset id of 0 nothing is queried or reported.
    if (datasetId() == 0)
        return;
    try {
        if (exceedsHundred(storedShareSum(user(), datasetId())))
            reportError(SumMessage);
    } catch (const std::exception &error) {
        // A failing query is reported the same way instead of escaping the method.
        reportError(QString::fromStdString(error.what()));
    }
}

} // namespace zuva
