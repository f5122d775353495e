// The grid of the comparison against the decision-figures library, on a small store with ledgers
// written by hand: two calculated datasets (years outside 1 … 20, a balance crossing zero, a cost
// bearer without rows) and one not calculated.

#include "ClipboardText.h"
#include "ComparisonModel.h"
#include "ComparisonReader.h"
#include "CsvExport.h"
#include "DataSetModel.h"
#include "DecisionFigures.h"
#include "Kostentraegerwahl.h"
#include "LedgerTotalsReader.h"
#include "NumberFormats.h"
#include "SqlDatabase.h"
#include "WindowTestStore.h"
#include "WriteTransaction.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>
#include <optional>

namespace zuva {

namespace {

// One ledger row as written into [Auswertung]: year, cost bearer, income and expense.
struct HandRow
{
    qint64 jahr;
    const char *kostentraeger;
    double einnahme;
    double ausgabe;
};

// Falls below zero, comes back above, falls again and ends positive; one row in year 25.
const std::vector<HandRow> Suedhang = {
    {1, "Gemeinde", 0.0, 1200.40},  {1, "Land", 300.0, 0.0},        {2, "Gemeinde", 1500.25, 100.0},
    {3, "Gemeinde", 10.0, 800.10},  {3, "Gebührenpflichtige", 90.5, 20.0}, {4, "Gemeinde", 950.0, 0.0},
    {25, "Gemeinde", 0.0, 12.34},   {25, "sonstige", 5.0, 0.0},
};
// Rows of the fee payers and the state only: for "Gemeinde" every year is 0.
const std::vector<HandRow> Weinberg = {
    {1, "Gebührenpflichtige", 100.0, 250.0}, {2, "Land", 40.0, 0.0}, {0, "Land", 0.0, 3.5},
};

// Converts a UTF-8 literal so that bearer names with umlauts reach the test data intact.
QString wahlOf(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Each test gets a fresh store holding Südhang and Weinberg with hand-written ledgers and Ortsrand
// without any rows. The totals fields are built alongside the inserts, independently of the
// reader, and serve as the library input the grid is compared against.
class TestComparisonModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gridShowsTheFiguresOfTheLibrary_data();
    void gridShowsTheFiguresOfTheLibrary();
    void choosingBearerOrRateComputesAgainWithoutReading();
    void readerLeavesOutMissingDatasetsAndKeepsTheOrder();
    void csvAndClipboardShowWhatTheGridShows();
    void readingManyAtOnceGivesTheSumsOfReadingOneByOne();

private:
    // Inserts a calculated dataset and records the same rows in expected, so the test can call the
    // library without going through the reader.
    qint64 addCalculated(const QString &description, const std::vector<HandRow> &rows, double einheiten,
                         double bewohner, LedgerTotals &expected);
    static QString expectedText(const std::optional<DecisionFigures> &figures, ComparisonModel::Figure figure);

    std::unique_ptr<WindowTestStore> m_db;
    qint64 m_suedhang = 0;
    qint64 m_weinberg = 0;
    qint64 m_ortsrand = 0;
    LedgerTotals m_suedhangTotals;
    LedgerTotals m_weinbergTotals;
};

void TestComparisonModel::initTestCase()
{
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Germany));
}

qint64 TestComparisonModel::addCalculated(const QString &description, const std::vector<HandRow> &rows,
                                          double einheiten, double bewohner, LedgerTotals &expected)
{
    // Every row is inserted with type 'Straße' and designation 'x', and the same year, bearer and
    // amounts are passed to expected.add.
    const qint64 id = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), description);
    for (const HandRow &row : rows) {
        m_db->user().exec(QStringLiteral("INSERT INTO [Auswertung] ([ZUVA], [Jahr], [Typ], [Bezeichnung], "
                                         "[Kostenträger], [Einnahme], [Ausgabe]) VALUES (?, ?, 'Straße', 'x', ?, ?, ?)"),
                          {id, row.jahr, QString::fromUtf8(row.kostentraeger), row.einnahme, row.ausgabe});
        expected.add(row.jahr, row.kostentraeger, row.einnahme, row.ausgabe);
    }
    // An earlier year that must not count, then the last year split over two types and two ages.
    m_db->user().exec(QStringLiteral("INSERT INTO [bWvB] ([ZUVA], [Jahr], [EFHg], [GWB]) VALUES (?, 19, 99, 99), "
                                     "(?, 20, ?, ?)"),
                      {id, id, einheiten / 4, einheiten * 3 / 4});
    // For 30 residents the year-20 rows hold 15 at age 30 and 15 at age 5. The year-19 row of 99
    // residents must not count.
    m_db->user().exec(QStringLiteral("INSERT INTO [bBvB] ([ZUVA], [Alter], [Jahr], [Bewohner]) VALUES (?, 30, 19, 99), "
                                     "(?, 30, 20, ?), (?, 5, 20, ?)"),
                      {id, id, bewohner / 2, id, bewohner / 2});
    // The stock the reader must arrive at is the year-20 sum: for 12 units, EFHg 3 plus GWB 9.
    expected.setBestand(einheiten, bewohner);
    return id;
}

