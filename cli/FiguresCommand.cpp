#include "CliOutput.h"
#include "Commands.h"
#include "DecisionFigures.h"
#include "LedgerTotalsReader.h"
#include "ReadSnapshot.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <optional>

namespace zuva {

namespace {

QString optionalYear(const std::optional<std::int64_t> &year)
{
    return year ? QString::number(*year) : QString();
}

// One line of the figures table; a dataset that is not calculated has its ID and empty fields.
QString figuresLine(const QString &id, const std::optional<DecisionFigures> &figures)
{
    QStringList cells{id};
    if (figures) {
        cells << exactNumber(figures->einnahmen) << exactNumber(figures->ausgaben) << exactNumber(figures->saldo)
              << exactNumber(figures->barwert) << optionalYear(figures->ausgleichsjahr)
              << exactNumber(figures->tiefsterSaldo) << optionalYear(figures->tiefsterSaldoJahr)
              << exactNumber(figures->wohneinheiten) << exactNumber(figures->bewohner);
    } else {
        for (int i = 0; i < 9; ++i)
            cells << QString();
    }
    return cells.join(QLatin1Char('\t'));
}

std::vector<std::int64_t> datasetIds(const CliArguments &arguments, SqlDatabase &user)
{
    if (!arguments.all)
        return {arguments.ids.begin(), arguments.ids.end()};
    std::vector<std::int64_t> ids;
    QSqlQuery query = user.exec(QStringLiteral("SELECT \"ID\" FROM \"ZUVA\" ORDER BY \"ID\""));
    while (SqlDatabase::next(query))
        ids.push_back(query.value(0).toLongLong());
    return ids;
}

} // namespace

// Prints the decision figures of datasets as tab-separated text: one line per dataset and one for
// the datasets taken as one area ("Summe"), or with --by-year one line per dataset and year.
// Only reads.
int runFigures(const CliArguments &arguments, CliOutput &output)
{
    ZuvaStore store = openCliStore(arguments, output, ZuvaStore::UserAccess::ReadOnlyIfProtected);
    const QByteArray bearer = arguments.bearer.toUtf8();
    const std::string_view wahl(bearer.constData(), static_cast<std::size_t>(bearer.size()));

    std::vector<std::int64_t> ids;
    std::vector<LedgerTotals> datasets;
    {
        ReadSnapshot snapshot(store.user());
        ids = datasetIds(arguments, store.user());
        LedgerTotalsReader reader(store.user());
        // Every ID is checked before anything is printed: a script gets all figures or an error.
        for (std::int64_t id : ids) {
            if (!reader.exists(id))
                throw ZuvaError("Den Datensatz mit der ID " + std::to_string(id) + " gibt es nicht.");
        }
        datasets = reader.read(ids);
    }

    QTextStream &out = output.out;
    if (arguments.byYear) {
        out << "ID\tJahr\tEinnahmen\tAusgaben\tSaldo\tkumuliert\n";
        for (std::size_t i = 0; i < ids.size() && out.status() == QTextStream::Ok; ++i) {
            const auto figures = kennzahlen(datasets[i], wahl, arguments.rate);
            if (!figures)
                continue;
            for (const YearFigures &year : figures->jahre) {
                out << ids[i] << '\t' << year.jahr << '\t' << exactNumber(year.einnahmen) << '\t'
                    << exactNumber(year.ausgaben) << '\t' << exactNumber(year.saldo) << '\t'
                    << exactNumber(year.kumuliert) << '\n';
            }
        }
    } else {
        out << "ID\tEinnahmen\tAusgaben\tSaldo\tBarwert\tAusgleichsjahr\tTiefster_Saldo\tTiefster_Saldo_Jahr\t"
               "Wohneinheiten\tBewohner\n";
        std::vector<const LedgerTotals *> all;
        for (std::size_t i = 0; i < ids.size() && out.status() == QTextStream::Ok; ++i) {
            out << figuresLine(QString::number(ids[i]), kennzahlen(datasets[i], wahl, arguments.rate)) << '\n';
            all.push_back(&datasets[i]);
        }
        out << figuresLine(QStringLiteral("Summe"), kennzahlenDerSumme(all, wahl, arguments.rate)) << '\n';
    }
    out.flush();
    return ExitOk;
}

} // namespace zuva
