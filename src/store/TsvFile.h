#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zuva {

// One UTF-8 tab-separated data file: a header line of column names, then one line per row.
// Empty lines are skipped; every other line must have as many cells as the header.
class TsvFile
{
public:
    struct Line
    {
        int number = 0; // 1-based line number in the file, for messages
        QStringList cells;
    };

    // Reads and splits the file; throws ZuvaError naming the file and line at fault.
    static TsvFile read(const QString &path);

    const QString &path() const { return m_path; }
    const QStringList &header() const { return m_header; }
    const std::vector<Line> &lines() const { return m_lines; }

private:
    QString m_path;
    QStringList m_header;
    std::vector<Line> m_lines;
};

} // namespace zuva
