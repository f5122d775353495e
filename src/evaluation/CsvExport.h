#pragma once

#include <QByteArray>
#include <QString>

namespace zuva {

struct GridSnapshot;

// A grid as a CSV file that a spreadsheet program with German settings opens directly: UTF-8
// with byte-order mark, ";" between fields, CR LF after every line, the titles first, then the
// rows, then the footer row. Numbers with a decimal comma, without digit grouping, with the
// decimals the grid shows (amounts with cents, counts with one decimal); texts as shown, in
// double quotes where they hold a ";", a quote or a line break.
class CsvExport
{
public:
    static QByteArray encode(const GridSnapshot &grid);
    // Writes the file; throws ZuvaError naming the file when it cannot be written.
    static void write(const GridSnapshot &grid, const QString &filePath);
};

} // namespace zuva
