#include "CliArguments.h"

#include "MessageText.h"

#include <algorithm>

namespace zuva {

namespace {

// An argument repeated in a message: a script may pass anything, of any length.
QString shown(const QString &argument)
{
    return QString::fromStdString(quotedForMessage(argument.toStdString()));
}

} // namespace

QString cliUsage()
{
    return QStringLiteral(
        "Aufruf:\n"
        "  zuva-cli calc   [--dir ORDNER] --id N [--id M ...]   Datensätze berechnen\n"
        "  zuva-cli calc   [--dir ORDNER] --all                 alle Datensätze berechnen\n"
        "  zuva-cli export [--dir ORDNER] --id N [--table Auswertung|bBvB|bWvB]\n"
        "                                                       Zeilen eines Datensatzes als Tabulatortext ausgeben\n"
        "  zuva-cli check  [--dir ORDNER]                       Datenbanken öffnen, aktualisieren und prüfen\n"
        "  zuva-cli example [--dir ORDNER]                      Beispieldatensatz anlegen und berechnen\n"
        "  zuva-cli --help                                    diese Hilfe\n"
        "Jeder Befehl nimmt --wait SEKUNDEN: so lange wird gewartet, während ein anderes Programm eine\n"
        "Datenbankdatei verwendet (Vorgabe 300).\n"
        "ORDNER enthält ZUVA_Master.db und ZUVA_User.db. Ohne --dir gelten die Dateien des Programms:\n"
        "ZUVA_Master.db im Programmordner, ZUVA_User.db daneben oder, wenn der Programmordner\n"
        "schreibgeschützt ist, in $XDG_DATA_HOME/ZUVA (sonst ~/.local/share/ZUVA).\n"
        "Rückgabewert: 0 in Ordnung, 1 Fehler (gemeldet), 2 falscher Aufruf, 3 Datei von einem anderen\n"
        "Programm belegt.\n");
}

std::optional<CliArguments> parseCliArguments(const QStringList &arguments, QString &error)
{
    CliArguments parsed;
    if (std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
            return argument == QLatin1String("--help") || argument == QLatin1String("-h");
        })) {
        parsed.help = true;
        return parsed;
    }
    if (arguments.isEmpty()) {
        error = QStringLiteral("Es wurde kein Befehl angegeben.");
        return std::nullopt;
    }
    parsed.command = arguments.first();
    static const QStringList commands = {QStringLiteral("calc"), QStringLiteral("export"), QStringLiteral("check"),
                                         QStringLiteral("example")};
    if (!commands.contains(parsed.command)) {
        error = QStringLiteral("Unbekannter Befehl %1.").arg(shown(parsed.command));
        return std::nullopt;
    }

    bool tableGiven = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        const auto valueOf = [&](QString &value) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--"))) {
                error = QStringLiteral("Zur Option %1 fehlt der Wert.").arg(option);
                return false;
            }
            value = arguments.at(++i);
            return true;
        };
        if (option == QLatin1String("--dir")) {
            if (!valueOf(parsed.dir))
                return std::nullopt;
        } else if (option == QLatin1String("--id")) {
            QString text;
            if (!valueOf(text))
                return std::nullopt;
            bool ok = false;
            const qint64 id = text.toLongLong(&ok);
            if (!ok || id <= 0) {
                error = QStringLiteral("%1 ist keine gültige Datensatz-ID.").arg(shown(text));
                return std::nullopt;
            }
            // A dataset named twice is calculated (and counted) once.
            if (std::find(parsed.ids.begin(), parsed.ids.end(), id) == parsed.ids.end())
                parsed.ids.push_back(id);
        } else if (option == QLatin1String("--all")) {
            parsed.all = true;
        } else if (option == QLatin1String("--table")) {
            if (!valueOf(parsed.table))
                return std::nullopt;
            tableGiven = true;
        } else if (option == QLatin1String("--wait")) {
            QString text;
            if (!valueOf(text))
                return std::nullopt;
            bool ok = false;
            const qint64 seconds = text.toLongLong(&ok);
            if (!ok || seconds < 0 || seconds > LongestWaitSeconds) {
                error = QStringLiteral("--wait erwartet eine ganze Zahl von Sekunden zwischen 0 und %1, nicht %2.")
                            .arg(LongestWaitSeconds)
                            .arg(shown(text));
                return std::nullopt;
            }
            parsed.wait = std::chrono::seconds(seconds);
        } else {
            error = QStringLiteral("Unbekannte Option %1.").arg(shown(option));
            return std::nullopt;
        }
    }

    const bool wantsIds = parsed.command == QLatin1String("calc") || parsed.command == QLatin1String("export");
    if (!wantsIds && (parsed.all || !parsed.ids.empty())) {
        error = QStringLiteral("Der Befehl %1 nimmt keine Datensätze an.").arg(parsed.command);
        return std::nullopt;
    }
    if (parsed.command == QLatin1String("calc")) {
        if (parsed.all == !parsed.ids.empty()) {
            error = QStringLiteral("calc braucht entweder --id oder --all.");
            return std::nullopt;
        }
    }
    if (parsed.command == QLatin1String("export")) {
        if (parsed.all || parsed.ids.size() != 1) {
            error = QStringLiteral("export braucht genau eine --id.");
            return std::nullopt;
        }
        static const QStringList tables = {QStringLiteral("Auswertung"), QStringLiteral("bBvB"), QStringLiteral("bWvB")};
        if (!tables.contains(parsed.table)) {
            error = QStringLiteral("Unbekannte Tabelle %1 (erlaubt: Auswertung, bBvB, bWvB).").arg(shown(parsed.table));
            return std::nullopt;
        }
    } else if (tableGiven) {
        error = QStringLiteral("Die Option --table gilt nur für export.");
        return std::nullopt;
    }
    return parsed;
}

} // namespace zuva
