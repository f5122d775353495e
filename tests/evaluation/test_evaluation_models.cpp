/*
 * Checks the evaluation's view models and helpers without any widgets. Each finance or population
 * test opens a fresh fixture database and reads dataset A's small ledger or population through
 * FinanceViews, PopulationViews or FinanceChartData. Finance views are opened with a FinanceFilter
 * and read back model by model, by column text, raw value and footer cell; population views take a
 * heading and an area number. The remaining tests feed hand-made data sets and grids to the
 * clipboard, CSV and page-placeholder code and compare the exact text or bytes they produce.
 * Expected numbers follow the German locale set in initTestCase; footerSums changes it for a row
 * and sets it back.
 */
#include "ClipboardText.h"
#include "CsvExport.h"
#include "DataSetModel.h"
#include "EvaluationFixture.h"
#include "FinanceChartData.h"
#include "FinanceViews.h"
#include "GridSnapshot.h"
#include "PagePlaceholders.h"
#include "PopulationQueries.h"
#include "PopulationViews.h"
#include "SummeSpalte.h"
#include "ZuvaError.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QtTest>

#include <optional>

// Lets QTest data columns and QFETCH carry an optional text, where an empty optional stands for no
// restriction of a filter.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace zuva {

namespace {

// Reads one column of every row as text under the given role, so a whole column compares in one
// QCOMPARE; the default display role gives the formatted text a grid shows, such as "1.000,10".
QStringList column(const QAbstractItemModel &model, int column, int role = Qt::DisplayRole)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, column).data(role).toString();
    return values;
}

// Turns a UTF-8 literal into a set optional, so data rows can name umlauts and apostrophes
// directly; a filter holding it restricts to exactly that text.
std::optional<QString> only(const char *text)
{
    return QString::fromUtf8(text);
}

// The footer texts of a view, in grid column order, empty cells left out.
QStringList footerTexts(const FinanceViews &views, FinanceView view)
{
    QStringList texts;
    // Dropping empty cells leaves only the label and the sums, so the five-column expenditure
    // footer contributes just "Summe:" and its total.
    for (const SnapshotCell &cell : views.footer(view)) {
        if (!cell.text.isEmpty())
            texts << cell.text;
    }
    return texts;
}

} // namespace

