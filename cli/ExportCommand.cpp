#include "Commands.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QSqlRecord>

namespace zuva {

namespace {

QString exportText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17); // every digit, so scripts compare exactly
    QString text = value.toString();
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

// Writes the rows of one dataset as tab-separated text with a header line of column names.
int runExport(const CliArguments &arguments, CliOutput &output)
{
    // Export only reads: a write-protected user database is exported all the same.
    ZuvaStore store = openCliStore(arguments, output, ZuvaStore::UserAccess::ReadOnlyIfProtected);
    const qint64 id = arguments.ids.front();
    if (store.user().scalar(QStringLiteral("SELECT count(*) FROM \"ZUVA\" WHERE \"ID\" = ?"), {id}).toLongLong() == 0)
        throw ZuvaError("Den Datensatz mit der ID " + std::to_string(id) + " gibt es nicht.");

    // The table name comes from a fixed list checked by the argument parser.
    QString order = QStringLiteral("\"rowid\"");
    if (arguments.table == QLatin1String("bBvB"))
        order = QStringLiteral("\"Alter\", \"Jahr\"");
    else if (arguments.table == QLatin1String("bWvB"))
        order = QStringLiteral("\"Jahr\"");
    // The columns by name: a server's table has its row number besides, which is no data.
    QStringList columns;
    for (const QString &column : store.user().columns(arguments.table))
        columns << SqlDatabase::ident(column);
    QSqlQuery query = store.user().exec(QStringLiteral("SELECT %1 FROM %2 WHERE \"ZUVA\" = ? ORDER BY %3")
                                            .arg(columns.join(QStringLiteral(", ")),
                                                 SqlDatabase::ident(arguments.table), order),
                                        {id});
    const QSqlRecord record = query.record();
    QStringList header;
    for (int i = 0; i < record.count(); ++i)
        header << record.fieldName(i);
    output.out << header.join(QLatin1Char('\t')) << '\n';
    // Writing stops at the first failed write (a full disk, a closed pipe); the caller reports it.
    while (output.out.status() == QTextStream::Ok && SqlDatabase::next(query)) {
        QStringList cells;
        for (int i = 0; i < record.count(); ++i)
            cells << exportText(query.value(i));
        output.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    output.out.flush();
    return ExitOk;
}

} // namespace zuva
