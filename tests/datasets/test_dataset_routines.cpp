/*
 * Tests the dataset routines (duplicate, delete, create, settlement preset load, row copy and
 * municipality lookup) against a user database and a master database that RoutineTestDatabases
 * sets up for each test. Most tests fill the user database, call one routine and compare table
 * contents before and after. The failure tests place an SQLite trigger that aborts one insert or
 * delete partway through, then check that nothing of the half-done work remains and that the
 * connection still works. A global gtest environment creates the QCoreApplication once, before any
 * test opens a database.
 */
#include "DatasetRoutines.h"
#include "RoutineTestDatabases.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Gives googletest a readable, quoted form of a QString for its failure messages, in place of a
// dump of raw bytes.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A null QVariant prints as NULL, so a failure message can tell a missing value apart from an
// empty string.
void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << (value.isNull() ? std::string("NULL") : value.toString().toStdString());
}

namespace zuva {
namespace {

// The SQL driver plugins load only with an application object.
class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // These are static because QCoreApplication keeps referring to argc and argv for as long
        // as it lives, and a local array would be gone after SetUp returns.
        static int argc = 1;
        static char name[] = "test_dataset_routines";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The application is destroyed only after the last test, so every test runs with the driver
    // plugins loaded.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};
// Registration runs during static initialisation, before main starts the tests. googletest takes
// ownership of the environment; the pointer is kept only to make that call.
[[maybe_unused]] const auto *const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

using namespace DatasetRoutines;

// The six tables whose rows belong to one dataset through its ZUVA column. The delete tests walk
// all six.
const QStringList ChildTables = {QStringLiteral("Bebauung"), QStringLiteral("Besiedelung"), QStringLiteral("Sonderausgaben"),
                                 QStringLiteral("Auswertung"), QStringLiteral("bBvB"), QStringLiteral("bWvB")};

// The parameter string itself becomes the test name, so every value passed with this function has
// to be a valid googletest name (letters, digits and underscores).
std::string paramName(const ::testing::TestParamInfo<const char *> &caseInfo)
{
    return caseInfo.param;
}

// Runs call and returns the ZuvaError message, or an empty string if nothing was thrown. Any other
// exception propagates. Because an empty result contains no expected text, a routine that fails to
// throw also fails the find() checks that follow.
template <typename Call>
std::string errorOf(Call call)
{
    try {
        call();
    } catch (const ZuvaError &error) {
        return error.what();
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Duplicate

struct DuplicateCase
{
    const char *name;
    // A QVariant rather than a QString, so a case can store a NULL description in place of an
    // empty one.
    QVariant description;
    QString expectedDescription;
    // Number of Bebauung rows given to the source dataset.
    int buildingRows;
    // true fills the source through addChildRows, which also adds 20 Besiedelung rows and 2 rows
    // to each of the other four tables. false inserts only the plain Bebauung rows.
    bool withSettlement;
};

// Prints only the case name, so a failure message stays short.
void PrintTo(const DuplicateCase &c, std::ostream *out)
{
    *out << c.name;
}

class DuplicateTest : public ::testing::TestWithParam<DuplicateCase>
{
protected:
    RoutineTestDatabases db;
};

TEST_P(DuplicateTest, CopiesRowAndBuildingMixAndSettlementOnly)
{
    const DuplicateCase &c = GetParam();
    // A neighbour dataset that already has child rows, made before the source, so the test can
    // show that only the source's rows are copied.
    const qint64 other = db.addDataset(QStringLiteral("Nachbar"));
    db.addChildRows(other, 1);
    const qint64 source = db.addDataset(c.description);
    if (c.withSettlement)
        db.addChildRows(source, c.buildingRows);
    else
        for (int i = 0; i < c.buildingRows; ++i)
            db.user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbAnteil]) VALUES (?, 'RHg', ?)"),
                           {source, 10 * (i + 1)});