// The models behind the evaluation tabs, against the small ledger and population of the fixture:
// what each filter, grouping and area shows, the footer sums, the chart's figures, and the
// texts and files made from them.
class TestEvaluationModels : public QObject
{
    Q_OBJECT

private slots:
    // German formats give the decimal comma and the dot grouping that every expected text below is
    // written in.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Each row gives the cost bearer and type filters, the grouping (0 for year, type and cost
    // bearer, 1 for year and cost bearer), the expenditure and revenue column texts in display
    // order, the number of balance rows, and the footers of the three views joined as Ausgaben,
    // Einnahmen, Saldo.
    void financeFilters_data()
    {
        QTest::addColumn<std::optional<QString>>("kostentraeger");
        QTest::addColumn<std::optional<QString>>("typ");
        QTest::addColumn<int>("gruppierung");
        QTest::addColumn<QStringList>("ausgaben");
        QTest::addColumn<QStringList>("einnahmen");
        QTest::addColumn<int>("saldoRows");
        QTest::addColumn<QStringList>("footers");

        // The empty optional means no restriction. With only Gemeinde, year 1 lists Kanal's 300,00
        // before the road's 1.000,10 and year 2 the 50,05, summing 1.350,15; revenues 800 and 25
        // give 825,00, and the balance is 825,00 - 1.350,15 = -525,15 over six year, type and
        // bearer groups.
        const std::optional<QString> all;
        // The choices a new editor window starts with: the first cost bearer, every type.
        QTest::newRow("Gemeinde, keine Einschränkung")
            << only("Gemeinde") << all << 0 << QStringList{"300,00", "1.000,10", "50,05"} << QStringList{"800,00", "25,00"}
            << 6 << QStringList{"Summe:", "1.350,15", "Summe:", "825,00", "Summe:", "825,00", "1.350,15", "-525,15"};
        // No restriction shows every row of the dataset, also the one without a cost bearer;
        // rows of 0 are left out of the expenditures and revenues but form balance groups.
        QTest::newRow("keine Einschränkung")
            << all << all << 0 << QStringList{"300,00", "1.000,10", "200,20", "50,05", "70,00", "40,00"}
            << QStringList{"500,50", "800,00", "25,00"} << 10
            << QStringList{"Summe:", "1.660,35", "Summe:", "1.325,50", "Summe:", "1.325,50", "1.660,35", "-334,85"};
        // Only the club's maintenance row of 70 matches; its single balance group has no revenue,
        // so the balance is -70,00.
        QTest::newRow("Kostenträger mit Apostroph")
            << only("Verein d'Ortschaft") << all << 0 << QStringList{"70,00"} << QStringList{} << 1
            << QStringList{"Summe:", "70,00", "Summe:", "0,00", "Summe:", "0,00", "70,00", "-70,00"};
        // The type matches two rows of year 2, the club's 70,00 expenditure and the Gemeinde's
        // 25,00 support, which form two balance groups because their cost bearers differ; 25 - 70
        // = -45,00.
        QTest::newRow("Typ mit Apostroph")
            << all << only("Kinder's Garten") << 0 << QStringList{"70,00"} << QStringList{"25,00"} << 2
            << QStringList{"Summe:", "70,00", "Summe:", "25,00", "Summe:", "25,00", "70,00", "-45,00"};
        // The year 1 construction of 300,00 shows; the zero row of year 3 is left out of the
        // expenditures but still forms the second balance group.
        QTest::newRow("Gemeinde und Kanal")
            << only("Gemeinde") << only("Kanal") << 0 << QStringList{"300,00"} << QStringList{} << 2
            << QStringList{"Summe:", "300,00", "Summe:", "0,00", "Summe:", "0,00", "300,00", "-300,00"};
        // Merging types leaves seven groups: year 1 with Gemeinde, Land and Gebührenpflichtige,
        // year 2 with Gemeinde and the club, year 3 with Gemeinde and the empty bearer; the sums
        // equal the ungrouped case.
        QTest::newRow("Gruppierung Jahr, Kostenträger")
            << all << all << 1 << QStringList{"300,00", "1.000,10", "200,20", "50,05", "70,00", "40,00"}
            << QStringList{"500,50", "800,00", "25,00"} << 7
            << QStringList{"Summe:", "1.660,35", "Summe:", "1.325,50", "Summe:", "1.325,50", "1.660,35", "-334,85"};
    }