// A fresh store per test, with the totals reset, because addCalculated only adds to the totals it
// is given.
void TestComparisonModel::init()
{
    m_db = std::make_unique<WindowTestStore>();
    m_suedhangTotals = LedgerTotals();
    m_weinbergTotals = LedgerTotals();
    // With bearer Gemeinde, Südhang's running balance is -1200.40 after year 1, 199.85 after year
    // 2, -590.25 after year 3, 359.75 after year 4 and 347.41 after year 25.
    m_suedhang = addCalculated(QStringLiteral("Südhang"), Suedhang, 12.0, 30.0, m_suedhangTotals);
    m_ortsrand = m_db->addDataset(WindowTestStore::Hartberg, QStringLiteral("Hartberg"), QStringLiteral("Ortsrand"));
    // Weinberg is given 0 units and 0 residents, and Ortsrand, added between the two, gets no
    // ledger rows at all.
    m_weinberg = addCalculated(QStringLiteral("Weinberg"), Weinberg, 0.0, 0.0, m_weinbergTotals);
}

void TestComparisonModel::cleanup()
{
    m_db.reset();
}

// Renders a library result the way the grid must show it. A missing result becomes "nicht
// berechnet", money has two decimals, units and residents have one, a missing balance year reads
// "nie", and a missing lowest-balance year or per-unit figure reads "–". FigureCount is no row and
// yields an empty string.
QString TestComparisonModel::expectedText(const std::optional<DecisionFigures> &figures, ComparisonModel::Figure figure)
{
    if (!figures)
        return QStringLiteral("nicht berechnet");
    const auto money = [](double value) { return NumberFormats::formatNumber(value, 2); };
    const auto perUnit = [&](const std::optional<double> &value) { return value ? money(*value) : QStringLiteral("–"); };
    switch (figure) {
    case ComparisonModel::Einnahmen:
        return money(figures->einnahmen);
    case ComparisonModel::Ausgaben:
        return money(figures->ausgaben);
    case ComparisonModel::Saldo:
        return money(figures->saldo);
    case ComparisonModel::Barwert:
        return money(figures->barwert);
    case ComparisonModel::Ausgleichsjahr:
        return figures->ausgleichsjahr ? QString::number(*figures->ausgleichsjahr) : QStringLiteral("nie");
    case ComparisonModel::TiefsterSaldo:
        return money(figures->tiefsterSaldo);
    case ComparisonModel::TiefsterSaldoJahr:
        return figures->tiefsterSaldoJahr ? QString::number(*figures->tiefsterSaldoJahr) : QStringLiteral("–");
    case ComparisonModel::Wohneinheiten:
        return NumberFormats::formatNumber(figures->wohneinheiten, 1);
    case ComparisonModel::Bewohner:
        return NumberFormats::formatNumber(figures->bewohner, 1);
    case ComparisonModel::SaldoJeWohneinheit:
        return perUnit(figures->saldoJeWohneinheit);
    case ComparisonModel::BarwertJeWohneinheit:
        return perUnit(figures->barwertJeWohneinheit);
    case ComparisonModel::SaldoJeBewohner:
        return perUnit(figures->saldoJeBewohner);
    case ComparisonModel::BarwertJeBewohner:
        return perUnit(figures->barwertJeBewohner);
    case ComparisonModel::FigureCount:
        break;
    }
    return {};
}

// Every bearer choice is covered, together with rates of 0 and 100 at the ends and a fractional
// 7.5.
void TestComparisonModel::gridShowsTheFiguresOfTheLibrary_data()
{
    QTest::addColumn<QString>("wahl");
    QTest::addColumn<double>("zinssatz");
    QTest::newRow("Gemeinde, 3 %") << wahlOf("Gemeinde") << 3.0;
    QTest::newRow("Gebührenpflichtige, 0 %") << wahlOf("Gebührenpflichtige") << 0.0;
    QTest::newRow("Land, 7,5 %") << wahlOf("Land") << 7.5;
    QTest::newRow("sonstige, 100 %") << wahlOf("sonstige") << 100.0;
    QTest::newRow("keine Einschränkung, 3 %") << wahlOf("keine Einschränkung") << 3.0;
}

