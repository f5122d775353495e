// Checks the reference database that the build makes from data/master, the example dataset
// copied next to the programs, and how zuva-build-master fails on broken data.

#include "ResultTypeCatalogue.h"
#include "SqlDatabase.h"
#include "UserTables.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

// gtest looks up PrintTo through argument-dependent lookup, so it must sit in QString's namespace,
// which these macros open. Failing QString comparisons then print as quoted UTF-8 text instead of
// raw object bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The three paths come from compile definitions set by the build. They are decoded as UTF-8 so
// that folders with non-ASCII names still resolve.
const QString BinDir = QString::fromUtf8(ZUVA_BIN_DIR);
const QString SourceDir = QString::fromUtf8(ZUVA_SOURCE_DIR);
const QString BuilderExe = QString::fromUtf8(ZUVA_BUILD_MASTER_EXE);
// The single name by which master(), SetUpTestSuite and TearDownTestSuite find the shared SQLite
// connection; no test holds its own QSqlDatabase object.
const QString Connection = QStringLiteral("test_master_data");

// The order matters: the first test appends these names after Jahr as the expected column order of
// every settlement table.
const QStringList BuildingTypes = {"EFHg", "EFHk", "RHg", "RHk", "GWB"};
// Compared in this exact order with the catalogue's cost bearers. The split test also uses the
// count to read columns 1 to 4 of Auswertung_Typen.
const QStringList CostBearers = {"Gemeinde", "Gebührenpflichtige", "Land", "sonstige"};
// The catalogue test compares this order exactly, while the split test sorts both sides and so
// checks only the set.
const QStringList ResultTypes = {"öffentliches Gut", "Kanal", "Wasser", "sonstige Leitungen", "Finanzausgleich",
                                 "soz. Infrastruktur Erhaltung"};
// Each of these tables is expected to hold PG followed by Jahr1 to Jahr20. The rate test asserts
// that its own case list has as many entries.
const QStringList RateTables = {"FA_Ertragsanteile", "FA_Sekundäre_Transfers", "FA_Ertragsanteile_Red",
                                "FA_Ertragsanteile_Red_Max", "FA_Sekundäre_Transfers_Red",
                                "FA_Sekundäre_Transfers_Red_Max", "Umlage_Jugendwohlfahrt", "Umlage_Sozialhilfe",
                                "Umlage_QVKAS"};
// Each of these tables is expected to hold Jahr followed by the building types in BuildingTypes
// order.
const QStringList SettlementTables = {"Besiedelung_mit_Mobilisierung", "Besiedelung_ohne_Mobilisierung",
                                      "Besiedelung_leer"};

// Numeric columns of ZUVA that the editor shows without a preset combo: the municipality number,
// the reference year in the header, the areas derived from the shares and the computed subsidies.
const QSet<QString> ColumnsWithoutCombo = {"PG", "Bezugsjahr", "bgFlGrünflächen", "bgFlVerkehrsflächen",
                                           "bgFlBaulandNetto", "auGemFörderungAufschl",
                                           "auGemFörderungKanalSchmutz", "auGemFörderungKanalMisch",
                                           "auGemFörderungWasser"};

// An optional minus and digits only, with no plus sign, spaces or point: "12" and "-3" match,
// "12.0" and " 12" do not.
const QRegularExpression IntegerText(QStringLiteral("^-?[0-9]+$"));
// Only a point may separate decimals, and it needs at least one digit after it: "1000.5" matches,
// while "1000,5" and "5." do not.
const QRegularExpression DecimalText(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));

// Returns Jahr1 to Jahr20 in order. Callers rely on this order when they read query.value(y + 1)
// as forecast year y + 1 and index 20-element arrays by y.
QStringList yearColumns()
{
    QStringList columns;
    for (int year = 1; year <= 20; ++year)
        columns << QStringLiteral("Jahr%1").arg(year);
    return columns;
}

// Qt's SQL plugins and QProcess expect an application object; one lives for the whole run.
void ensureApplication()
{
    // These are static because QCoreApplication keeps references to argc and argv for its whole
    // life, and locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "test_master_data";
    static char *argv[] = {name, nullptr};
    // The static initialiser runs once per process and creates an application only if none exists
    // yet. Either fixture may therefore be first to call this.
    static QCoreApplication *application = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)application;
}

QSqlDatabase master()
{
    // Passing false returns the registered connection without trying to open it. SetUpTestSuite
    // opened it once, so every caller shares that open handle.
    return QSqlDatabase::database(Connection, false);
}

