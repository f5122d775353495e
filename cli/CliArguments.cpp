/*
 * Turns the arguments after the program name into a CliArguments, and holds the usage text that
 * explains them. Parsing runs in three stages: a help flag anywhere wins outright, then the first
 * argument must be a known command, then each later option is read in turn, its value checked and
 * stored, and flags note which command-specific options appeared. Only after every option is read
 * are they checked against the command, so an option's position never matters, only whether it
 * fits. Every refusal returns nothing and leaves one German message in the caller's error string,
 * with user text quoted through shown().
 */
#include "CliArguments.h"

#include "DecisionFigures.h"
#include "Kostentraegerwahl.h"
#include "MessageText.h"
#include "Sensitivity.h"

#include <algorithm>

namespace zuva {

namespace {

// An argument repeated in a message: a script may pass anything, of any length.
QString shown(const QString &argument)
{
    // toStdString converts to UTF-8, and quotedForMessage decides how the argument appears in the
    // message; the result is read back as UTF-8.
    return QString::fromStdString(quotedForMessage(argument.toStdString()));
}

} // namespace

// The options, defaults and exit statuses listed here are what parseCliArguments and the Exit
// constants in Commands.h implement, so a change to either belongs here too.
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
        "  zuva-cli figures [--dir ORDNER] --id N [--id M ...]|--all [--rate R] [--bearer NAME] [--by-year]\n"
        "                                                       Kennzahlen (Barwert, Ausgleichsjahr, ...) als\n"
        "                                                       Tabulatortext; R in Prozent mit Punkt (Vorgabe 3),\n"
        "                                                       NAME: Gemeinde (Vorgabe), Gebührenpflichtige, Land,\n"
        "                                                       sonstige oder \"keine Einschränkung\"\n"
        "  zuva-cli sensitivity [--dir ORDNER] --id N [--step PROZENT] [--rate R] [--bearer NAME]\n"
        "                   [--figure Barwert|Saldo]            jede Eingabe um PROZENT (Vorgabe 10, mit Punkt)\n"
        "                                                       verringert und erhöht, Barwert (Vorgabe) oder\n"
        "                                                       Saldo je Richtung als Tabulatortext, größte\n"
        "                                                       Spanne zuerst; liest nur\n"
        "  zuva-cli copy --from ORT --to ORT [--replace]        alle Datensätze mit Ergebnissen und die\n"
        "                                                       Gemeindeprognose von einem Speicher in einen\n"
        "                                                       anderen kopieren; ORT ist ein Ordner mit\n"
        "                                                       ZUVA_User.db oder ein PostgreSQL-Server\n"
        "                                                       (postgresql://… oder \"host=… dbname=…\", ohne\n"
        "                                                       Passwort); --replace ersetzt ein Ziel mit Daten\n"
        "  zuva-cli --help                                      diese Hilfe\n"
        "Jeder Befehl nimmt --wait SEKUNDEN: so lange wird gewartet, während ein anderes Programm eine\n"
        "Datenbankdatei verwendet oder der Datenbankserver nicht erreichbar ist (Vorgabe 300).\n"
        "Jeder Befehl außer copy nimmt --db URL: die Benutzerdaten liegen dann auf diesem PostgreSQL-Server\n"
        "(postgresql://… oder \"host=… dbname=…\", ohne Passwort), --dir nennt nur den Ordner von\n"
        "ZUVA_Master.db. Ohne --db gilt ZUVA_DATABASE oder der Eintrag [Datenbank] Verbindung= einer ZUVA.ini\n"
        "neben dem Programm oder in ~/.config/ZUVA, sonst die Datei ZUVA_User.db.\n"
        "ORDNER enthält ZUVA_Master.db und ZUVA_User.db. Ohne --dir gelten die Dateien des Programms:\n"
        "ZUVA_Master.db im Programmordner, ZUVA_User.db daneben oder, wenn der Programmordner\n"
        "schreibgeschützt ist, in $XDG_DATA_HOME/ZUVA (sonst ~/.local/share/ZUVA).\n"
        "Rückgabewert: 0 in Ordnung, 1 Fehler (gemeldet), 2 falscher Aufruf, 3 Datei von einem anderen\n"
        "Programm belegt oder Datenbankserver belegt oder nicht erreichbar.\n");
}

