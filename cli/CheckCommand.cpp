#include "Commands.h"
#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "ZuvaStore.h"

namespace zuva {

namespace {

bool integrityOk(SqlDatabase &db, const QString &label, CliOutput &output)
{
    QSqlQuery query = db.exec(QStringLiteral("PRAGMA integrity_check"));
    QStringList findings;
    while (SqlDatabase::next(query))
        findings << query.value(0).toString();
    const bool ok = findings == QStringList{QStringLiteral("ok")};
    output.out << label << ": " << (ok ? QStringLiteral("Integritätsprüfung in Ordnung")
                                       : QStringLiteral("Integritätsprüfung meldet Fehler:\n  ") + findings.join(QStringLiteral("\n  ")))
               << '\n';
    return ok;
}

// The master tables a calculation reads: an empty one would make every figure taken from it zero
// without a word, so each missing or empty one is named.
bool calculationTablesFilled(SqlDatabase &master, CliOutput &output)
{
    bool filled = true;
    for (const QString &table : SqlMasterData::calculationTables()) {
        QString problem;
        if (!master.hasTable(table))
            problem = QStringLiteral("fehlt");
        else if (!master.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(SqlDatabase::ident(table))).toBool())
            problem = QStringLiteral("ist leer");
        if (problem.isEmpty())
            continue;
        filled = false;
        output.out << "Stammdatenbank: Tabelle " << table << ' ' << problem << " (die Berechnung liest sie)\n";
    }
    return filled;
}

} // namespace

// Opens both files, brings the user database up to date only where something is missing and runs
// SQLite's integrity check, then names every master table the calculation reads that is missing
// or empty. It only reads (never waiting for another program writing the user database), unless
// the user database must be brought up to date; a write-protected one is checked by reading only.
int runCheck(const CliArguments &arguments, CliOutput &output)
{
    ZuvaStore store = openCliStore(arguments, output, ZuvaStore::UserAccess::ReadOnlyIfProtected);
    output.out << "Stammdatenbank: " << store.master().filePath() << '\n';
    output.out << "Benutzerdatenbank: " << store.user().filePath()
               << (store.userDatabaseCreated() ? QStringLiteral(" (neu angelegt)") : QString())
               << (!store.userReadOnly()    ? QString()
                   : store.userOnServer() ? QStringLiteral(" (diese Anmeldung darf nur lesen)")
                                          : QStringLiteral(" (schreibgeschützt: nur gelesen, nicht aktualisiert)"))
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
    const bool masterSound = integrityOk(store.master(), QStringLiteral("Stammdatenbank"), output);
    const bool masterOk = calculationTablesFilled(store.master(), output) && masterSound;
    // A server keeps its files sound itself; what can be checked is that it answers.
    bool userOk = true;
    if (store.userOnServer())
        output.out << "Benutzerdatenbank: Server antwortet\n";
    else
        userOk = integrityOk(store.user(), QStringLiteral("Benutzerdatenbank"), output);
    if (store.user().hasTable(QStringLiteral("ZUVA"))) {
        const qint64 datasets = store.user().scalar(QStringLiteral("SELECT count(*) FROM \"ZUVA\"")).toLongLong();
        output.out << "Datensätze: " << datasets << '\n';
    }
    output.out.flush();
    return masterOk && userOk ? ExitOk : ExitFailure;
}

} // namespace zuva
