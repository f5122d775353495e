/*
 * Builds the tab-separated clipboard text from a data set or a grid snapshot. Both paths write
 * each value through plainText, so numbers lose the grid's display format.
 */
#include "ClipboardText.h"

#include "DataSet.h"
#include "GridSnapshot.h"

#include <QLocale>

namespace zuva {

namespace {

const QChar Tab = QLatin1Char('\t');
const QString LineEnd = QStringLiteral("\r\n");
// A double carries 15 significant decimal digits for certain.
constexpr int SignificantDigits = 15;

QString snapshotLine(const std::vector<SnapshotCell> &cells)
{
    QStringList fields;
    for (const SnapshotCell &cell : cells)
        fields << (cell.decimals >= 0 && cell.value.isValid() ? ClipboardText::plainText(cell.value) : cell.text);
    return fields.join(Tab) + LineEnd;
}

} // namespace

QString ClipboardText::plainText(const QVariant &value)
{
    // NULL gives an empty field, not "0".
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // QLocale() is the user's default locale; 'g' with 15 digits drops float noise, so
        // 0.30000000000000004 becomes 0,3.
        return locale.toString(value.toDouble(), 'g', SignificantDigits);
    }
    default:
        // Integers, texts and other types go through QVariant::toString.
        return value.toString();
    }
}

QString ClipboardText::fromDataSet(const DataSet &dataSet)
{
    QString text = dataSet.fields().join(Tab) + LineEnd;
    for (int row = 0; row < dataSet.rowCount(); ++row) {
        const QVariantList &values = dataSet.row(row);
        for (int field = 0; field < values.size(); ++field) {
            // The tab goes between fields only, so no line ends with one.
            if (field > 0)
                text += Tab;
            text += plainText(values.at(field));
        }
        text += LineEnd;
    }
    return text;
}

QString ClipboardText::fromSnapshot(const GridSnapshot &grid)
{
    QString text = snapshotLine(grid.titles);
    for (const std::vector<SnapshotCell> &row : grid.rows)
        text += snapshotLine(row);
    // The footer line is written only when the grid has a footer.
    if (!grid.footer.empty())
        text += snapshotLine(grid.footer);
    return text;
}

} // namespace zuva