    // Saved several times long ago: the copy is a new dataset, saved once, now.
    db.user().exec(QStringLiteral("UPDATE [ZUVA] SET [Version] = 7, [Geändert] = '2020-01-01T00:00:00Z' WHERE [ID] = ?"),
                   {source});
    // Lower bound for the copy's Geändert. The one-second slack keeps the check from failing when
    // the stored text drops fractions of a second.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    const qint64 copy = duplicateDataset(db.user(), source);

    // The copy gets a fresh, larger key rather than reusing the source's.
    EXPECT_GT(copy, source);
    const QVariantMap copied = db.datasetRow(copy);
    const QDateTime changed = QDateTime::fromString(copied.value(QStringLiteral("Geändert")).toString(), Qt::ISODate);
    EXPECT_TRUE(changed >= before && changed <= QDateTime::currentDateTimeUtc()) << changed.toString().toStdString();
    // The expected row is the source row with only three columns replaced. Every other column of
    // ZUVA has to come across unchanged.
    QVariantMap expected = db.datasetRow(source);
    // The prefix is added even to an empty or NULL description: both give "Kopie von ".
    expected[QStringLiteral("Beschreibung")] = c.expectedDescription;
    expected[QStringLiteral("Version")] = 1;
    expected[QStringLiteral("Geändert")] = copied.value(QStringLiteral("Geändert"));
    EXPECT_EQ(copied, expected);