// Runs a read with bound values; a failing statement fails the test that issued it.
QSqlQuery select(const QString &sql, const QVariantList &values = {})
{
    // Forward-only lets SQLite hand out rows as they are stepped, since every caller only walks
    // forward with next().
    QSqlQuery query(master());
    query.setForwardOnly(true);
    // EXPECT rather than ASSERT lets the helper still return the query. After a failure next()
    // yields false, so callers that count rows fail as well.
    EXPECT_TRUE(query.prepare(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    // Values are bound to the ? placeholders in the order given.
    for (const QVariant &value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query;
}

QVariant scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = select(sql, values);
    // Returns the first column of the first row. An empty result gives an invalid QVariant, which
    // toInt() reads as 0 and toString() as empty text.
    return query.next() ? query.value(0) : QVariant();
}

QString quoted(const QString &identifier)
{
    // Table and column names cannot be bound as values and are spliced into the SQL text. Brackets
    // keep names with umlauts, such as FA_Sekundäre_Transfers, valid there.
    return QLatin1Char('[') + identifier + QLatin1Char(']');
}

QMap<QString, QString> zuvaColumnTypes()
{
    // Maps each column name of zuvaColumns() to its declared SQL type. The tests compare these
    // types with "INTEGER", "DOUBLE" and "TEXT".
    QMap<QString, QString> types;
    for (const zuva::ColumnDef &column : zuva::zuvaColumns())
        types.insert(QString::fromUtf8(column.name), QString::fromLatin1(column.sqlType));
    return types;
}

// A .tsv file as header and rows of cells; empty lines are skipped.
struct Tsv
{
    // The header is the first non-empty line. Its cells are split on tabs exactly like the rows.
    QStringList header;
    std::vector<QStringList> rows;
};

Tsv readTsv(const QString &path)
{
    Tsv tsv;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Reads the whole file as UTF-8 and splits it on LF. A CR left at a line's end is chopped
    // below, so CRLF files read the same as LF files.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The loop takes each line by value because chop() changes it.
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Cells are not trimmed. A trailing tab therefore yields an extra empty cell, which the
        // row-size checks then catch.
        if (tsv.header.isEmpty())
            tsv.header = line.split(QLatin1Char('\t'));
        else
            tsv.rows.push_back(line.split(QLatin1Char('\t')));
    }
    return tsv;
}

class MasterDatabase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureApplication();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        // This is the database file the build placed next to the programs.
        db.setDatabaseName(BinDir + QStringLiteral("/ZUVA_Master.db"));
        // Read-only, as the program opens it: this also proves that no journal file is needed.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // Read-only SQLite does not create a missing file, and checking existence first gives a
        // failure message that names the path.
        ASSERT_TRUE(QFileInfo::exists(db.databaseName())) << db.databaseName().toStdString();
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }

    static void TearDownTestSuite()
    {
        // master() returns a temporary that is gone by the next statement. Because of that, no
        // handle to the connection is alive when removeDatabase runs.
        master().close();
        QSqlDatabase::removeDatabase(Connection);
    }

    // Returns the IDs in ascending order. The rate test compares them with PG values read in the
    // same order, so both lists line up element by element.
    static QList<qlonglong> municipalities()
    {
        QList<qlonglong> ids;
        QSqlQuery query = select(QStringLiteral("SELECT [ID] FROM [PG] ORDER BY [ID]"));
        while (query.next())
            ids << query.value(0).toLongLong();
        return ids;
    }
};

TEST_F(MasterDatabase, HoldsExactlyTheReferenceTablesWithTheirColumnsInOrder)
{
    struct Case
    {
        QString table;
        QStringList columns;
        // When true, only the leading columns are compared. This lets PG carry columns beyond ID
        // and PG_Name.
        bool furtherColumnsAllowed = false;
    };
    std::vector<Case> cases = {
        {"PG", {"ID", "PG_Name"}, true},
        {"FeldWerte", {"Tabelle", "Feld", "Nummer", "Beschreibung", "Wert", "Default"}},
        {"Auswertung_Typen", {"Typ", "Anteil_Gemeinde", "Anteil_Gebührenpflichtige", "Anteil_Land", "Anteil_sonstige"}},
        {"BvB", QStringList{"PG", "Alter"} + yearColumns()},
        {"BvB_Bebauungstypen", QStringList{"Typ", "Alter"} + yearColumns()},
    };
    for (const QString &table : RateTables)
        cases.push_back({table, QStringList{"PG"} + yearColumns()});
    for (const QString &table : SettlementTables)
        cases.push_back({table, QStringList{"Jahr"} + BuildingTypes});

    QStringList expectedTables;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        expectedTables << c.table;
        // A missing table yields an empty record. The comparison then fails, and SCOPED_TRACE
        // names the table.
        const QSqlRecord record = master().record(c.table);
        QStringList actual;
        for (int i = 0; i < record.count(); ++i)
            actual << record.fieldName(i);
        if (c.furtherColumnsAllowed)
            actual = actual.mid(0, c.columns.size());
        EXPECT_EQ(actual, c.columns);
    }

    // Both lists are sorted so that order does not count. Any table missing from, or added beyond,
    // the cases fails.
    QStringList actualTables = master().tables(QSql::Tables);
    actualTables.sort();
    expectedTables.sort();
    EXPECT_EQ(actualTables, expectedTables);
}

