#include "UserSchema.h"

#include "SqlDatabase.h"
#include "UserTables.h"
#include "WriteTransaction.h"

#include <utility>
#include <vector>

namespace zuva {

namespace {

struct Change
{
    QString description;
    QString sql;
};

// What is missing, in the order it is to be added.
std::vector<Change> missingParts(SqlDatabase &db)
{
    std::vector<Change> changes;
    bool zuvaCreated = false;
    for (const TableDef &table : userTables()) {
        if (!db.hasTable(table.name)) {
            changes.push_back({QStringLiteral("Tabelle %1 angelegt").arg(table.name), table.createSql});
            zuvaCreated = zuvaCreated || table.name == QLatin1String("ZUVA");
        }
    }

    // A table created here has every column already.
    const QStringList present = zuvaCreated ? QStringList() : db.columns(QStringLiteral("ZUVA"));
    for (const ColumnDef &column : zuvaUpgradeColumns()) {
        const QString name = QString::fromUtf8(column.name);
        if (zuvaCreated || present.contains(name, Qt::CaseInsensitive))
            continue;
        changes.push_back({QStringLiteral("Spalte ZUVA.%1 ergänzt").arg(name),
                           QStringLiteral("ALTER TABLE \"ZUVA\" ADD COLUMN %1 %2")
                               .arg(SqlDatabase::ident(name), QString::fromLatin1(column.sqlType))});
    }

    for (const QString &index : userIndexes()) {
        const QString name = index.section(QLatin1Char('"'), 1, 1);
        const bool existed = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                       {name})
                                 .toLongLong()
                             > 0;
        if (!existed)
            changes.push_back({QStringLiteral("Index %1 angelegt").arg(name), index});
    }

    for (const TableDef &view : userViews()) {
        if (!db.hasTable(view.name))
            changes.push_back({QStringLiteral("Sicht %1 angelegt").arg(view.name), view.createSql});
    }
    return changes;
}

} // namespace

QStringList UserSchema::ensure(SqlDatabase &db)
{
    // Looking needs no lock that a writer holds (write-ahead logging lets readers in beside it),
    // so a database that is up to date opens at once while another program writes.
    if (missingParts(db).empty())
        return {};
    // Looked at again under the write lock: another program may have upgraded it meanwhile.
    QStringList done;
    WriteTransaction transaction(db);
    for (const Change &change : missingParts(db)) {
        db.exec(change.sql);
        done << change.description;
    }
    transaction.commit();
    return done;
}

QStringList UserSchema::pending(SqlDatabase &db)
{
    QStringList lines;
    for (const Change &change : missingParts(db))
        lines << change.description;
    return lines;
}

} // namespace zuva