    for (const QString &table : {QStringLiteral("Bebauung"), QStringLiteral("Besiedelung")}) {
        SCOPED_TRACE(table.toStdString());
        // childRows compares the content columns, so equal content is checked here and distinct
        // keys are checked separately below.
        EXPECT_EQ(db.childRows(table, copy), db.childRows(table, source));
        // The copies get keys of their own; the source keeps its rows.
        EXPECT_EQ(db.user().scalar(QStringLiteral("SELECT count(*) FROM %1 a JOIN %1 b ON a.[ID] = b.[ID] "
                                                  "WHERE a.[ZUVA] = ? AND b.[ZUVA] = ?")
                                       .arg(SqlDatabase::ident(table)),
                                   {copy, source})
                      .toInt(),
                  0);
    }
    // Only Bebauung and Besiedelung are copied. For the "described_with_mix" case the copy has 3
    // building rows and 20 settlement rows.
    EXPECT_EQ(db.rowCount(QStringLiteral("Bebauung"), copy), c.buildingRows);
    EXPECT_EQ(db.rowCount(QStringLiteral("Besiedelung"), copy), c.withSettlement ? 20 : 0);
    for (const QString &table : {QStringLiteral("Sonderausgaben"), QStringLiteral("Auswertung"), QStringLiteral("bBvB"),
                                 QStringLiteral("bWvB")}) {
        // Sonderausgaben, Auswertung, bBvB and bWvB are never copied, and the source's own 2 rows
        // in each table remain.
        EXPECT_EQ(db.rowCount(table, copy), 0) << table.toStdString();
        EXPECT_EQ(db.rowCount(table, source), c.withSettlement ? 2 : 0) << table.toStdString();
    }
    // The neighbour is untouched.
    EXPECT_EQ(db.rowCount(QStringLiteral("Bebauung"), other), 1);
    // The neighbour's 20 settlement rows show that the copy did not take settlement rows from
    // other datasets.
    EXPECT_EQ(db.rowCount(QStringLiteral("Besiedelung"), other), 20);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateTest,
    ::testing::Values(
        DuplicateCase{"described_with_mix", QStringLiteral("Baugebiet Nord"), QStringLiteral("Kopie von Baugebiet Nord"), 3, true},
        DuplicateCase{"without_building_mix", QStringLiteral("Süd"), QStringLiteral("Kopie von Süd"), 0, true},
        DuplicateCase{"empty_description", QStringLiteral(""), QStringLiteral("Kopie von "), 1, true},
        DuplicateCase{"missing_description", QVariant(), QStringLiteral("Kopie von "), 2, true},
        DuplicateCase{"quote_in_description", QStringLiteral("Feld 'Am Bach'; --"),
                      QStringLiteral("Kopie von Feld 'Am Bach'; --"), 1, true},
        DuplicateCase{"without_any_child_rows", QStringLiteral("leer"), QStringLiteral("Kopie von leer"), 0, false}),
    [](const ::testing::TestParamInfo<DuplicateCase> &caseInfo) { return std::string(caseInfo.param.name); });

// The ZUVA and Bebauung tables here are made with a column order of their own and with extra
// columns. The copy has to carry every column across by name, not by position.
TEST(Duplicate, MatchesColumnsByNameInATableOfAnotherTool)
{
    // Another program made ZUVA with its own column order and a column ZUVA does not know.
    RoutineTestDatabases db(RoutineTestDatabases::allPresets(),
                            {QStringLiteral("CREATE TABLE [ZUVA] ([Notiz] TEXT, [Beschreibung] TEXT, [ID] INTEGER PRIMARY "
                                            "KEY AUTOINCREMENT, [PG_Name] TEXT, [PG] INTEGER)"),
                             QStringLiteral("CREATE TABLE [Bebauung] ([bbAnteil] INTEGER, [ZUVA] INTEGER, [bbTyp] TEXT, "
                                            "[ID] INTEGER PRIMARY KEY AUTOINCREMENT, [bbBauklasse] TEXT)")});
    // lastInsertId gives the AUTOINCREMENT key of the row just inserted.
    const qint64 source = db.user()
                              .exec(QStringLiteral("INSERT INTO [ZUVA] ([Notiz], [Beschreibung], [PG_Name], [PG]) "
                                                   "VALUES ('prüfen', 'Ost', 'Graz', 60101)"))
                              .lastInsertId()
                              .toLongLong();
    db.user().exec(QStringLiteral("INSERT INTO [Bebauung] ([bbAnteil], [ZUVA], [bbTyp], [bbBauklasse]) VALUES (70, ?, 'GWB', 'IV')"),
                   {source});

    const qint64 copy = duplicateDataset(db.user(), source);

    const QVariantMap row = db.datasetRow(copy);
    EXPECT_EQ(row.value(QStringLiteral("Notiz")).toString(), QStringLiteral("prüfen"));
    EXPECT_EQ(row.value(QStringLiteral("Beschreibung")).toString(), QStringLiteral("Kopie von Ost"));
    EXPECT_EQ(row.value(QStringLiteral("PG_Name")).toString(), QStringLiteral("Graz"));
    EXPECT_EQ(row.value(QStringLiteral("PG")).toLongLong(), 60101);
    // childRows leaves out ID and ZUVA and lists the remaining columns in this table's own order:
    // bbAnteil, bbTyp, bbBauklasse.
    EXPECT_EQ(db.childRows(QStringLiteral("Bebauung"), copy),
              (std::vector<QVariantList>{{70, QStringLiteral("GWB"), QStringLiteral("IV")}}));
}

TEST(Duplicate, MissingSourceGivesGermanErrorAndStoresNothing)
{
    RoutineTestDatabases db;
    const qint64 kept = db.addDataset(QStringLiteral("A"));

    // kept + 41 is a key that no dataset has, since only one dataset exists.
    const std::string message = errorOf([&] { duplicateDataset(db.user(), kept + 41); });

    EXPECT_NE(message.find("nicht gefunden"), std::string::npos) << message;
    EXPECT_NE(message.find(std::to_string(kept + 41)), std::string::npos) << message;
    // The failed duplicate must not leave a new ZUVA row behind.
    EXPECT_EQ(db.rowCount(QStringLiteral("ZUVA")), 1);
}

class DuplicateFailureTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(DuplicateFailureTest, FailingChildCopyLeavesNoHalfCopy)
{
    RoutineTestDatabases db;
    const qint64 source = db.addDataset(QStringLiteral("A"));
    db.addChildRows(source, 2);
    // The database refuses the copied rows of one child table, after the dataset row and
    // (for Besiedelung) the building mix went in.
    const QString table = QString::fromLatin1(GetParam());
    // The WHEN clause lets rows of the source itself pass and refuses only the rows written for
    // the copy, so the abort comes after the copy's dataset row has been written.
    db.user().exec(QStringLiteral("CREATE TRIGGER [refuse_copy] BEFORE INSERT ON %1 WHEN NEW.[ZUVA] <> %2 "
                                  "BEGIN SELECT RAISE(ABORT, 'Kopie verweigert'); END")
                       .arg(SqlDatabase::ident(table))
                       .arg(source));