TEST_F(MasterDatabase, HasAboutThirtyNamedMunicipalities)
{
    const QList<qlonglong> ids = municipalities();
    EXPECT_GE(ids.size(), 25);
    EXPECT_LE(ids.size(), 40);
    // NULL and blank names drop out of the count, and duplicates count once. The result equals the
    // row count only if every name is non-blank and unique.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT [PG_Name]) FROM [PG] WHERE trim([PG_Name]) <> ''")).toInt(),
              ids.size());
}

TEST_F(MasterDatabase, PopulationForecastCoversEveryAgeAndYearOfEveryMunicipalitySmoothly)
{
    const QList<qlonglong> ids = municipalities();
    ASSERT_FALSE(ids.isEmpty());
    // Every forecast row must belong to a municipality in PG.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM [BvB] WHERE [PG] NOT IN (SELECT [ID] FROM [PG])")).toInt(), 0);
    const QStringList years = yearColumns();
    for (const qlonglong pg : ids) {
        SCOPED_TRACE("PG " + std::to_string(pg));
        // The twenty year columns are spliced in as names, and the municipality is bound to the
        // placeholder.
        QSqlQuery query = select(QStringLiteral("SELECT [Alter], %1 FROM [BvB] WHERE [PG] = ? ORDER BY [Alter]")
                                     .arg(years.join(QStringLiteral(", "))),
                                 {pg});
        std::vector<double> totals(20, 0.0);
        int expectedAge = 0;
        while (query.next()) {
            // Each age must equal the running counter. This rules out gaps, duplicates and a start
            // other than 0, and ASSERT ends the test at the first mismatch.
            ASSERT_EQ(query.value(0).toInt(), expectedAge);
            ++expectedAge;
            for (int y = 0; y < 20; ++y) {
                ASSERT_FALSE(query.value(y + 1).isNull()) << "Alter " << expectedAge - 1 << ", Jahr" << y + 1;
                const double residents = query.value(y + 1).toDouble();
                ASSERT_GE(residents, 0.0);
                totals[static_cast<size_t>(y)] += residents;
            }
        }
        // After ages 0 to 95 the counter stands at 96.
        EXPECT_EQ(expectedAge, 96) << "ages 0 to 95";
        for (int y = 0; y < 20; ++y) {
            EXPECT_GE(totals[static_cast<size_t>(y)], 900.0) << "Jahr" << y + 1;
            EXPECT_LE(totals[static_cast<size_t>(y)], 22000.0) << "Jahr" << y + 1;
            if (y > 0) {
                // Each year's total may differ from the year before by at most 3%. For example,
                // 1000 followed by 1031 gives a ratio of 1.031 and fails.
                EXPECT_NEAR(totals[static_cast<size_t>(y)] / totals[static_cast<size_t>(y - 1)], 1.0, 0.03)
                    << "Jahr" << y + 1 << " against the year before";
            }
        }
    }
}

TEST_F(MasterDatabase, RatesExistOncePerMunicipalityWithinTypicalRanges)
{
    struct Case
    {
        QString table;
        double min;
        double max;
    };
    const std::vector<Case> cases = {
        {"FA_Ertragsanteile", 800, 1200},          {"FA_Sekundäre_Transfers", 30, 150},
        {"Umlage_Jugendwohlfahrt", 30, 70},        {"Umlage_Sozialhilfe", 120, 250},
        {"Umlage_QVKAS", 150, 300},                {"FA_Ertragsanteile_Red", 0, 20},
        {"FA_Sekundäre_Transfers_Red", 0, 20},     {"FA_Ertragsanteile_Red_Max", 500, 10000},
        {"FA_Sekundäre_Transfers_Red_Max", 500, 10000},
    };
    // Only the counts are compared, so a rate table added without a range here fails.
    ASSERT_EQ(static_cast<qsizetype>(cases.size()), RateTables.size());
    const QList<qlonglong> ids = municipalities();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        QList<qlonglong> seen;
        QSqlQuery query = select(QStringLiteral("SELECT [PG], %1 FROM %2 ORDER BY [PG]")
                                     .arg(yearColumns().join(QStringLiteral(", ")), quoted(c.table)));
        while (query.next()) {
            seen << query.value(0).toLongLong();
            for (int y = 1; y <= 20; ++y) {
                const QVariant value = query.value(y);
                EXPECT_FALSE(value.isNull()) << "PG " << seen.last() << ", Jahr" << y;
                EXPECT_GE(value.toDouble(), c.min) << "PG " << seen.last() << ", Jahr" << y;
                EXPECT_LE(value.toDouble(), c.max) << "PG " << seen.last() << ", Jahr" << y;
            }
        }
        // Both lists are in ascending order. Any missing, extra or repeated PG breaks the
        // equality.
        EXPECT_EQ(seen, ids) << "one row for every municipality";
    }
}