    // Opens dataset A with the row's filter and compares the amount column of the expenditure and
    // revenue grids, the balance row count and all footers; the model testers are attached before
    // opening so they watch the models while they are filled.
    void financeFilters()
    {
        QFETCH(std::optional<QString>, kostentraeger);
        QFETCH(std::optional<QString>, typ);
        QFETCH(int, gruppierung);
        QFETCH(QStringList, ausgaben);
        QFETCH(QStringList, einnahmen);
        QFETCH(int, saldoRows);
        QFETCH(QStringList, footers);

        EvaluationFixture db;
        FinanceViews views;
        QAbstractItemModelTester ausgabenTester(views.model(FinanceView::Ausgaben),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester saldoTester(views.model(FinanceView::Saldo),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        FinanceFilter filter;
        filter.kostentraeger = kostentraeger;
        filter.typ = typ;
        // Any value other than 0 selects the year and cost bearer grouping.
        filter.gruppierung = gruppierung == 0 ? SaldoGruppierung::JahrTypKostentraeger : SaldoGruppierung::JahrKostentraeger;
        // Dataset B shares A's project and municipality, so the exact lists below also prove its
        // ledger row stays out.
        views.open(db.user(), db.datasetA(), filter);

        QCOMPARE(column(*views.model(FinanceView::Ausgaben), 4), ausgaben);
        QCOMPARE(column(*views.model(FinanceView::Einnahmen), 4), einnahmen);
        const DataSetModel &saldo = *views.model(FinanceView::Saldo);
        QCOMPARE(saldo.rowCount(), saldoRows);
        QStringList footer = footerTexts(views, FinanceView::Ausgaben) + footerTexts(views, FinanceView::Einnahmen)
                             + footerTexts(views, FinanceView::Saldo);
        QCOMPARE(footer, footers);

        // Each balance row is its group's revenues minus its expenditures.
        for (int row = 0; row < saldo.rowCount(); ++row) {
            // Raw values rather than display texts keep the check free of rounding to two
            // decimals; in the grid, columns 3, 4 and 5 are revenue, expenditure and balance.
            const double revenue = saldo.index(row, 3).data(DataSetModel::RawValueRole).toDouble();
            const double expenditure = saldo.index(row, 4).data(DataSetModel::RawValueRole).toDouble();
            QVERIFY(qAbs(saldo.index(row, 5).data(DataSetModel::RawValueRole).toDouble() - (revenue - expenditure)) < 1e-9);
        }
        // Grouped by year and cost bearer the balance has no type; the grid's column stays empty.
        if (gruppierung == 1)
            QCOMPARE(column(saldo, 1), QStringList(saldoRows, QString()));
        else
            QVERIFY(!column(saldo, 1).contains(QString()));
    }

    // A default FinanceFilter restricts neither cost bearer nor type, so all six non-zero
    // expenditures of A appear, the one without a cost bearer last with an empty text.
    void financeRowsAndOrder()
    {
        EvaluationFixture db;
        FinanceViews views;
        views.open(db.user(), db.datasetA(), FinanceFilter{});
        const DataSetModel &ausgaben = *views.model(FinanceView::Ausgaben);
        // Titles are the column names; rows by year, cost bearer, type, label.
        QStringList titles;
        for (int c = 0; c < ausgaben.columnCount(); ++c)
            titles << ausgaben.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Jahr", "Typ", "Bezeichnung", "Kostenträger", "Ausgabe"}));
        QCOMPARE(column(ausgaben, 0), (QStringList{"1", "1", "1", "2", "2", "3"}));
        QCOMPARE(column(ausgaben, 3),
                 (QStringList{"Gemeinde", "Gemeinde", "Land", "Gemeinde", "Verein d'Ortschaft", ""}));
        // Amounts are right-aligned; the mask keeps only the horizontal part of the alignment
        // flags.
        QCOMPARE(ausgaben.index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));

        const DataSetModel &saldo = *views.model(FinanceView::Saldo);
        titles.clear();
        for (int c = 0; c < saldo.columnCount(); ++c)
            titles << saldo.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Jahr", "Typ", "Kostenträger", "Einnahmen", "Ausgaben", "Saldo"}));
        // The query keeps its own field order; the clipboard copies that.
        QCOMPARE(views.dataSet(FinanceView::Saldo).fields(),
                 (QStringList{"Jahr", "Typ", "Kostenträger", "Ausgaben", "Einnahmen", "Saldo"}));

        // Before a calculation, or once closed, the grids are empty and the footers 0,00.
        views.close();
        // The reference taken before closing still reads the same model, which close has emptied.
        QCOMPARE(ausgaben.rowCount(), 0);
        // The balance footer keeps its label and shows 0,00 in each of its three amount columns.
        QCOMPARE(footerTexts(views, FinanceView::Saldo), (QStringList{"Summe:", "0,00", "0,00", "0,00"}));
    }

    // Each row enters the amounts as expenditures of a fresh dataset and names the footer text
    // expected under the given locale.
    void footerSums_data()
    {
        QTest::addColumn<std::vector<double>>("amounts");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QLocale>("locale");
        const QLocale germany(QLocale::German, QLocale::Germany);
        // The sum is rounded to two decimals, 0.129 becoming 13 cents, and all nine integer digits
        // are written out with grouping.
        QTest::newRow("nine significant digits and more") << std::vector<double>{123456789.129} << "123.456.789,13" << germany;
        // Austria groups digits with a no-break space.
        QTest::newRow("Austria") << std::vector<double>{123456789.129} << QStringLiteral("123\u00A0456\u00A0789,13")
                                 << QLocale(QLocale::German, QLocale::Austria);
        // Five times 999999999999.99 is 4999999999999.95, a thirteen-digit total that must stay in
        // fixed notation.
        QTest::newRow("thirteen digits never in exponent form")
            << std::vector<double>(5, 999999999999.99) << "4.999.999.999.999,95" << germany;
        // Added one by one in doubles, each cent would round to 1.5625 cents beside 10^14.
        std::vector<double> cents(1000, 0.01);
        cents.insert(cents.begin(), 1e14);
        // The expected total is exactly 10^14 + 10; repeated double additions would gain 1000 ×
        // 0.015625 = 15.625 instead of 10.
        QTest::newRow("cents beside a large amount") << cents << "100.000.000.000.010,00" << germany;
        // Ten tenths add to just under 1 in doubles; the two-decimal footer still shows 1,00.
        QTest::newRow("tenths") << std::vector<double>(10, 0.1) << "1,00" << germany;
        // 0.004 - 0.008 = -0.004 rounds to a negative zero at two decimals; the footer writes it
        // without a sign.
        QTest::newRow("nothing below a cent shows as minus") << std::vector<double>{0.004, -0.008} << "0,00" << germany;
    }

    // Compares the same total twice, through SummeSpalte on the data set's Ausgabe field and as
    // the last footer cell, so the standalone sum and the grid footer must agree.
    void footerSums()
    {
        QFETCH(std::vector<double>, amounts);
        QFETCH(QString, footer);
        QFETCH(QLocale, locale);
        // Number texts follow the default locale, so it is set for the row before the views format
        // anything.
        QLocale::setDefault(locale);
        EvaluationFixture db;
        const qint64 id = db.addExpenditures(amounts);
        FinanceViews views;
        views.open(db.user(), id, FinanceFilter{});
        QCOMPARE(SummeSpalte(views.dataSet(FinanceView::Ausgaben), QStringLiteral("Ausgabe")), footer);
        QCOMPARE(footerTexts(views, FinanceView::Ausgaben).last(), footer);
        // Restores the German locale the other tests are written for.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Area numbers 0 to 4 follow the order of the rows; each expected row is year, kindergarten
    // children, pupils and residents.
    void populationAreas_data()
    {
        QTest::addColumn<int>("gebiet");
        QTest::addColumn<QStringList>("year1");
        QTest::addColumn<QStringList>("year2");
        // Kindergarten children (ages 3 to 6), pupils (7 to 10), all residents; the "Zuzug"
        // entries take the dataset's share of 40 %.
        QTest::newRow("Baugebiet Zuzug") << 0 << QStringList{"1", "1,6", "1,6", "4,8"} << QStringList{"2", "3,2", "3,2", "9,6"};
        // Dataset A alone: ages 3 to 6 and 7 to 10 are four ages each, so year 1 gives 4 and 4 of
        // 12 residents, and year 2 twice that.
        QTest::newRow("Baugebiet gesamt") << 1 << QStringList{"1", "4,0", "4,0", "12,0"} << QStringList{"2", "8,0", "8,0", "24,0"};
        // A's and B's residents together, where B adds 6 in each year, 2 of them in kindergarten
        // age, taken at 40 %: 18 × 0,4 = 7,2 in year 1 and 30 × 0,4 = 12,0 in year 2.
        QTest::newRow("Projekt Zuzug") << 2 << QStringList{"1", "2,4", "2,4", "7,2"} << QStringList{"2", "4,0", "4,0", "12,0"};
        QTest::newRow("Projekt gesamt") << 3 << QStringList{"1", "6,0", "6,0", "18,0"}
                                        << QStringList{"2", "10,0", "10,0", "30,0"};
        // The municipality's forecast uses neither the share nor the project: 96 ages of 10 give
        // 960, four kindergarten ages give 40; year 2 with 11 each gives 1.056 and 44.
        QTest::newRow("Prognose ÖROK") << 4 << QStringList{"1", "40,0", "40,0", "960,0"}
                                       << QStringList{"2", "44,0", "44,0", "1.056,0"};
    }

    // Both grids are opened from A's heading and the area number; the residents grid holds one row
    // per year.
    void populationAreas()
    {
        QFETCH(int, gebiet);
        QFETCH(QStringList, year1);
        QFETCH(QStringList, year2);
        EvaluationFixture db;
        PopulationViews views;
        QAbstractItemModelTester bewohnerTester(views.bewohner(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester wohneinheitenTester(views.wohneinheiten(),
                                                     QAbstractItemModelTester::FailureReportingMode::QtTest);
        views.open(db.user(), db.headingA(), gebiet);
        const DataSetModel &bewohner = *views.bewohner();
        QCOMPARE(bewohner.rowCount(), 2);
        QStringList row1, row2;
        for (int c = 0; c < bewohner.columnCount(); ++c) {
            row1 << bewohner.index(0, c).data().toString();
            row2 << bewohner.index(1, c).data().toString();
        }
        QCOMPARE(row1, year1);
        QCOMPARE(row2, year2);
        QCOMPARE(views.bewohner()->dataSet().fields(), (QStringList{"Jahr", "Kindergartenkinder", "Volksschüler", "Bewohner"}));
        // The housing units are the dataset's whatever the area.
        QCOMPARE(column(*views.wohneinheiten(), 1), (QStringList{"13,7", "1.234,5"}));
    }

    // Varies the heading's share and project and tries area numbers outside 0 to 4, reusing one
    // PopulationViews for every open.
    void populationEdgeCases()
    {
        EvaluationFixture db;
        PopulationViews views;
        DatasetHeading heading = db.headingA();
        // No share entered: the residents who moved in are none.
        heading.anteilZuzug = 0;
        views.open(db.user(), heading, static_cast<int>(Gebiet::BaugebietZuzug));
        QCOMPARE(column(*views.bewohner(), 3), (QStringList{"0,0", "0,0"}));
        // All moved in: the same as all residents.
        heading.anteilZuzug = 100;
        // At 100 % the share keeps all residents, giving the 12 and 24 of Baugebiet gesamt.
        views.open(db.user(), heading, static_cast<int>(Gebiet::BaugebietZuzug));
        QCOMPARE(column(*views.bewohner(), 3), (QStringList{"12,0", "24,0"}));
        // A project name with an apostrophe is a value like any other.
        heading.projekt = QStringLiteral("Bauer's Wiese");
        // No project of that name exists in the fixture, so the project-wide area finds no rows,
        // the quote being matched as plain text.
        views.open(db.user(), heading, static_cast<int>(Gebiet::ProjektGesamt));
        QCOMPARE(views.bewohner()->rowCount(), 0);

        // -1 and 5 lie just outside the five areas 0 to 4.
        for (const int invalid : {-1, 5}) {
            try {
                views.open(db.user(), heading, invalid);
                QFAIL("an area outside the choice must be refused");
            } catch (const ZuvaError &error) {
                QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("ungültiges Gebiet!"));
            }
            // A refused area leaves both grids empty rather than showing the previous area's rows.
            QCOMPARE(views.bewohner()->rowCount(), 0);
            QCOMPARE(views.wohneinheiten()->rowCount(), 0);
        }
    }

    // Rows give the value kind, the grouping, the series names passed in, the expected series as
    // text and the error text, empty when there is none.
    void chartSeries_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("grouping");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("bars");
        QTest::addColumn<QString>("error");
        // Expenditures are drawn negative: Gemeinde's year 1 bar is -(1000,10 + 300) = -1300,1,
        // its year 3 zero row gives 0, and the row without a cost bearer belongs to no series.
        const QStringList bearers = EvaluationFixture::catalogue().costBearers;
        const QStringList types = EvaluationFixture::catalogue().types;
        // Each series as "name: year=value ...".
        QTest::newRow("Ausgaben nach Kostenträger")
            << int(ChartValue::Ausgaben) << int(ChartGrouping::Kostentraeger) << bearers
            << QStringList{"Gemeinde: 1=-1300.1 2=-50.05 3=0", "Gebührenpflichtige: 1=0", "Land: 1=-200.2",
                           "Verein d'Ortschaft: 2=-70"}
            << QString();
        // Revenues are positive; öffentliches Gut has rows in all three years but no revenue, so
        // its bars are 0, and Kanal has no row in year 2, so no point for 2.
        QTest::newRow("Einnahmen nach Typ")
            << int(ChartValue::Einnahmen) << int(ChartGrouping::Typ) << types
            << QStringList{"öffentliches Gut: 1=0 2=0 3=0", "Kanal: 1=500.5 3=0", "Kinder's Garten: 2=25",
                           "Finanzausgleich: 2=800"}
            << QString();
        // Gemeinde's year 2 balance is 800 + 25 - 50,05 = 774,95; Gebührenpflichtige has only the
        // year 1 connection fee.
        QTest::newRow("Saldo nach Kostenträger")
            << int(ChartValue::Saldo) << int(ChartGrouping::Kostentraeger) << bearers
            << QStringList{"Gemeinde: 1=-1300.1 2=774.95 3=0", "Gebührenpflichtige: 1=500.5", "Land: 1=-200.2",
                           "Verein d'Ortschaft: 2=-70"}
            << QString();
        // Four catalogue cost bearers and five more make nine, one over the eight series the chart
        // keeps.
        QStringList nine = bearers;
        for (int i = 1; i <= 5; ++i)
            nine << QStringLiteral("Träger %1").arg(i);
        QStringList eight;
        // The first four expected series are the catalogue's; i - 3 numbers the extra bearers 1 to
        // 4, whose bar lists stay empty because the ledger never names them, and the fifth extra
        // is dropped.
        for (int i = 0; i < 8; ++i)
            eight << (i < 4 ? QStringList{"Gemeinde: 1=-1300.1 2=-50.05 3=0", "Gebührenpflichtige: 1=0", "Land: 1=-200.2",
                                          "Verein d'Ortschaft: 2=-70"}[i]
                            : QStringLiteral("Träger %1: ").arg(i - 3));
        QTest::newRow("neun Kostenträger") << int(ChartValue::Ausgaben) << int(ChartGrouping::Kostentraeger) << nine << eight
                                           << "Zu viele Kostenträger definiert!";
        QStringList nineTypes = types;
        for (int i = 1; i <= 5; ++i)
            nineTypes << QStringLiteral("Typ %1").arg(i);
        // The same limit for types: the four catalogue types, then Typ 1 to 4 without bars, and
        // the type error text.
        QTest::newRow("neun Typen") << int(ChartValue::Einnahmen) << int(ChartGrouping::Typ) << nineTypes
                                    << (QStringList{"öffentliches Gut: 1=0 2=0 3=0", "Kanal: 1=500.5 3=0",
                                                    "Kinder's Garten: 2=25", "Finanzausgleich: 2=800", "Typ 1: ",
                                                    "Typ 2: ", "Typ 3: ", "Typ 4: "})
                                    << "Zu viele Kostentypen definiert!";
    }

    void chartSeries()
    {
        QFETCH(int, value);
        QFETCH(int, grouping);
        QFETCH(QStringList, names);
        QFETCH(QStringList, bars);
        QFETCH(QString, error);
        EvaluationFixture db;
        const ChartData data = FinanceChartData::load(db.user(), db.datasetA(), static_cast<ChartValue>(value),
                                                      static_cast<ChartGrouping>(grouping), names);
        QStringList shown;
        // Each series becomes one line "name: year=value ...", years in the order the series holds
        // them.
        for (const ChartSeries &series : data.series) {
            QStringList points;
            for (const auto &bar : series.bars)
                points << QStringLiteral("%1=%2").arg(bar.first).arg(QString::number(bar.second + 0.0, 'g', 12));
            shown << series.name + QStringLiteral(": ") + points.join(QLatin1Char(' '));
        }
        QCOMPARE(shown, bars);
        QCOMPARE(data.error, error);
    }

    void clipboardText_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QVariantList>("rows");
        QTest::addColumn<QString>("text");
        // Even without rows the field names form a line, ended with CR LF like every line.
        QTest::newRow("no rows") << QStringList{"Jahr", "Summe"} << QVariantList{} << QStringLiteral("Jahr\tSumme\r\n");
        QTest::newRow("two rows") << QStringList{"Jahr", "Summe"}
                                  << QVariantList{QVariantList{1, 5}, QVariantList{2, 7}}
                                  << QStringLiteral("Jahr\tSumme\r\n1\t5\r\n2\t7\r\n");
        // Plain values: no digit grouping, the locale's decimal comma, all the digits a double
        // holds, nothing for NULL, texts unchanged (a tab inside a value too).
        QTest::newRow("plain values")
            << QStringList{"Jahr", "Typ", "Ausgabe"}
            << QVariantList{QVariantList{qlonglong(3), QStringLiteral("Kinder's\tGarten"), 1234567.891},
                            QVariantList{qlonglong(4), QVariant(), 5.0}, QVariantList{qlonglong(5), QString(), -0.1}}
            << QStringLiteral("Jahr\tTyp\tAusgabe\r\n3\tKinder's\tGarten\t1234567,891\r\n4\t\t5\r\n5\t\t-0,1\r\n");
    }

    void clipboardText()
    {
        QFETCH(QStringList, fields);
        QFETCH(QVariantList, rows);
        QFETCH(QString, text);
        // The QVariantList rows are unpacked into the vector of lists that DataSet takes.
        std::vector<QVariantList> values;
        for (const QVariant &row : rows)
            values.push_back(row.toList());
        QCOMPARE(ClipboardText::fromDataSet(DataSet(fields, values)), text);
    }

    // Gemeinde and Kanal leave the balance groups of year 1 and year 3; the copied text follows
    // the query's order, Ausgaben before Einnahmen, with plain numbers such as 300 and -300
    // instead of the grid's two-decimal texts.
    void clipboardOfAView()
    {
        EvaluationFixture db;
        FinanceViews views;
        FinanceFilter filter;
        filter.kostentraeger = QStringLiteral("Gemeinde");
        filter.typ = QStringLiteral("Kanal");
        views.open(db.user(), db.datasetA(), filter);
        QCOMPARE(ClipboardText::fromDataSet(views.dataSet(FinanceView::Saldo)),
                 QStringLiteral("Jahr\tTyp\tKostenträger\tAusgaben\tEinnahmen\tSaldo\r\n"
                                "1\tKanal\tGemeinde\t300\t0\t-300\r\n"
                                "3\tKanal\tGemeinde\t0\t0\t0\r\n"));
    }

    void csvFile()
    {
        EvaluationFixture db;
        FinanceViews views;
        FinanceFilter filter;
        filter.typ = QStringLiteral("öffentliches Gut");
        views.open(db.user(), db.datasetA(), filter);
        const DataSetModel &model = *views.model(FinanceView::Ausgaben);
        // The snapshot takes the five columns with pixel widths, the grid's footer and a title;
        // the file starts with the UTF-8 byte order mark, separates by semicolons, ends lines with
        // CR LF and writes amounts with two decimals but no digit grouping.
        const GridSnapshot grid = GridSnapshot::take(model, {0, 1, 2, 3, 4}, {40, 80, 120, 80, 90},
                                                     views.footer(FinanceView::Ausgaben), QStringLiteral("Ausgaben (€)"));
        // Type öffentliches Gut across all bearers: 1000,10 + 200,20 + 50,05 + 40,00 = 1290,35,
        // and the row without cost bearer leaves its field empty.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "Jahr;Typ;Bezeichnung;Kostenträger;Ausgabe\r\n"
            "1;öffentliches Gut;Straße Errichtung;Gemeinde;1000,10\r\n"
            "1;öffentliches Gut;Straße Errichtung;Land;200,20\r\n"
            "2;öffentliches Gut;Straße Erhaltung;Gemeinde;50,05\r\n"
            "3;öffentliches Gut;ohne Kostenträger;;40,00\r\n"
            ";;;Summe:;1290,35\r\n";
        QCOMPARE(CsvExport::encode(grid), expected);

        // Texts with the separator, quotes or line breaks are quoted; -0 is 0.
        GridSnapshot odd;
        odd.titles = {SnapshotCell{QStringLiteral("Bezeichnung"), {}, -1, Qt::AlignLeft},
                      SnapshotCell{QStringLiteral("Betrag"), {}, -1, Qt::AlignLeft}};
        // The text cell holds the separator, quotes and a line break at once, so the field is
        // wrapped in quotes with each inner quote doubled; the amount cell's text reads -0,00 but
        // the file gets 0,00.
        odd.rows = {{SnapshotCell{QStringLiteral("Kanal; Teil \"A\"\nneu"), {}, -1, Qt::AlignLeft},
                     SnapshotCell{QStringLiteral("-0,00"), -0.001, 2, Qt::AlignRight}}};
        QCOMPARE(CsvExport::encode(odd), QByteArray("\xEF\xBB\xBF"
                                                    "Bezeichnung;Betrag\r\n"
                                                    "\"Kanal; Teil \"\"A\"\"\nneu\";0,00\r\n"));
        try {
            // The folders of this path do not exist, so write must throw a ZuvaError whose message
            // says the file cannot be written.
            CsvExport::write(odd, QStringLiteral("/proc/kein/Ordner/datei.csv"));
            QFAIL("writing into a missing folder must fail");
        } catch (const ZuvaError &error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("kann nicht geschrieben werden")));
        }
    }

    void pagePlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("page of pages") << "Seite: &[Page] von &[Pages]" << "Seite: 3 von 12";
        // &[Date] and &[ShortDate] give the same short date with a two-digit year; &[LongDate]
        // adds the weekday and the month's name.
        QTest::newRow("dates") << "&[Date] | &[ShortDate] | &[LongDate]" << "07.03.24 | 07.03.24 | Donnerstag, 7. März 2024";
        // Seconds are dropped: the printing time 9:05:30 shows as 09:05.
        QTest::newRow("time") << "um &[Time]" << "um 09:05";
        // A space between & and [ is no placeholder, so the text stays as written.
        QTest::newRow("plain") << "ZUVA & [Page]" << "ZUVA & [Page]";
    }

    // Page 3 of 12 and a fixed printing moment make every expansion predictable.
    void pagePlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        const QDateTime printedAt(QDate(2024, 3, 7), QTime(9, 5, 30));
        QCOMPARE(PagePlaceholders::expand(text, 3, 12, printedAt), expanded);
    }
};

} // namespace zuva

// Runs with a core application only, as the tested models and helpers need no widgets.
QTEST_GUILESS_MAIN(zuva::TestEvaluationModels)
#include "test_evaluation_models.moc"
