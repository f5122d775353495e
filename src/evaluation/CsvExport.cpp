/*
 * Turns a grid snapshot into CSV bytes and writes them to a file. encode runs the titles, rows and
 * footer through line, which writes each cell through field: a numbered cell becomes a
 * decimal-comma number, and any other cell becomes its quoted text. write adds only the file
 * handling and turns any failure into a ZuvaError.
 */
#include "CsvExport.h"

#include "GridSnapshot.h"
#include "ZuvaError.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>

namespace zuva {

namespace {

const QString Separator = QStringLiteral(";");
const QString LineEnd = QStringLiteral("\r\n");

QString quoted(const QString &text)
{
    // Text without a separator, quote or line break goes out unchanged.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString inner = text;
    // A quote is doubled inside the quotes: a"b becomes "a""b".
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString field(const SnapshotCell &cell)
{
    // A cell without a number format, or without a value, is written as its shown text.
    if (cell.decimals < 0 || !cell.value.isValid() || cell.value.isNull())
        return quoted(cell.text);
    // QString::number always uses '.', so the comma is put in afterwards; -0.004 with 2 decimals
    // gives "-0.00", then "0.00", then "0,00".
    QString number = QString::number(cell.value.toDouble(), 'f', cell.decimals);
    // -0,00 would read as a small loss; it is nothing.
    if (number.startsWith(QLatin1Char('-'))
        && std::all_of(number.cbegin() + 1, number.cend(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); }))
        number.remove(0, 1);
    // This runs after the sign check, because that check looks for '.'.
    number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number;
}

QString line(const std::vector<SnapshotCell> &cells)
{
    QStringList fields;
    for (const SnapshotCell &cell : cells)
        fields << field(cell);
    return fields.join(Separator) + LineEnd;
}

} // namespace

QByteArray CsvExport::encode(const GridSnapshot &grid)
{
    QString text = line(grid.titles);
    for (const std::vector<SnapshotCell> &row : grid.rows)
        text += line(row);
    if (!grid.footer.empty())
        text += line(grid.footer);
    // The byte-order mark tells the spreadsheet program that the file is UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

void CsvExport::write(const GridSnapshot &grid, const QString &filePath)
{
    QSaveFile file(filePath);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was; errorString reports whichever step failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(grid)) < 0 || !file.commit())
        throw ZuvaError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
                            .arg(QDir::toNativeSeparators(filePath), file.errorString())
                            .toStdString());
}

} // namespace zuva