// The grid has one caption column, the three datasets in the order asked for and a Summe column,
// so five in all. Each cell must match expectedText for the library's own result. The tester
// checks the model's consistency while it is filled.
void TestComparisonModel::gridShowsTheFiguresOfTheLibrary()
{
    QFETCH(QString, wahl);
    QFETCH(double, zinssatz);
    const std::string wahlText = wahl.toStdString();

    ComparisonModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setKostentraegerwahl(wahl);
    model.setZinssatz(zinssatz);
    model.setDatasets(ComparisonReader::read(m_db->user(), {m_suedhang, m_ortsrand, m_weinberg}).datasets);

    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.rowCount(), int(ComparisonModel::FigureCount));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ID %1: Südhang").arg(m_suedhang));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("ID %1: Ortsrand").arg(m_ortsrand));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Summe"));
    // Ortsrand has no ledger rows, so it is the only dataset reported as not calculated.
    QCOMPARE(model.notCalculated(), std::vector<qint64>{m_ortsrand});

    const std::vector<std::optional<DecisionFigures>> expected = {
        kennzahlen(m_suedhangTotals, wahlText, zinssatz),
        std::nullopt,
        kennzahlen(m_weinbergTotals, wahlText, zinssatz),
        kennzahlenDerSumme({&m_suedhangTotals, &m_weinbergTotals}, wahlText, zinssatz),
    };
    QVERIFY(expected[0] && expected[2] && expected[3]);
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto figure = static_cast<ComparisonModel::Figure>(row);
        QCOMPARE(model.index(row, 0).data().toString(), ComparisonModel::caption(figure));
        for (int column = 1; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            // Column 1 maps to expected[0], so the Summe column 4 maps to expected[3].
            const QString want = expectedText(expected[static_cast<std::size_t>(column - 1)], figure);
            QVERIFY2(cell.data().toString() == want,
                     qPrintable(QStringLiteral("%1, Spalte %2: %3 statt %4")
                                    .arg(ComparisonModel::caption(figure)).arg(column).arg(cell.data().toString(), want)));
            // A number in the grid carries the value behind it; a text ("nie", "–") none.
            const QVariant raw = cell.data(DataSetModel::RawValueRole);
            // A cell with a decimal count of 0 or more must also carry a raw value, and a cell
            // without one must carry none.
            QCOMPARE(cell.data(DataSetModel::DecimalsRole).toInt() >= 0, raw.isValid());
        }
    }
    // The raw values are the library's, not rounded to the cents shown.
    QCOMPARE(model.index(ComparisonModel::Barwert, 1).data(DataSetModel::RawValueRole).toDouble(), expected[0]->barwert);
    QCOMPARE(model.index(ComparisonModel::Barwert, 4).data(DataSetModel::RawValueRole).toDouble(), expected[3]->barwert);
}

// Changing the bearer or the rate must recompute the figures from the totals the model already
// holds, with one dataChanged per accepted change. A bearer outside the offered ones, or a rate
// above 100 or below 0, must leave both the settings and the signal count unchanged.
void TestComparisonModel::choosingBearerOrRateComputesAgainWithoutReading()
{
    ComparisonModel model;
    model.setDatasets(ComparisonReader::read(m_db->user(), {m_suedhang, m_weinberg}).datasets);
    const QString gemeinde = model.index(ComparisonModel::Saldo, 1).data().toString();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // What the window shows stays what it read, whatever happens to the database meanwhile.
    m_db->user().exec(QStringLiteral("DELETE FROM [Auswertung]"));
    model.setKostentraegerwahl(QStringLiteral("keine Einschränkung"));
    model.setZinssatz(10.0);

    QCOMPARE(changed.size(), 2);
    const std::optional<DecisionFigures> all = kennzahlen(m_suedhangTotals, "keine Einschränkung", 10.0);
    QCOMPARE(model.index(ComparisonModel::Saldo, 1).data().toString(), NumberFormats::formatNumber(all->saldo, 2));
    QCOMPARE(model.index(ComparisonModel::Barwert, 1).data().toString(), NumberFormats::formatNumber(all->barwert, 2));
    QVERIFY(model.index(ComparisonModel::Saldo, 1).data().toString() != gemeinde);
    // The text uses the German decimal comma that initTestCase applied.
    QCOMPARE(model.choiceText(), QStringLiteral("Kostenträger: keine Einschränkung, Zinssatz: 10,00 % p. a."));

    // Choices outside the offered ones change nothing.
    model.setKostentraegerwahl(QStringLiteral("Bund"));
    model.setZinssatz(100.5);
    model.setZinssatz(-1.0);
    QCOMPARE(model.kostentraegerwahl(), QStringLiteral("keine Einschränkung"));
    QCOMPARE(model.zinssatz(), 10.0);
    QCOMPARE(changed.size(), 2);
}

