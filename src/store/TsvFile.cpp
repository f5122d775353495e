/*
 * Reads a whole tab-separated file into memory and decodes it as UTF-8. The first line becomes the
 * header, and each later non-empty line is kept with its 1-based number. The first fault found
 * throws a ZuvaError whose text starts with the path, and with the line number where one applies.
 */
#include "TsvFile.h"

#include "ZuvaError.h"

#include <QFile>
#include <QStringDecoder>

namespace zuva {

TsvFile TsvFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ZuvaError(QStringLiteral("%1: Die Datei kann nicht gelesen werden: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();

    // The decoder drops a leading byte-order mark, which some spreadsheet programs write.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // The whole file is decoded before the check, so a single invalid byte anywhere rejects the
    // file.
    if (decoder.hasError())
        throw ZuvaError(QStringLiteral("%1: Die Datei ist nicht in UTF-8 kodiert.").arg(path).toStdString());

    TsvFile result;
    result.m_path = path;
    // Splitting on LF and then chopping CR accepts both LF and CRLF files. A final newline yields
    // a last empty piece, which the empty-line check skips.
    const QStringList rawLines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QString line = rawLines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int number = static_cast<int>(i) + 1;
        if (number == 1) {
            // An empty file decodes to one empty piece and fails here as well.
            if (line.isEmpty())
                throw ZuvaError(QStringLiteral("%1:1: Die Kopfzeile mit den Spaltennamen fehlt.").arg(path).toStdString());
            result.m_header = line.split(QLatin1Char('\t'));
            continue;
        }
        if (line.isEmpty())
            continue;
        QStringList cells = line.split(QLatin1Char('\t'));
        // A header of three columns and the line "a\tb" gives "2 Werte statt 3". A trailing tab
        // adds an empty cell, and a line of only spaces is not skipped.
        if (cells.size() != result.m_header.size())
            throw ZuvaError(QStringLiteral("%1:%2: %3 Werte statt %4 – so viele Spalten nennt die Kopfzeile. "
                                            "Die Werte müssen durch genau einen Tabulator getrennt sein.")
                                 .arg(path, QString::number(number), QString::number(cells.size()),
                                      QString::number(result.m_header.size()))
                                 .toStdString());
        result.m_lines.push_back({number, std::move(cells)});
    }
    return result;
}

} // namespace zuva