TEST_F(MasterDatabase, HousingUnitProfilesAgeWithTheForecastYears)
{
    struct Case
    {
        QString typ;
        double minResidentsYear1;
        double maxResidentsYear1;
        // A minimum of 8.0 means the residents' mean age must rise by at least eight years between
        // forecast year 1 and year 20.
        double minRiseOfMeanAge; // years, from forecast year 1 to 20
    };
    const std::vector<Case> cases = {
        {"EFHg", 3.0, 3.6, 8.0}, {"EFHk", 2.9, 3.5, 8.0}, {"RHg", 2.8, 3.4, 8.0},
        {"RHk", 2.5, 3.2, 6.0},  {"GWB", 1.7, 2.4, 2.0},
    };
    // 5 types times the 96 ages from 0 to 95 gives 480 rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM [BvB_Bebauungstypen]")).toInt(), 5 * 96);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typ.toStdString());
        // residents[year][age] per housing unit
        std::vector<std::vector<double>> residents(20, std::vector<double>(96, 0.0));
        QSqlQuery query = select(QStringLiteral("SELECT [Alter], %1 FROM [BvB_Bebauungstypen] WHERE [Typ] = ? ORDER BY [Alter]")
                                     .arg(yearColumns().join(QStringLiteral(", "))),
                                 {c.typ});
        int expectedAge = 0;
        while (query.next()) {
            // As in the population test, ages must run 0, 1, 2 and so on without gaps. The counter
            // also indexes the residents array.
            ASSERT_EQ(query.value(0).toInt(), expectedAge);
            for (int y = 0; y < 20; ++y) {
                ASSERT_FALSE(query.value(y + 1).isNull());
                ASSERT_GE(query.value(y + 1).toDouble(), 0.0);
                residents[static_cast<size_t>(y)][static_cast<size_t>(expectedAge)] = query.value(y + 1).toDouble();
            }
            ++expectedAge;
        }
        ASSERT_EQ(expectedAge, 96);

        // Year is 1-based and both ages are inclusive: sum(1, 3, 6) adds ages 3 to 6 of forecast
        // year 1.
        const auto sum = [&](int year, int fromAge, int toAge) {
            double total = 0;
            for (int age = fromAge; age <= toAge; ++age)
                total += residents[static_cast<size_t>(year - 1)][static_cast<size_t>(age)];
            return total;
        };
        // A residents-weighted average age. For example, two residents aged 30 and one aged 60
        // give (60 + 60 + 60) / 3 = 40.
        const auto meanAge = [&](int year) {
            double weighted = 0;
            for (int age = 0; age <= 95; ++age)
                weighted += age * residents[static_cast<size_t>(year - 1)][static_cast<size_t>(age)];
            return weighted / sum(year, 0, 95);
        };
        EXPECT_GE(sum(1, 0, 95), c.minResidentsYear1);
        EXPECT_LE(sum(1, 0, 95), c.maxResidentsYear1);
        EXPECT_GE(meanAge(20) - meanAge(1), c.minRiseOfMeanAge);

        // The children of the first households reach primary school (7-10) after kindergarten (3-6).
        int peakKindergarten = 1;
        int peakSchool = 1;
        // A peak moves only on a strictly greater sum, so the first year of a tie is kept. If
        // kindergarten peaks in year 4 and school in year 8, the check passes, while equal years
        // fail.
        for (int year = 2; year <= 20; ++year) {
            if (sum(year, 3, 6) > sum(peakKindergarten, 3, 6))
                peakKindergarten = year;
            if (sum(year, 7, 10) > sum(peakSchool, 7, 10))
                peakSchool = year;
        }
        EXPECT_LT(peakKindergarten, peakSchool);
    }
}

TEST_F(MasterDatabase, ResultTypesSplitFullyOverTheFourCostBearers)
{
    QStringList types;
    // SELECT * relies on the column order checked by the first test: Typ first, then the four
    // shares.
    QSqlQuery query = select(QStringLiteral("SELECT * FROM [Auswertung_Typen]"));
    while (query.next()) {
        const QString typ = query.value(0).toString();
        types << typ;
        double total = 0;
        for (int i = 1; i <= CostBearers.size(); ++i) {
            ASSERT_FALSE(query.value(i).isNull()) << typ.toStdString();
            EXPECT_GE(query.value(i).toDouble(), 0.0) << typ.toStdString();
            total += query.value(i).toDouble();
        }
        // The four shares must add up to 100, for example 50 + 30 + 20 + 0.
        EXPECT_NEAR(total, 100.0, 1e-9) << typ.toStdString();
    }
    QStringList expected = ResultTypes;
    types.sort();
    expected.sort();
    EXPECT_EQ(types, expected);
}

