#include "UserSchema.h"

#include "SqlDatabase.h"
#include "UserTables.h"
#include "WriteTransaction.h"

namespace zuva {

QStringList UserSchema::ensure(SqlDatabase &db)
{
    QStringList changes;
    WriteTransaction transaction(db);

    for (const TableDef &table : userTables()) {
        if (!db.hasTable(table.name)) {
            db.exec(table.createSql);
            changes << QStringLiteral("Tabelle %1 angelegt").arg(table.name);
        }
    }

    const QStringList present = db.columns(QStringLiteral("ZUVA"));
    for (const ColumnDef &column : zuvaUpgradeColumns()) {
        const QString name = QString::fromUtf8(column.name);
        if (present.contains(name, Qt::CaseInsensitive))
            continue;
        db.exec(QStringLiteral("ALTER TABLE [ZUVA] ADD COLUMN %1 %2")
                    .arg(SqlDatabase::ident(name), QString::fromLatin1(column.sqlType)));
        changes << QStringLiteral("Spalte ZUVA.%1 ergänzt").arg(name);
    }

    for (const QString &index : userIndexes()) {
        const QString name = index.section(QLatin1Char('['), 1, 1).section(QLatin1Char(']'), 0, 0);
        const bool existed = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                       {name})
                                 .toLongLong()
                             > 0;
        if (!existed) {
            db.exec(index);
            changes << QStringLiteral("Index %1 angelegt").arg(name);
        }
    }

    for (const TableDef &view : userViews()) {
        if (!db.hasTable(view.name)) {
            db.exec(view.createSql);
            changes << QStringLiteral("Sicht %1 angelegt").arg(view.name);
        }
    }

    transaction.commit();
    return changes;
}

} // namespace zuva
