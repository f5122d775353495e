/*
 * Calculates eight datasets with random special expenditures through the zuva-cli binary, runs its
 * figures subcommand as a child process, and checks each printed row against figures recomputed
 * here from the stored Auswertung, bWvB and bBvB rows. figures() and calc() release the fixture's
 * store before they start the process, so the tool opens the files itself. expected() recomputes
 * the figures and expectLine() compares one tab-separated line with them. A second test checks the
 * exit codes and error messages for bad arguments, and the suite runs once per backend.
 */
#include "StoreFixture.h"

#include <QProcess>

#include <cmath>
#include <map>
#include <optional>
#include <random>

namespace zuva::test {
namespace {

// zuva-cli figures on calculated datasets, against the figures computed here straight from the
// stored ledger by their definitions.
class CliFigures : public BackendFixture
{
protected:
    // One run's outcome: the exit code, stdout split into non-empty lines, and stderr kept whole.
    struct Result
    {
        int exitCode = -1;
        QStringList lines;
        QString err;
    };

    // Prepending in reverse order gives "figures --dir <folder> <arguments>" followed by the
    // backend's database arguments.
    Result figures(QStringList arguments)
    {
        m_store.reset();
        arguments.prepend(folder());
        arguments.prepend(QStringLiteral("--dir"));
        arguments.prepend(QStringLiteral("figures"));
        arguments << dbArguments();
        QProcess process;
        process.start(QStringLiteral(ZUVA_BIN_DIR "/zuva-cli"), arguments);
        // The timeout is only an EXPECT, so a hung run still returns whatever exit code and output
        // QProcess holds.
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Each id becomes its own --id pair. On failure, stdout is attached to the assertion message.
    void calc(const QStringList &ids)
    {
        m_store.reset();
        QStringList arguments{QStringLiteral("calc"), QStringLiteral("--dir"), folder()};
        for (const QString &id : ids)
            arguments << QStringLiteral("--id") << id;
        arguments << dbArguments();
        QProcess process;
        process.start(QStringLiteral(ZUVA_BIN_DIR "/zuva-cli"), arguments);
        ASSERT_TRUE(process.waitForFinished(120000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    }

    // A std::map keeps years in ascending order, which the cumulative, discounting and
    // lowest-balance passes depend on.
    struct Expected
    {
        double einnahmen = 0, ausgaben = 0, barwert = 0, tiefster = 0, wohneinheiten = 0, bewohner = 0;
        // Each stays empty when no year qualifies; the CLI shows that as an empty cell.
        std::optional<qint64> ausgleich, tiefsterJahr;
        std::map<qint64, long double> saldo, kumuliert;
    };

    // The definitions applied to the ledger rows as stored, in long double.
    Expected expected(const QVariantList &ids, const QString &wahl, double rate)
    {
        Expected e;
        // Sums run in long double and are narrowed only at the end, so rounding stays well inside
        // the half-cent tolerance.
        long double einnahmen = 0, ausgaben = 0;
        for (const QVariant &id : ids) {
            QSqlQuery rows = store().user().exec(
                QStringLiteral("SELECT \"Jahr\", \"Kostenträger\", \"Einnahme\", \"Ausgabe\" FROM \"Auswertung\" WHERE \"ZUVA\" = ?"), {id});
            while (rows.next()) {
                const qint64 jahr = rows.value(0).toLongLong();
                // Every year gets a saldo entry, even if all its rows belong to another bearer.
                // This way the by-year check and the cumulative balance cover all years.
                e.saldo[jahr] += 0;
                // "keine Einschränkung" counts every bearer. Any other choice keeps only rows
                // whose Kostenträger equals it.
                if (wahl != QStringLiteral("keine Einschränkung") && rows.value(1).toString() != wahl)
                    continue;
                e.saldo[jahr] += static_cast<long double>(rows.value(2).toDouble()) - rows.value(3).toDouble();
                einnahmen += rows.value(2).toDouble();
                ausgaben += rows.value(3).toDouble();
            }
            // Units and residents come from year 20 only, ignore the bearer choice, and add up
            // across ids for the Summe line.
            e.wohneinheiten += store().user().scalar(
                QStringLiteral("SELECT \"EFHg\" + \"EFHk\" + \"RHg\" + \"RHk\" + \"GWB\" FROM \"bWvB\" WHERE \"ZUVA\" = ? AND \"Jahr\" = 20"), {id})
                                   .toDouble();
            e.bewohner += store().user().scalar(
                QStringLiteral("SELECT sum(\"Bewohner\") FROM \"bBvB\" WHERE \"ZUVA\" = ? AND \"Jahr\" = 20"), {id}).toDouble();
        }
        e.einnahmen = static_cast<double>(einnahmen);
        e.ausgaben = static_cast<double>(ausgaben);
        long double running = 0, barwert = 0, lowest = 0;
        for (const auto &[jahr, saldo] : e.saldo) {
            running += saldo;
            e.kumuliert[jahr] = running;
            // Year j is discounted by (1 + rate/100)^-(j-1). Year 1 is therefore undiscounted and
            // years before 1 are compounded up. At 3 %, year 3 gets 1.03^-2 ≈ 0.9426 and year 0
            // gets 1.03.
            barwert += saldo * std::pow(1.0L + rate / 100.0L, -static_cast<long double>(jahr - 1));
            // lowest starts at 0 and moves only when running falls more than 0.001 below it. A
            // balance that never goes negative leaves tiefster 0 and tiefsterJahr empty, and a tie
            // keeps the earlier year.
            if (running < lowest - 0.001L) {
                lowest = running;
                e.tiefsterJahr = jahr;
            }
        }
        e.barwert = static_cast<double>(barwert);
        e.tiefster = static_cast<double>(lowest);
        // Ausgleich is the first year from which the cumulative balance stays at or above -0.001
        // through the last year. If the last year ends negative, it stays empty.
        for (auto it = e.kumuliert.begin(); it != e.kumuliert.end(); ++it) {
            bool stays = true;
            for (auto later = it; later != e.kumuliert.end(); ++later)
                stays = stays && later->second >= -0.001L;
            if (stays) {
                e.ausgleich = it->first;
                break;
            }
        }
        return e;
    }

    static std::optional<qint64> year(const QString &text)
    {
        // An empty cell means no year, which matches an empty optional.
        if (text.isEmpty())
            return std::nullopt;
        return text.toLongLong();
    }

    static void expectLine(const QString &line, const QString &id, const Expected &e)
    {
        const QStringList cells = line.split(QLatin1Char('\t'));
        // Money is compared to half a cent and counts to 1e-6. Saldo is checked as Einnahmen minus
        // Ausgaben.
        ASSERT_EQ(cells.size(), 10) << line.toStdString();
        EXPECT_EQ(cells[0], id);
        constexpr double Cent = 0.005;
        EXPECT_NEAR(cells[1].toDouble(), e.einnahmen, Cent);
        EXPECT_NEAR(cells[2].toDouble(), e.ausgaben, Cent);
        EXPECT_NEAR(cells[3].toDouble(), e.einnahmen - e.ausgaben, Cent);
        EXPECT_NEAR(cells[4].toDouble(), e.barwert, Cent);
        EXPECT_EQ(year(cells[5]), e.ausgleich);
        EXPECT_NEAR(cells[6].toDouble(), e.tiefster, Cent);
        EXPECT_EQ(year(cells[7]), e.tiefsterJahr);
        EXPECT_NEAR(cells[8].toDouble(), e.wohneinheiten, 1e-6);
        EXPECT_NEAR(cells[9].toDouble(), e.bewohner, 1e-6);
        // Numbers must be plain decimals, with neither exponent notation nor a comma as decimal
        // separator.
        for (const QString &cell : cells.mid(1))
            EXPECT_FALSE(cell.contains(QLatin1Char('e')) || cell.contains(QLatin1Char(','))) << cell.toStdString();
    }
};

TEST_P(CliFigures, AgreeWithTheStoredLedgerOnRandomDatasets)
{
    // The fixed seed produces the same datasets on every run.
    std::mt19937_64 random(1213);
    std::uniform_int_distribution<int> randomYear(-4, 20);
    std::uniform_int_distribution<int> bearer(0, 3);
    // Values run up to 200 000 000 cents, that is 2 000 000.00 per row.
    std::uniform_int_distribution<int> cents(0, 200'000'000);
    const QStringList bearers = {QStringLiteral("Gemeinde"), QStringLiteral("Gebührenpflichtige"), QStringLiteral("Land"),
                                 QStringLiteral("sonstige")};
    QStringList ids;
    for (int i = 0; i < 8; ++i) {
        const qint64 id = addDataset(QStringLiteral("Variante %1").arg(i));
        ids << QString::number(id);
        // Special expenditures in random years, also before year 1, so the balance crosses zero in
        // different places.
        for (int row = 0; row < 6; ++row) {
            store().user().exec(QStringLiteral("INSERT INTO \"Sonderausgaben\" (\"ZUVA\", \"Jahr\", \"Typ\", \"Bezeichnung\", "
                                               "\"Kostenträger\", \"Ausgabe\") VALUES (?, ?, 'Kanal', 'Sonder', ?, ?)"),
                                {id, randomYear(random), bearers[bearer(random)], cents(random) / 100.0});
        }
    }
    // This dataset is passed with --id but never calculated.
    const qint64 notCalculated = addDataset(QStringLiteral("nicht berechnet"));
    calc(ids);

    QVariantList calculated;
    for (const QString &id : ids)
        calculated << id.toLongLong();
    // Each bearer is paired with a rate, including 0 and 100 at the ends, plus the unrestricted
    // choice.
    const struct { const char *bearer; const char *rate; } choices[] = {
        {"Gemeinde", "3"}, {"Gebührenpflichtige", "0"}, {"Land", "7.25"}, {"sonstige", "100"}, {"keine Einschränkung", "2.5"}};
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.bearer);
        const QString wahl = QString::fromUtf8(choice.bearer);
        const double rate = QString::fromLatin1(choice.rate).toDouble();
        QStringList arguments{QStringLiteral("--bearer"), wahl, QStringLiteral("--rate"), QString::fromLatin1(choice.rate)};
        for (const QString &id : ids)
            arguments << QStringLiteral("--id") << id;
        arguments << QStringLiteral("--id") << QString::number(notCalculated);
        const Result result = figures(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The output holds a header, one line per calculated dataset, the uncalculated one, and
        // Summe.
        ASSERT_EQ(result.lines.size(), ids.size() + 3);
        EXPECT_EQ(result.lines[0], QStringLiteral("ID\tEinnahmen\tAusgaben\tSaldo\tBarwert\tAusgleichsjahr\t"
                                                  "Tiefster_Saldo\tTiefster_Saldo_Jahr\tWohneinheiten\tBewohner"));
        for (int i = 0; i < ids.size(); ++i)
            expectLine(result.lines[i + 1], ids[i], expected({ids[i].toLongLong()}, wahl, rate));
        // The uncalculated dataset shows its ID followed by nine empty cells.
        EXPECT_EQ(result.lines[ids.size() + 1], QString::number(notCalculated) + QString(9, QLatin1Char('\t')))
            << "a dataset that is not calculated has no figures, not zeros";
        // Summe is compared with the expectation over all calculated ids together.
        expectLine(result.lines.last(), QStringLiteral("Summe"), expected(calculated, wahl, rate));
    }

    // Every year of each dataset, with the balance accumulated.
    const Result byYear = figures({QStringLiteral("--by-year"), QStringLiteral("--id"), ids[0], QStringLiteral("--id"),
                                   QString::number(notCalculated)});
    ASSERT_EQ(byYear.exitCode, 0) << byYear.err.toStdString();
    EXPECT_EQ(byYear.lines[0], QStringLiteral("ID\tJahr\tEinnahmen\tAusgaben\tSaldo\tkumuliert"));
    // The by-year run gives no --bearer or --rate, and its output is compared with Gemeinde at 3
    // %. Only Saldo and kumuliert are checked.
    const Expected e = expected({ids[0].toLongLong()}, QStringLiteral("Gemeinde"), 3.0);
    // Only ids[0] yields lines; the uncalculated id adds none.
    ASSERT_EQ(byYear.lines.size() - 1, static_cast<qsizetype>(e.kumuliert.size()));
    for (int i = 1; i < byYear.lines.size(); ++i) {
        const QStringList cells = byYear.lines[i].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 6);
        EXPECT_EQ(cells[0], ids[0]);
        const qint64 jahr = cells[1].toLongLong();
        EXPECT_NEAR(cells[4].toDouble(), static_cast<double>(e.saldo.at(jahr)), 0.005);
        EXPECT_NEAR(cells[5].toDouble(), static_cast<double>(e.kumuliert.at(jahr)), 0.005);
    }
    // randomYear reaches -4, so the first line may fall before year 1.
    EXPECT_LT(byYear.lines[1].section(QLatin1Char('\t'), 1, 1).toLongLong(), 1) << "years before 1 are included";
}

TEST_P(CliFigures, WrongInputsAreNamed)
{
    const qint64 id = addDataset();
    // Unknown ids exit 1 and are named, even after a valid id. Malformed or out-of-range values,
    // an unknown bearer and a missing --id exit 2.
    const struct { QStringList arguments; int exitCode; const char *message; } cases[] = {
        {{QStringLiteral("--id"), QStringLiteral("4711")}, 1, "4711"},
        {{QStringLiteral("--id"), QString::number(id), QStringLiteral("--id"), QStringLiteral("4712")}, 1, "4712"},
        {{QStringLiteral("--id"), QString::number(id), QStringLiteral("--rate"), QStringLiteral("3,5")}, 2, "3,5"},
        {{QStringLiteral("--id"), QString::number(id), QStringLiteral("--rate"), QStringLiteral("101")}, 2, "--rate"},
        {{QStringLiteral("--id"), QString::number(id), QStringLiteral("--bearer"), QStringLiteral("Bund")}, 2, "Bund"},
        {{}, 2, "--id"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Result result = figures(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        // On exit 1, stdout must be empty, even for a valid id listed before the unknown one.
        if (c.exitCode == 1) {
            EXPECT_TRUE(result.lines.isEmpty()) << "nothing printed before the error";
        }
    }
}

// The whole suite runs once for each backend, named by backendName.
INSTANTIATE_TEST_SUITE_P(Stores, CliFigures, bothBackends(), backendName);

} // namespace
} // namespace zuva::test