std::optional<CliArguments> parseCliArguments(const QStringList &arguments, QString &error)
{
    CliArguments parsed;
    // --help or -h anywhere wins, even after an unknown command or a bad option: only help is set
    // and nothing else is read or checked.
    if (std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
            return argument == QLatin1String("--help") || argument == QLatin1String("-h");
        })) {
        parsed.help = true;
        return parsed;
    }
    // Reached only without a help flag, so an empty command line is a usage error rather than a
    // request for help.
    if (arguments.isEmpty()) {
        error = QStringLiteral("Es wurde kein Befehl angegeben.");
        return std::nullopt;
    }
    parsed.command = arguments.first();
    // Static, so the list is built once and shared by all calls.
    static const QStringList commands = {QStringLiteral("calc"), QStringLiteral("export"), QStringLiteral("check"),
                                         QStringLiteral("example"), QStringLiteral("figures"),
                                         QStringLiteral("sensitivity"), QStringLiteral("copy")};
    if (!commands.contains(parsed.command)) {
        error = QStringLiteral("Unbekannter Befehl %1.").arg(shown(parsed.command));
        return std::nullopt;
    }

    bool tableGiven = false;
    bool figureOptionGiven = false;   // --rate, --bearer
    bool byYearGiven = false;
    bool sensitivityOptionGiven = false; // --step, --figure
    bool copyOptionGiven = false; // --from, --to, --replace
    // Index 0 is the command. valueOf advances i past the value it consumes, so the loop never
    // sees a value as an option.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        const auto valueOf = [&](QString &value) {
            // A next argument starting with -- counts as the following option, so `--dir --all` is
            // refused for lack of a value; a single dash is still a value, so `--id -5` reaches
            // the ID check and is refused there.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--"))) {
                error = QStringLiteral("Zur Option %1 fehlt der Wert.").arg(option);
                return false;
            }
            value = arguments.at(++i);
            return true;
        };
        // Repeating --dir, --db, --table, --rate or another value option keeps the last value;
        // only --id collects.
        if (option == QLatin1String("--dir")) {
            if (!valueOf(parsed.dir))
                return std::nullopt;
        } else if (option == QLatin1String("--db")) {
            QString value;
            if (!valueOf(value))
                return std::nullopt;
            // Even an empty value sets db, so `--db ""` with copy is still refused below as a
            // --db.
            parsed.db = value;
        } else if (option == QLatin1String("--id")) {
            QString text;
            if (!valueOf(text))
                return std::nullopt;
            bool ok = false;
            // Text that is not a whole number, or lies beyond the range of qint64, leaves ok
            // false; zero and negative numbers are refused as IDs as well.
            const qint64 id = text.toLongLong(&ok);
            if (!ok || id <= 0) {
                error = QStringLiteral("%1 ist keine gültige Datensatz-ID.").arg(shown(text));
                return std::nullopt;
            }
            // A dataset named twice is calculated (and counted) once.
            if (std::find(parsed.ids.begin(), parsed.ids.end(), id) == parsed.ids.end())
                parsed.ids.push_back(id);
        } else if (option == QLatin1String("--all")) {
            // May be combined with --id while parsing; the checks after the loop refuse that mix
            // for every command that takes datasets.
            parsed.all = true;
        } else if (option == QLatin1String("--table")) {
            if (!valueOf(parsed.table))
                return std::nullopt;
            // table always holds a value (Auswertung by default), so this flag is the only record
            // that --table was given, used to refuse it outside export.
            tableGiven = true;
        } else if (option == QLatin1String("--rate")) {
            QString text;
            if (!valueOf(text))
                return std::nullopt;
            // QString::toDouble reads the C locale: a dot, as scripts write it, whatever the user's locale.
            bool ok = false;
            const double rate = text.toDouble(&ok);
            // Whether the number is an acceptable rate is decided by istGueltigerZinssatz, not
            // here.
            if (!ok || !istGueltigerZinssatz(rate)) {
                error = QStringLiteral("--rate erwartet einen Zinssatz in Prozent zwischen 0 und 100 mit Punkt, nicht %1.")
                            .arg(shown(text));
                return std::nullopt;
            }
            parsed.rate = rate;
            figureOptionGiven = true;
        } else if (option == QLatin1String("--bearer")) {
            // bearer is overwritten before it is checked; on a refusal the whole result is
            // discarded, so that does no harm.
            if (!valueOf(parsed.bearer))
                return std::nullopt;
            // istKostentraegerwahl takes a std::string_view, so the name is handed over as UTF-8
            // bytes, which also carries names with umlauts such as Gebührenpflichtige.
            const QByteArray name = parsed.bearer.toUtf8();
            if (!istKostentraegerwahl(std::string_view(name.constData(), static_cast<std::size_t>(name.size())))) {
                error = QStringLiteral("Unbekannter Kostenträger %1 (erlaubt: Gemeinde, Gebührenpflichtige, Land, "
                                       "sonstige, \"keine Einschränkung\").")
                            .arg(shown(parsed.bearer));
                return std::nullopt;
            }
            figureOptionGiven = true;
        } else if (option == QLatin1String("--by-year")) {
            // A flag without a value; byYearGiven is needed because byYear alone could not be told
            // apart from its default later on.
            parsed.byYear = true;
            byYearGiven = true;
        } else if (option == QLatin1String("--step")) {
            QString text;
            if (!valueOf(text))
                return std::nullopt;
            bool ok = false;
            const double step = text.toDouble(&ok);
            // The range of a valid step is decided by istGueltigerSchritt.
            if (!ok || !istGueltigerSchritt(step)) {
                error = QStringLiteral("--step erwartet einen Schritt in Prozent über 0 bis 100 mit Punkt, nicht %1.")
                            .arg(shown(text));
                return std::nullopt;
            }
            parsed.step = step;
            sensitivityOptionGiven = true;
        } else if (option == QLatin1String("--figure")) {
            if (!valueOf(parsed.figure))
                return std::nullopt;
            // Exact, case-sensitive comparison: "barwert" is refused.
            if (parsed.figure != QLatin1String("Barwert") && parsed.figure != QLatin1String("Saldo")) {
                error = QStringLiteral("Unbekannte Kennzahl %1 (erlaubt: Barwert, Saldo).").arg(shown(parsed.figure));
                return std::nullopt;
            }
            sensitivityOptionGiven = true;
        } else if (option == QLatin1String("--from") || option == QLatin1String("--to")) {
            // The same branch serves both options; the conditional picks the field that receives
            // the value.
            if (!valueOf(option == QLatin1String("--from") ? parsed.from : parsed.to))
                return std::nullopt;
            copyOptionGiven = true;
        } else if (option == QLatin1String("--replace")) {
            parsed.replace = true;
            copyOptionGiven = true;
        } else if (option == QLatin1String("--wait")) {
            QString text;
            if (!valueOf(text))
                return std::nullopt;
            bool ok = false;
            const qint64 seconds = text.toLongLong(&ok);
            // The bounds are inclusive: 0 and 86400 (LongestWaitSeconds) are accepted, -1 and
            // 86401 are refused.
            if (!ok || seconds < 0 || seconds > LongestWaitSeconds) {
                error = QStringLiteral("--wait erwartet eine ganze Zahl von Sekunden zwischen 0 und %1, nicht %2.")
                            .arg(QString::number(LongestWaitSeconds), shown(text));
                return std::nullopt;
            }
            // Without --wait this stays empty, and the wait limit of LockWait itself applies.
            parsed.wait = std::chrono::seconds(seconds);
        } else {
            // This also catches a stray value after a flag that takes none: `--all 5` is refused
            // as the unknown option 5.
            error = QStringLiteral("Unbekannte Option %1.").arg(shown(option));
            return std::nullopt;
        }
    }

    // From here on the options are checked against the command, now that all of them have been
    // read.
    const bool figures = parsed.command == QLatin1String("figures");
    const bool sensitivity = parsed.command == QLatin1String("sensitivity");
    // check, example and copy take no datasets, so --id or --all with them is refused.
    const bool wantsIds = parsed.command == QLatin1String("calc") || parsed.command == QLatin1String("export")
                          || figures || sensitivity;
    if (!wantsIds && (parsed.all || !parsed.ids.empty())) {
        error = QStringLiteral("Der Befehl %1 nimmt keine Datensätze an.").arg(parsed.command);
        return std::nullopt;
    }
    if (parsed.command == QLatin1String("calc") || figures) {
        // all must differ from having IDs: with neither (false == false) or with both (true ==
        // true) the command is refused; exactly one of the two passes.
        if (parsed.all == !parsed.ids.empty()) {
            error = QStringLiteral("%1 braucht entweder --id oder --all.").arg(parsed.command);
            return std::nullopt;
        }
    }
    // The figure options are shared by figures and sensitivity, so only other commands refuse
    // them.
    if (figureOptionGiven && !figures && !sensitivity) {
        error = QStringLiteral("Die Optionen --rate und --bearer gelten nur für figures und sensitivity.");
        return std::nullopt;
    }
    if (byYearGiven && !figures) {
        error = QStringLiteral("Die Option --by-year gilt nur für figures.");
        return std::nullopt;
    }
    if (sensitivityOptionGiven && !sensitivity) {
        error = QStringLiteral("Die Optionen --step und --figure gelten nur für sensitivity.");
        return std::nullopt;
    }
    // This also refuses --all, which would otherwise pass with an empty ID list.
    if (sensitivity && (parsed.all || parsed.ids.size() != 1)) {
        error = QStringLiteral("sensitivity braucht genau eine --id.");
        return std::nullopt;
    }
    const bool copy = parsed.command == QLatin1String("copy");
    if (copyOptionGiven && !copy) {
        error = QStringLiteral("Die Optionen --from, --to und --replace gelten nur für copy.");
        return std::nullopt;
    }
    if (copy) {
        // The defaults are empty, so an omitted --from or --to shows up as an empty string.
        if (parsed.from.isEmpty() || parsed.to.isEmpty()) {
            error = QStringLiteral("copy braucht --from und --to.");
            return std::nullopt;
        }
        // db is tested for being set rather than for its text, so even an empty --db is refused
        // here.
        if (!parsed.dir.isEmpty() || parsed.db) {
            error = QStringLiteral("copy nimmt statt --dir und --db die Orte --from und --to.");
            return std::nullopt;
        }
    }
    if (parsed.command == QLatin1String("export")) {
        // export is not part of the --id/--all check above, so its rule of exactly one ID, without
        // --all, is enforced here.
        if (parsed.all || parsed.ids.size() != 1) {
            error = QStringLiteral("export braucht genau eine --id.");
            return std::nullopt;
        }
        static const QStringList tables = {QStringLiteral("Auswertung"), QStringLiteral("bBvB"), QStringLiteral("bWvB")};
        // Without --table the default Auswertung passes this check.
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