TEST_F(MasterDatabase, CatalogueListsCostBearersInColumnOrderAndTypesInStoredOrder)
{
    // Opens the same file a second time through the program's own read-only wrapper, next to the
    // fixture's connection.
    zuva::SqlDatabase db(BinDir + QStringLiteral("/ZUVA_Master.db"), zuva::SqlDatabase::Mode::ReadOnly);
    const zuva::ResultTypeCatalogue catalogue = zuva::ResultTypeCatalogue::read(db);
    // Exact list equality, so both the order and the count of entries count.
    EXPECT_EQ(catalogue.costBearers, CostBearers);
    EXPECT_EQ(catalogue.types, ResultTypes);
}

TEST_F(MasterDatabase, PresetsCoverEveryComboOfTheEditorWithOneDefaultEach)
{
    const QMap<QString, QString> types = zuvaColumnTypes();
    QSet<QString> comboColumns;
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        // A combo column is any ZUVA column whose type is not TEXT and that is not named in
        // ColumnsWithoutCombo.
        if (it.value() != QLatin1String("TEXT") && !ColumnsWithoutCombo.contains(it.key()))
            comboColumns.insert(it.key());
    }
    // Pins the size of the combo set. A new numeric ZUVA column must either get presets or be
    // listed in ColumnsWithoutCombo.
    ASSERT_EQ(comboColumns.size(), 102);

    struct Case
    {
        QString tabelle;
        QSet<QString> fields;
        int minPresets;
        int maxPresets;
    };
    // Bezugsjahr is exempt from combos but must have exactly one preset. The Bebauung fields are
    // listed by name.
    const std::vector<Case> cases = {
        {"ZUVA", comboColumns, 2, 5},
        {"ZUVA", {"Bezugsjahr"}, 1, 1},
        {"Bebauung", {"bbTyp", "bbBauklasse", "bbAnteil"}, 3, 10},
    };
    QSet<QString> allFields;
    for (const Case &c : cases) {
        for (const QString &field : c.fields) {
            SCOPED_TRACE((c.tabelle + "." + field).toStdString());
            allFields.insert(c.tabelle + "." + field);
            // One query per field returns the preset count, the sum of the Default flags, and the
            // counts of distinct descriptions and distinct values.
            QSqlQuery query = select(QStringLiteral("SELECT count(*), sum([Default]), count(DISTINCT [Beschreibung]), "
                                                    "count(DISTINCT [Wert]) FROM [FeldWerte] WHERE [Tabelle] = ? AND [Feld] = ?"),
                                     {c.tabelle, field});
            ASSERT_TRUE(query.next());
            const int presets = query.value(0).toInt();
            EXPECT_GE(presets, c.minPresets);
            EXPECT_LE(presets, c.maxPresets);
            // The sum of the flags is 1 only with exactly one flag set, given that flags are 0 or
            // 1. With no rows, the NULL sum reads as 0.
            EXPECT_EQ(query.value(1).toInt(), 1) << "exactly one default";
            // The combo finds a preset by its description and its value: both must be unambiguous.
            EXPECT_EQ(query.value(2).toInt(), presets) << "descriptions unique";
            EXPECT_EQ(query.value(3).toInt(), presets) << "values unique";
        }
    }

    // Every table and field pair in FeldWerte must be one of the fields above, so presets for any
    // other field fail.
    QSqlQuery stray = select(QStringLiteral("SELECT DISTINCT [Tabelle], [Feld] FROM [FeldWerte]"));
    while (stray.next()) {
        const QString key = stray.value(0).toString() + "." + stray.value(1).toString();
        EXPECT_TRUE(allFields.contains(key)) << "preset for a field without combo: " << key.toStdString();
    }
}