// Id 9999 exists in no table. It must appear only in missing, while the others keep the order
// asked for, and Ortsrand is read although it is not calculated.
void TestComparisonModel::readerLeavesOutMissingDatasetsAndKeepsTheOrder()
{
    const ComparisonReader::Result read = ComparisonReader::read(m_db->user(), {m_weinberg, 9999, m_ortsrand, m_suedhang});
    QCOMPARE(read.missing, std::vector<qint64>{9999});
    QCOMPARE(read.datasets.size(), std::size_t(3));
    QCOMPARE(read.datasets[0].id, m_weinberg);
    QCOMPARE(read.datasets[1].id, m_ortsrand);
    QVERIFY(!read.datasets[1].berechnet());
    QCOMPARE(read.datasets[2].beschreibung, QStringLiteral("Südhang"));
    // 12 and 30 come from the year-20 rows alone. The year-19 rows of 99 are not counted.
    QCOMPARE(read.datasets[2].totals.wohneinheiten(), 12.0);
    QCOMPARE(read.datasets[2].totals.bewohner(), 30.0);
}

// CSV and clipboard text must hold the grid's header and rows cell for cell. Text cells such as
// "nicht berechnet" appear unchanged in both. For numbers, the CSV holds the shown digits without
// the '.' grouping, and the clipboard holds the unrounded raw value.
void TestComparisonModel::csvAndClipboardShowWhatTheGridShows()
{
    ComparisonModel model;
    model.setDatasets(ComparisonReader::read(m_db->user(), {m_suedhang, m_ortsrand, m_weinberg}).datasets);
    const GridSnapshot snapshot = model.snapshot();

    const QByteArray encoded = CsvExport::encode(snapshot);
    // The CSV starts with a UTF-8 byte order mark; the three bytes are removed before decoding.
    QVERIFY(encoded.startsWith("\xEF\xBB\xBF"));
    const QString csv = QString::fromUtf8(encoded.mid(3));
    QStringList csvLines = csv.split(QStringLiteral("\r\n"));
    // Every CSV line ends in CRLF, so splitting leaves one empty piece at the end; the clipboard
    // text ends the same way.
    QCOMPARE(csvLines.takeLast(), QString());
    const QStringList clipboardLines = [&] {
        QStringList lines = ClipboardText::fromSnapshot(snapshot).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }();
    // One header line plus one line per figure.
    QCOMPARE(csvLines.size(), model.rowCount() + 1);
    QCOMPARE(clipboardLines.size(), model.rowCount() + 1);

    const QLocale german;
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString title = model.headerData(column, Qt::Horizontal).toString();
        QCOMPARE(csvLines[0].split(QLatin1Char(';')).at(column), title);
        QCOMPARE(clipboardLines[0].split(QLatin1Char('\t')).at(column), title);
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        const QStringList csvFields = csvLines[row + 1].split(QLatin1Char(';'));
        const QStringList clipFields = clipboardLines[row + 1].split(QLatin1Char('\t'));
        QCOMPARE(csvFields.size(), model.columnCount());
        QCOMPARE(clipFields.size(), model.columnCount());
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = model.index(row, column);
            const QString shown = cell.data().toString();
            const QVariant raw = cell.data(DataSetModel::RawValueRole);
            if (!raw.isValid()) {
                QCOMPARE(csvFields[column], shown);
                QCOMPARE(clipFields[column], shown);
                continue;
            }
            // The file has the digits shown without grouping; the clipboard the full value.
            QCOMPARE(csvFields[column], QString(shown).remove(QLatin1Char('.')));
            bool ok = false;
            // The clipboard field, parsed with the default locale, must give back exactly the raw
            // double.
            QCOMPARE(german.toDouble(clipFields[column], &ok), raw.toDouble());
            QVERIFY(ok);
        }
    }
}