    const std::string message = errorOf([&] { duplicateDataset(db.user(), source); });

    EXPECT_NE(message.find("Kopie verweigert"), std::string::npos) << message;
    // The counts match the state before the call: the copy's dataset row and any child rows
    // already copied were all undone together.
    EXPECT_EQ(db.rowCount(QStringLiteral("ZUVA")), 1);
    EXPECT_EQ(db.rowCount(QStringLiteral("Bebauung")), 2);
    EXPECT_EQ(db.rowCount(QStringLiteral("Besiedelung")), 20);
    // The connection is usable again afterwards.
    db.user().exec(QStringLiteral("DROP TRIGGER [refuse_copy]"));
    // A second duplicate succeeds once the trigger is gone, which shows that the failed attempt
    // left no open transaction on the connection.
    EXPECT_GT(duplicateDataset(db.user(), source), source);
}

INSTANTIATE_TEST_SUITE_P(Tables, DuplicateFailureTest, ::testing::Values("Bebauung", "Besiedelung"), paramName);

// ---------------------------------------------------------------------------------------------
// Delete

TEST(Delete, RemovesDatasetWithEveryChildRowAndNothingElse)
{
    RoutineTestDatabases db;
    const qint64 doomed = db.addDataset(QStringLiteral("weg"));
    const qint64 kept = db.addDataset(QStringLiteral("bleibt"));
    db.addChildRows(doomed, 3);
    db.addChildRows(kept, 1);
    // gBvB is keyed by municipality (PG), not by dataset, so deleting a dataset must leave this
    // row alone.
    db.user().exec(QStringLiteral("INSERT INTO [gBvB] ([PG], [Alter], [Jahr], [Bewohner]) VALUES (60101, 0, 1, 10)"));

    deleteDataset(db.user(), doomed);

    EXPECT_TRUE(db.datasetRow(doomed).isEmpty());
    EXPECT_FALSE(db.datasetRow(kept).isEmpty());
    for (const QString &table : ChildTables) {
        EXPECT_EQ(db.rowCount(table, doomed), 0) << table.toStdString();
        // The other dataset keeps rows in all six tables, so the delete is limited to its own ZUVA
        // value.
        EXPECT_GT(db.rowCount(table, kept), 0) << table.toStdString();
    }
    // The municipality's population belongs to no dataset.
    EXPECT_EQ(db.rowCount(QStringLiteral("gBvB")), 1);
}

// With a plain SQLite rowid, deleting the largest key would let the next insert take that key
// again. The test requires that a deleted dataset's id is never handed out again, for both
// duplicate and create.
TEST(Delete, IdsOfDeletedDatasetsAreNeverGivenAgain)
{
    RoutineTestDatabases db;
    const qint64 first = db.addDataset(QStringLiteral("A"));
    const qint64 last = duplicateDataset(db.user(), first);
    deleteDataset(db.user(), last);

    const qint64 copy = duplicateDataset(db.user(), first);
    const qint64 created = createDataset(db.user(), db.master(), 60101);

    EXPECT_GT(copy, last);
    EXPECT_GT(created, copy);
}

TEST(Delete, RefusedDeleteKeepsTheChildRows)
{
    RoutineTestDatabases db;
    const qint64 id = db.addDataset(QStringLiteral("A"));
    db.addChildRows(id, 2);
    // The trigger refuses the delete of the dataset row itself. Whatever order the routine deletes
    // in, the child rows have to survive the refusal.
    db.user().exec(QStringLiteral("CREATE TRIGGER [keep] BEFORE DELETE ON [ZUVA] BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));

    EXPECT_THROW(deleteDataset(db.user(), id), ZuvaError);

    for (const QString &table : ChildTables)
        EXPECT_GT(db.rowCount(table, id), 0) << table.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Settlement presets

class PresetTest : public ::testing::TestWithParam<const char *>
{
protected:
    RoutineTestDatabases db;
};

TEST_P(PresetTest, ReplacesSettlementByThePresetInYearOrder)
{
    const QString preset = QString::fromLatin1(GetParam());
    const qint64 id = db.addDataset(QStringLiteral("A"));
    const qint64 other = db.addDataset(QStringLiteral("B"));
    db.addChildRows(id, 1);
    db.addChildRows(other, 1);
    const auto otherBefore = db.childRows(QStringLiteral("Besiedelung"), other);

    // Loading twice shows that the old rows are replaced rather than added to.
    LadeBesiedelungsvorgabe(db.user(), db.master(), id, preset);
    const auto firstLoad = db.childRows(QStringLiteral("Besiedelung"), id);
    // The highest settlement key after the first load. Every row of the second load has to lie
    // above it, which shows the rows were deleted and inserted again rather than updated in place.
    const int firstMaxId = db.user().scalar(QStringLiteral("SELECT max([ID]) FROM [Besiedelung]")).toInt();
    LadeBesiedelungsvorgabe(db.user(), db.master(), id, preset);

    // Only the preset's years remain, whatever the dataset had before; a second load gives the
    // same rows under new keys.
    EXPECT_EQ(firstLoad, db.presetRows(preset));
    EXPECT_EQ(db.childRows(QStringLiteral("Besiedelung"), id), firstLoad);
    EXPECT_GT(db.user().scalar(QStringLiteral("SELECT min([ID]) FROM [Besiedelung] WHERE [ZUVA] = ?"), {id}).toInt(),
              firstMaxId);
    EXPECT_EQ(db.childRows(QStringLiteral("Besiedelung"), other), otherBefore);
    // Only Besiedelung changes; the dataset's building rows stay.
    EXPECT_EQ(db.rowCount(QStringLiteral("Bebauung"), id), 1);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetTest, ::testing::Values("mit_Mobilisierung", "ohne_Mobilisierung", "leer"),
                         paramName);

TEST(Preset, MissingPresetTableKeepsTheOldRows)
{
    // This database has only the two named presets, so ohne_Mobilisierung does not exist in it.
    RoutineTestDatabases db({QStringLiteral("mit_Mobilisierung"), QStringLiteral("leer")});
    const qint64 id = db.addDataset(QStringLiteral("A"));
    db.addChildRows(id, 1);
    const auto before = db.childRows(QStringLiteral("Besiedelung"), id);

    // A name holding brackets and a second statement, and an empty name, both have to count as
    // missing presets. Besiedelung still exists afterwards, with the old rows.
    for (const char *preset : {"ohne_Mobilisierung", "leer]; DROP TABLE [Besiedelung", ""}) {
        SCOPED_TRACE(preset);
        const std::string message = errorOf([&] {
            LadeBesiedelungsvorgabe(db.user(), db.master(), id, QString::fromLatin1(preset));
        });
        EXPECT_NE(message.find("Besiedelungsvorgabe"), std::string::npos) << message;
        EXPECT_EQ(db.childRows(QStringLiteral("Besiedelung"), id), before);
    }
}

TEST(Preset, FailureInTheMiddleOfTheCopyKeepsTheOldRows)
{
    RoutineTestDatabases db;
    const qint64 id = db.addDataset(QStringLiteral("A"));
    db.addChildRows(id, 1);
    const auto before = db.childRows(QStringLiteral("Besiedelung"), id);
    // The third year of the preset is refused after the old rows were deleted and two new ones stored.
    db.user().exec(QStringLiteral("CREATE TRIGGER [refuse] BEFORE INSERT ON [Besiedelung] WHEN NEW.[Jahr] = 3 "
                                  "BEGIN SELECT RAISE(ABORT, 'Jahr 3 verweigert'); END"));

    // The preset "leer" has at least three years, so the trigger fires during the copy, after the
    // delete and two inserts. All of that has to be undone.
    EXPECT_THROW(LadeBesiedelungsvorgabe(db.user(), db.master(), id, QStringLiteral("leer")), ZuvaError);

    EXPECT_EQ(db.childRows(QStringLiteral("Besiedelung"), id), before);
}

// ---------------------------------------------------------------------------------------------
// Row copy

TEST(KopiereDatensaetze, GivesEveryRowTheNewOwnerAndAKeyOfItsOwn)
{
    RoutineTestDatabases db;
    const qint64 owner = db.addDataset(QStringLiteral("Ziel"));
    // The source rows claim another owner and keys that already exist; neither is copied. The
    // source has no bbBauklasse, which keeps the column's default.
    QSqlQuery source = db.user().exec(
        QStringLiteral("SELECT 1 AS [ID], 999 AS [ZUVA], 'EFHk' AS [bbTyp], 40 AS [bbAnteil], 'x' AS [Fremd] "
                       "UNION ALL SELECT 2, 998, 'RHg', 60, 'y'"));
    // Takes key 1, the same key that the first source row claims, so copying that key would
    // collide.
    db.user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ID], [ZUVA], [bbTyp]) VALUES (1, ?, 'GWB')"), {owner});

    // Returns the number of rows stored. The owner column is set to owner on each row whatever the
    // source says, and the unknown column Fremd is dropped without an error.
    const int copied = KopiereDatensaetze(source, db.user(), QStringLiteral("Bebauung"), owner, QStringLiteral("ZUVA"));

    EXPECT_EQ(copied, 2);
    // The existing row comes first with bbAnteil at its default 0, then the two copied rows in
    // source order.
    EXPECT_EQ(db.childRows(QStringLiteral("Bebauung"), owner),
              (std::vector<QVariantList>{{QStringLiteral("GWB"), QVariant(), 0},
                                         {QStringLiteral("EFHk"), QVariant(), 40},
                                         {QStringLiteral("RHg"), QVariant(), 60}}));
    EXPECT_EQ(db.rowCount(QStringLiteral("Bebauung"), 999), 0);
}

TEST(KopiereDatensaetze, EmptySourceCopiesNothingWithoutError)
{
    RoutineTestDatabases db;
    QSqlQuery source = db.user().exec(QStringLiteral("SELECT * FROM [Besiedelung] WHERE [ZUVA] = -1"));

    // An empty result set returns 0 and does not throw.
    EXPECT_EQ(KopiereDatensaetze(source, db.user(), QStringLiteral("Besiedelung"), 5, QStringLiteral("ZUVA")), 0);
    EXPECT_EQ(db.rowCount(QStringLiteral("Besiedelung")), 0);
}

TEST(KopiereDatensaetze, UnknownTargetOrOwnerColumnIsNamedInTheError)
{
    RoutineTestDatabases db;
    const struct
    {
        const char *table;
        const char *owner;
        const char *named;
    } cases[] = {{"Gibtsnicht", "ZUVA", "Gibtsnicht"}, {"Besiedelung", "Datensatz", "Datensatz"}};
    for (const auto &c : cases) {
        QSqlQuery source = db.user().exec(QStringLiteral("SELECT 1 AS [Jahr]"));
        const std::string message = errorOf([&] {
            KopiereDatensaetze(source, db.user(), QString::fromLatin1(c.table), 5, QString::fromLatin1(c.owner));
        });
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
    // Neither failed call stored a row.
    EXPECT_EQ(db.rowCount(QStringLiteral("Besiedelung")), 0);
}

// ---------------------------------------------------------------------------------------------
// Municipality name

TEST(SetzeGemeindeName, LooksUpWholeNumbersOnly)
{
    RoutineTestDatabases db;
    const struct
    {
        const char *text;
        QVariant expected;
    } cases[] = {
        {"60101", QStringLiteral("Graz")},
        {" 31002 ", QStringLiteral("O'Brien")},
        {"99999", QVariant()},
        {"", QVariant()},
        {"   ", QVariant()},
        {"Graz", QVariant()},
        {"60101x", QVariant()},
        {"1 OR 1=1", QVariant()},
        {"60101; DROP TABLE PG", QVariant()},
        {"0 UNION SELECT 'x'", QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant name = SetzeGemeindeName(db.master(), QString::fromLatin1(c.text));
        // Both checks are needed, because a NULL QVariant and an empty string give the same
        // toString() result.
        EXPECT_EQ(name.isNull(), c.expected.isNull());
        EXPECT_EQ(name.toString(), c.expected.toString());
    }
    // The PG table still exists after the lookups with statement text in them.
    EXPECT_TRUE(db.master().hasTable(QStringLiteral("PG")));
}

// ---------------------------------------------------------------------------------------------
// New dataset

TEST(CreateDataset, StoresMunicipalityEmptyDescriptionAndStandardSettlement)
{
    RoutineTestDatabases db;
    const struct
    {
        qint64 pg;
        QVariant name;
    } cases[] = {{RoutineTestDatabases::idOf("Bad Ischl"), QStringLiteral("Bad Ischl")}, {4711, QVariant()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pg);
        const qint64 id = createDataset(db.user(), db.master(), c.pg);
        const QVariantMap row = db.datasetRow(id);
        EXPECT_EQ(row.value(QStringLiteral("PG")).toLongLong(), c.pg);
        EXPECT_EQ(row.value(QStringLiteral("PG_Name")).isNull(), c.name.isNull());
        EXPECT_EQ(row.value(QStringLiteral("PG_Name")).toString(), c.name.toString());
        // The description is stored as an empty string, not as NULL.
        EXPECT_FALSE(row.value(QStringLiteral("Beschreibung")).isNull());
        EXPECT_EQ(row.value(QStringLiteral("Beschreibung")).toString(), QString());
        EXPECT_EQ(row.value(QStringLiteral("Version")).toLongLong(), 1);
        EXPECT_TRUE(QDateTime::fromString(row.value(QStringLiteral("Geändert")).toString(), Qt::ISODate).isValid());
        // A new dataset starts with the rows of the mit_Mobilisierung preset.
        EXPECT_EQ(db.childRows(QStringLiteral("Besiedelung"), id), db.presetRows(QStringLiteral("mit_Mobilisierung")));
    }
}

TEST(CreateDataset, MissingStandardPresetStoresNothing)
{
    RoutineTestDatabases db({QStringLiteral("ohne_Mobilisierung"), QStringLiteral("leer")});

    const std::string message = errorOf([&] { createDataset(db.user(), db.master(), 60101); });

    // The error names the missing preset, and neither the dataset row nor any settlement row is
    // left behind.
    EXPECT_NE(message.find("mit_Mobilisierung"), std::string::npos) << message;
    EXPECT_EQ(db.rowCount(QStringLiteral("ZUVA")), 0);
    EXPECT_EQ(db.rowCount(QStringLiteral("Besiedelung")), 0);
}

} // namespace
} // namespace zuva