TEST_F(MasterDatabase, PresetValuesAreNumbersOfTheirColumnsType)
{
    const QMap<QString, QString> types = zuvaColumnTypes();
    const QSet<QString> classes = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    QSet<QString> offeredTypes;
    QSqlQuery query = select(QStringLiteral("SELECT [Tabelle], [Feld], [Wert] FROM [FeldWerte]"));
    int checked = 0;
    while (query.next()) {
        const QString tabelle = query.value(0).toString();
        const QString feld = query.value(1).toString();
        const QString wert = query.value(2).toString();
        SCOPED_TRACE((tabelle + "." + feld + " = " + wert).toStdString());
        ++checked;
        // The reference year preset must be a whole year from 2000 to 2100.
        if (tabelle == QLatin1String("ZUVA") && feld == QLatin1String("Bezugsjahr")) {
            ASSERT_TRUE(IntegerText.match(wert).hasMatch());
            EXPECT_GE(wert.toInt(), 2000);
            EXPECT_LE(wert.toInt(), 2100);
        } else if (tabelle == QLatin1String("ZUVA")) {
            // Any other ZUVA field must be a real column. Its preset must be digits only for
            // INTEGER columns and point decimals otherwise.
            ASSERT_TRUE(types.contains(feld));
            if (types.value(feld) == QLatin1String("INTEGER")) {
                EXPECT_TRUE(IntegerText.match(wert).hasMatch());
            } else {
                EXPECT_TRUE(DecimalText.match(wert).hasMatch());
            }
            bool ok = false;
            // The C locale parses with a point regardless of the system locale. The value must
            // also parse and be non-negative.
            EXPECT_GE(QLocale::c().toDouble(wert, &ok), 0.0);
            EXPECT_TRUE(ok);
        } else if (feld == QLatin1String("bbTyp")) {
            // Offered building types are collected so the final check can demand that every type
            // is offered.
            EXPECT_TRUE(BuildingTypes.contains(wert));
            offeredTypes.insert(wert);
        } else if (feld == QLatin1String("bbBauklasse")) {
            EXPECT_TRUE(classes.contains(wert));
        } else {
            // Every remaining field, which among the listed fields is bbAnteil, must be an integer
            // from 1 to 100.
            ASSERT_TRUE(IntegerText.match(wert).hasMatch());
            EXPECT_GT(wert.toInt(), 0);
            EXPECT_LE(wert.toInt(), 100);
        }
    }
    // The bound follows from at least two presets for each of the 102 combo columns, plus the
    // further presets.
    EXPECT_GT(checked, 102 * 2);
    EXPECT_EQ(offeredTypes, QSet<QString>(BuildingTypes.cbegin(), BuildingTypes.cend()));
}

TEST_F(MasterDatabase, SettlementPresetsCoverYearsOneToTwenty)
{
    struct Case
    {
        QString table;
        double minSum;
        double maxSum;
        double minShareInYearsOneToEight; // of the column's sum
        int minLastYearWithCompletions;
    };
    // With mobilisation, each type sums to exactly 100, with at least 80% in years 1 to 8. Without
    // it, the sum is 50 to 99.5 with completions into year 15 or later. The empty table holds only
    // zeros.
    const std::vector<Case> cases = {
        {"Besiedelung_mit_Mobilisierung", 100, 100, 0.8, 1},
        {"Besiedelung_ohne_Mobilisierung", 50, 99.5, 0.0, 15},
        {"Besiedelung_leer", 0, 0, 0.0, 0},
    };
    ASSERT_EQ(static_cast<qsizetype>(cases.size()), SettlementTables.size());
    for (const Case &c : cases) {
        for (const QString &typ : BuildingTypes) {
            SCOPED_TRACE((c.table + "." + typ).toStdString());
            // Reads one building-type column at a time, in year order.
            QSqlQuery query = select(QStringLiteral("SELECT [Jahr], %1 FROM %2 ORDER BY [Jahr]").arg(quoted(typ), quoted(c.table)));
            int expectedYear = 1;
            double total = 0;
            double early = 0;
            int lastYear = 0;
            while (query.next()) {
                ASSERT_EQ(query.value(0).toInt(), expectedYear);
                ASSERT_FALSE(query.value(1).isNull());
                const double percent = query.value(1).toDouble();
                EXPECT_GE(percent, 0.0);
                total += percent;
                if (expectedYear <= 8)
                    early += percent;
                // lastYear is the last year with a positive percent. It stays 0 for an all-zero
                // column, which only the empty table's minimum of 0 allows.
                if (percent > 0)
                    lastYear = expectedYear;
                ++expectedYear;
            }
            // The counter ends at 21 after years 1 to 20.
            EXPECT_EQ(expectedYear, 21);
            EXPECT_GE(total, c.minSum - 1e-9);
            EXPECT_LE(total, c.maxSum + 1e-9);
            // For example, with a total of 100 and a share of 0.8, years 1 to 8 must hold at least
            // 80.
            EXPECT_GE(early, c.minShareInYearsOneToEight * total - 1e-9);
            EXPECT_GE(lastYear, c.minLastYearWithCompletions);
        }
    }
}