// Reading all ids in one call must give, for each id, the same totals as reading it alone,
// compared bit for bit. The ids include a not-calculated dataset and Südhang asked for a second
// time at the end.
void TestComparisonModel::readingManyAtOnceGivesTheSumsOfReadingOneByOne()
{
    // Enough datasets for the pass over whole tables, their rows interleaved as several runs
    // would leave them, amounts whose sum depends on the order of adding, and one dataset asked
    // for twice.
    std::vector<std::int64_t> ids = {m_suedhang, m_ortsrand, m_weinberg};
    // The 45 Krems datasets occupy ids[3] to ids[47].
    for (int i = 0; i < 45; ++i)
        ids.push_back(m_db->addDataset(WindowTestStore::Krems, QStringLiteral("Krems"), QStringLiteral("Teil %1").arg(i)));
    const char *const bearers[] = {"Gemeinde", "Land", "Gebührenpflichtige", "sonstige"};
    WriteTransaction transaction(m_db->user());
    for (int row = 0; row < 3000; ++row) {
        // Because 7 and 45 share no factor, successive rows land on different Krems datasets: row
        // 0 goes to ids[3], row 1 to ids[10] and row 2 to ids[17]. Every row with row % 45 == 1 is
        // therefore skipped.
        const qint64 id = ids[3 + static_cast<std::size_t>(row * 7 % 45)];
        if (id == ids[10])
            continue; // one dataset stays not calculated
        // Mixing 1e8-scale and 0.1-scale amounts makes the floating-point sum depend on the order
        // of addition. For example, row 0 gives 1e8 / 3 and row 1 gives 0.2 / 3.
        const double amount = (row % 5 == 0 ? 1e8 : 0.1) * (row % 13 + 1) / 3.0;
        m_db->user().exec(QStringLiteral("INSERT INTO [Auswertung] ([ZUVA], [Jahr], [Typ], [Kostenträger], [Einnahme], "
                                         "[Ausgabe]) VALUES (?, ?, 'Straße', ?, ?, ?)"),
                          {id, row % 23 - 1, QString::fromUtf8(bearers[row % 4]), row % 2 ? amount : 0.0, row % 2 ? 0.0 : amount});
        m_db->user().exec(QStringLiteral("INSERT INTO [bBvB] ([ZUVA], [Alter], [Jahr], [Bewohner]) VALUES (?, ?, ?, ?)"),
                          {id, row % 90, row % 21, amount / 7.0});
        // Only every third row gets a housing-unit row.
        if (row % 3 == 0)
            m_db->user().exec(QStringLiteral("INSERT INTO [bWvB] ([ZUVA], [Jahr], [EFHg], [RHk]) VALUES (?, ?, ?, ?)"),
                              {id, row % 20, amount / 11.0, 0.3});
    }
    // All 3000 rows are committed in one transaction before any reading starts.
    transaction.commit();
    // The second request for Südhang must come back as a full result in the last position.
    ids.push_back(m_suedhang);

    LedgerTotalsReader reader(m_db->user());
    const std::vector<LedgerTotals> together = reader.read(ids);
    QCOMPARE(together.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const LedgerTotals alone = reader.read(ids[i]);
        QCOMPARE(together[i].empty(), alone.empty());
        QCOMPARE(together[i].wohneinheiten(), alone.wohneinheiten());
        QCOMPARE(together[i].bewohner(), alone.bewohner());
        // Every bearer choice's year series is compared, not just the default one.
        for (const std::string_view wahl : Kostentraegerwahlen) {
            const YearSeries a = together[i].series(wahl);
            const YearSeries b = alone.series(wahl);
            QCOMPARE(a.size(), b.size());
            for (std::size_t y = 0; y < a.size(); ++y) {
                QCOMPARE(a[y].jahr, b[y].jahr);
                // Bit for bit: the same rows added in the same order.
                QVERIFY(a[y].einnahmen == b[y].einnahmen && a[y].ausgaben == b[y].ausgaben);
            }
        }
    }
    // ids[10] got no rows at all, so its totals must be empty in the combined read too.
    QVERIFY(together[10].empty());
    // The duplicate Südhang entry still yields its 30 residents.
    QCOMPARE(together.back().bewohner(), 30.0);
}

} // namespace zuva

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(zuva::TestComparisonModel)
#include "test_comparison_model.moc"
