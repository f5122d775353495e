#include "Commands.h"
#include "SqlDatabase.h"
#include "ZuvaStore.h"

namespace zuva {

namespace {

bool integrityOk(SqlDatabase &db, const QString &label, CliOutput &output)
{
    QSqlQuery query = db.exec(QStringLiteral("PRAGMA integrity_check"));
    QStringList findings;
    while (query.next())
        findings << query.value(0).toString();
    const bool ok = findings == QStringList{QStringLiteral("ok")};
    output.out << label << ": " << (ok ? QStringLiteral("Integritätsprüfung in Ordnung")
                                       : QStringLiteral("Integritätsprüfung meldet Fehler:\n  ") + findings.join(QStringLiteral("\n  ")))
               << '\n';
    return ok;
}

} // namespace

// Opens both files, brings the user database up to date and runs SQLite's integrity check. A
// write-protected user database is checked all the same, by reading only.
int runCheck(const CliArguments &arguments, CliOutput &output)
{
    ZuvaStore store = openCliStore(arguments, output, ZuvaStore::UserAccess::ReadOnlyIfProtected);
    output.out << "Stammdatenbank: " << store.master().filePath() << '\n';
    output.out << "Benutzerdatenbank: " << store.user().filePath()
               << (store.userDatabaseCreated() ? QStringLiteral(" (neu angelegt)") : QString())
               << (store.userReadOnly() ? QStringLiteral(" (schreibgeschützt: nur gelesen, nicht aktualisiert)")
                                        : QString())
               << '\n';
    if (store.userReadOnly()) {
        if (store.pendingUpgrade().isEmpty())
            output.out << "Aufbau der Benutzerdatenbank: aktuell\n";
        for (const QString &change : store.pendingUpgrade())
            output.out << "Nicht aktualisiert (schreibgeschützt): " << change << '\n';
    } else if (store.upgradeChanges().isEmpty()) {
        output.out << "Aufbau der Benutzerdatenbank: aktuell, nichts geändert\n";
    } else {
        for (const QString &change : store.upgradeChanges())
            output.out << "Aktualisiert: " << change << '\n';
    }
    const bool masterOk = integrityOk(store.master(), QStringLiteral("Stammdatenbank"), output);
    const bool userOk = integrityOk(store.user(), QStringLiteral("Benutzerdatenbank"), output);
    if (store.user().hasTable(QStringLiteral("ZUVA"))) {
        const qint64 datasets = store.user().scalar(QStringLiteral("SELECT count(*) FROM [ZUVA]")).toLongLong();
        output.out << "Datensätze: " << datasets << '\n';
    }
    output.out.flush();
    return masterOk && userOk ? ExitOk : ExitFailure;
}

} // namespace zuva