TEST_F(MasterDatabase, ExampleDatasetNextToTheProgramsFitsTheReferenceData)
{
    // The example dataset is read from where the build copied it, next to the programs.
    const QString folder = BinDir + QStringLiteral("/example/");

    const Tsv zuva = readTsv(folder + QStringLiteral("ZUVA.tsv"));
    QStringList columns;
    for (const zuva::ColumnDef &column : zuva::zuvaColumns())
        columns << QString::fromUtf8(column.name);
    EXPECT_EQ(zuva.header, columns);
    // The example holds exactly one ZUVA row, and it has a cell for every column.
    ASSERT_EQ(zuva.rows.size(), 1u);
    ASSERT_EQ(zuva.rows[0].size(), columns.size());
    const QMap<QString, QString> types = zuvaColumnTypes();
    QMap<QString, QString> value;
    // Keys each cell by its column name so that checks can address columns by name.
    for (qsizetype i = 0; i < columns.size(); ++i)
        value.insert(columns[i], zuva.rows[0][i]);
    for (const QString &column : columns) {
        SCOPED_TRACE(column.toStdString());
        if (column == QLatin1String("Bezugsjahr")) {
            EXPECT_TRUE(value[column].isEmpty()) << "the calculation writes it";
        } else if (types.value(column) == QLatin1String("INTEGER")) {
            EXPECT_TRUE(IntegerText.match(value[column]).hasMatch()) << value[column].toStdString();
        } else if (types.value(column) == QLatin1String("DOUBLE")) {
            EXPECT_TRUE(DecimalText.match(value[column]).hasMatch()) << value[column].toStdString();
        } else {
            // Text columns must hold more than whitespace.
            EXPECT_FALSE(value[column].trimmed().isEmpty());
        }
    }
    // The municipality number must exist in PG, and the stored name must match the example's name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT [PG_Name] FROM [PG] WHERE [ID] = ?"), {value["PG"].toLongLong()}).toString(),
              value["PG_Name"]);
    // Net building land equals gross land minus green and traffic areas. For example, 10000 − 1500
    // − 2000 = 6500.
    EXPECT_EQ(value["bgFlBaulandNetto"].toLongLong(), value["bgFlBaulandBrutto"].toLongLong()
                                                          - value["bgFlGrünflächen"].toLongLong()
                                                          - value["bgFlVerkehrsflächen"].toLongLong());
    EXPECT_GT(value["bgFlBaulandNetto"].toLongLong(), 0);

    const Tsv mix = readTsv(folder + QStringLiteral("Bebauung.tsv"));
    EXPECT_EQ(mix.header, (QStringList{"bbTyp", "bbBauklasse", "bbAnteil"}));
    EXPECT_GE(mix.rows.size(), 3u);
    int shares = 0;
    QSet<QString> mixTypes;
    for (const QStringList &row : mix.rows) {
        ASSERT_EQ(row.size(), 3);
        EXPECT_TRUE(BuildingTypes.contains(row[0])) << row[0].toStdString();
        // The housing-unit forecast keeps one running total per type: a type in two rows would count twice.
        EXPECT_FALSE(mixTypes.contains(row[0])) << row[0].toStdString();
        mixTypes.insert(row[0]);
        // Each class must be exactly one preset value of bbBauklasse.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM [FeldWerte] WHERE [Tabelle] = 'Bebauung' "
                                        "AND [Feld] = 'bbBauklasse' AND [Wert] = ?"),
                         {row[1]})
                      .toInt(),
                  1)
            << row[1].toStdString();
        ASSERT_TRUE(IntegerText.match(row[2]).hasMatch());
        // Shares are integer percents. Their sum must be from 1 to 100.
        shares += row[2].toInt();
    }
    EXPECT_GT(shares, 0);
    EXPECT_LE(shares, 100);

    const Tsv sonderausgaben = readTsv(folder + QStringLiteral("Sonderausgaben.tsv"));
    EXPECT_EQ(sonderausgaben.header, (QStringList{"Jahr", "Typ", "Bezeichnung", "Kostenträger", "Ausgabe"}));
    EXPECT_GE(sonderausgaben.rows.size(), 1u);
    for (const QStringList &row : sonderausgaben.rows) {
        ASSERT_EQ(row.size(), 5);
        // toInt() gives 0 for non-numeric text, so such a year also fails the range.
        EXPECT_GE(row[0].toInt(), 1);
        EXPECT_LE(row[0].toInt(), 20);
        // The Typ must name exactly one result type in Auswertung_Typen.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM [Auswertung_Typen] WHERE [Typ] = ?"), {row[1]}).toInt(), 1)
            << row[1].toStdString();
        EXPECT_FALSE(row[2].trimmed().isEmpty());
        EXPECT_TRUE(CostBearers.contains(row[3])) << row[3].toStdString();
        EXPECT_TRUE(DecimalText.match(row[4]).hasMatch()) << row[4].toStdString();
        EXPECT_GT(row[4].toDouble(), 0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// The builder on broken data

struct BuilderRun
{
    // Stays -1 when the builder crashed or did not exit normally, so it can never pass as 0 or 1.
    int exitCode = -1;
    QString errors;
};

BuilderRun runBuilder(const QString &dataFolder, const QString &output)
{
    QProcess process;
    // The builder takes the data folder first and the output database path second.
    process.start(BuilderExe, {dataFolder, output});
    // -1 waits without a timeout.
    EXPECT_TRUE(process.waitForFinished(-1)) << process.errorString().toStdString();
    // The exit code means something only after a normal exit. Standard error is read after the
    // process has finished, so all of its output is present.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Copies data/master into <folder>/master.
QString copyMasterData(const QString &folder)
{
    // Copies only the files, not subfolders. QFile::copy does not overwrite, so each caller passes
    // a fresh folder.
    const QDir source(SourceDir + QStringLiteral("/data/master"));
    const QString target = folder + QStringLiteral("/master");
    EXPECT_TRUE(QDir().mkpath(target));
    for (const QString &name : source.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(source.filePath(name), target + "/" + name)) << name.toStdString();
    return target;
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Drops the empty string after the final newline. writeLines adds that newline back, so
    // lines[i] stays file line i + 1.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    // Truncate stops a shortened file from keeping the old tail.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

class MasterBuilderFailure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(m_dir.isValid());
    }

    // A fresh temporary folder for each test, removed with the fixture. SetUp asserts that it was
    // created.
    QTemporaryDir m_dir;
};

TEST_F(MasterBuilderFailure, BrokenDataGivesAnErrorNamingTheSpotAndNoDatabase)
{
    struct Case
    {
        const char *what;
        QString file;
        // When empty, the file is removed. Otherwise it edits the lines, where lines[0] is the
        // header and lines[n] is file line n + 1.
        std::function<void(QStringList &)> breakLines; // empty: the file is removed
        QString expectedInMessage;
    };
    const std::vector<Case> cases = {
        {"a value missing in line 3", "PG.tsv", [](QStringList &lines) { lines[2] = lines[2].section('\t', 0, -2); },
         "PG.tsv:3:"},
        {"an extra value in line 4", "Besiedelung_leer.tsv", [](QStringList &lines) { lines[3] += "\t0"; },
         "Besiedelung_leer.tsv:4:"},
        {"an unknown column", "Besiedelung_leer.tsv",
         [](QStringList &lines) { lines[0].replace("GWB", "Geschosswohnbau"); }, "Unbekannte Spalte „Geschosswohnbau“"},
        {"a decimal comma", "FA_Ertragsanteile.tsv",
         [](QStringList &lines) {
             QStringList cells = lines[1].split('\t');
             cells[5] = "1000,5";
             lines[1] = cells.join('\t');
         },
         "FA_Ertragsanteile.tsv:2:"},
        {"a second row of one municipality", "Umlage_QVKAS.tsv", [](QStringList &lines) { lines.append(lines[1]); },
         "Umlage_QVKAS.tsv:"},
        {"a default flag of 2", "FeldWerte.tsv",
         [](QStringList &lines) { lines[1] = lines[1].section('\t', 0, -2) + "\t2"; }, "FeldWerte.tsv:2:"},
        {"a table without its file", "Besiedelung_leer.tsv", nullptr, "Besiedelung_leer.tsv"},
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, since the copy would not overwrite files from an earlier
        // case.
        const QString caseFolder = m_dir.filePath(QStringLiteral("case%1").arg(i));
        const QString data = copyMasterData(caseFolder);
        const QString path = data + "/" + c.file;
        if (c.breakLines) {
            QStringList lines = readLines(path);
            c.breakLines(lines);
            writeLines(path, lines);
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        const QString outputFolder = caseFolder + QStringLiteral("/out");
        const QString output = outputFolder + QStringLiteral("/ZUVA_Master.db");

        const BuilderRun run = runBuilder(data, output);

        // Exit code 1 marks a data error, as distinct from success (0) and a crash (-1).
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(c.expectedInMessage)) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
        // Lists only files. A folder that was never created also lists as empty, so this passes
        // whether or not the builder made it.
        EXPECT_EQ(QDir(outputFolder).entryList(QDir::Files), QStringList()) << "no temporary file left behind";
    }
}

TEST_F(MasterBuilderFailure, FailedRebuildKeepsThePreviousDatabase)
{
    const QString data = copyMasterData(m_dir.path());
    const QString output = m_dir.filePath(QStringLiteral("out/ZUVA_Master.db"));

    // The first build must succeed so that there is a previous database to keep.
    ASSERT_EQ(runBuilder(data, output).exitCode, 0);
    QFile built(output);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray before = built.readAll();
    built.close();
    // Every SQLite database file starts with this header string.
    EXPECT_TRUE(before.startsWith("SQLite format 3"));

    QStringList lines = readLines(data + QStringLiteral("/BvB.tsv"));
    lines[10] = lines[10].section('\t', 0, 5);
    writeLines(data + QStringLiteral("/BvB.tsv"), lines);
    const BuilderRun run = runBuilder(data, output);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("BvB.tsv:11:"))) << run.errors.toStdString();
    // Reopening reads whatever file now sits at the path. Equal bytes show that the failed run
    // left the earlier database untouched.
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(built.readAll(), before);
    // After the failed run, only the database remains in the output folder, with no temporary or
    // journal file.
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList{"ZUVA_Master.db"});
}

} // namespace
