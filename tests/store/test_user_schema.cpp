/*
 * Tests how ZuvaStore builds and upgrades the user database. A fresh database must have every
 * table, view and index from UserTables, must use WAL journaling with foreign keys on, and must
 * default numeric columns to zero. The fixture writes a user database the way another tool would,
 * before the store is first used, so that opening the store upgrades it. The tests then check the
 * reported changes, that existing data survives, that the datasets still calculate and that a
 * second opening changes nothing.
 */
#include "CalculationService.h"
#include "SqlMasterData.h"
#include "StoreFixture.h"
#include "UserTables.h"

#include <QSqlQuery>

namespace zuva::test {
namespace {

class UserSchemaTest : public StoreFixture
{
protected:
    // A user database as an older version or another tool made it: the tables and columns only,
    // without defaults, indexes or views, and ZUVA without the columns in `missing`.
    void createForeignUserDatabase(const QStringList &missing)
    {
        // The file is written at the user file path before store() is first called, so the store
        // opens it instead of creating a new one.
        SqlDatabase user(path(ZuvaStore::UserFileName), SqlDatabase::Mode::ReadWrite);
        QStringList columns = {QStringLiteral("[ID] INTEGER PRIMARY KEY")};
        // Columns get only their SQL type and no DEFAULT, so a value left out of an insert is NULL
        // rather than 0.
        for (const ColumnDef &column : zuvaColumns())
            if (!missing.contains(QString::fromUtf8(column.name)))
                columns << QStringLiteral("[%1] %2").arg(QString::fromUtf8(column.name), QString::fromLatin1(column.sqlType));
        user.exec(QStringLiteral("CREATE TABLE [ZUVA] (%1)").arg(columns.join(QStringLiteral(", "))));
        // The other tables carry bare columns only; the dataset with ID 5 lets the tests check how
        // the upgrade treats existing rows.
        for (const QString &sql :
             {QStringLiteral("CREATE TABLE [Bebauung] ([ID] INTEGER PRIMARY KEY, [ZUVA] INTEGER, [bbTyp] TEXT, "
                             "[bbBauklasse] TEXT, [bbAnteil] INTEGER)"),
              QStringLiteral("CREATE TABLE [Besiedelung] ([ID] INTEGER PRIMARY KEY, [ZUVA] INTEGER, [Jahr] INTEGER, "
                             "[EFHg] DOUBLE, [EFHk] DOUBLE, [RHg] DOUBLE, [RHk] DOUBLE, [GWB] DOUBLE)"),
              QStringLiteral("CREATE TABLE [Sonderausgaben] ([ZUVA] INTEGER, [Jahr] INTEGER, [Typ] TEXT, "
                             "[Bezeichnung] TEXT, [Kostenträger] TEXT, [Ausgabe] DOUBLE)"),
              QStringLiteral("CREATE TABLE [Auswertung] ([ZUVA] INTEGER, [Jahr] INTEGER, [Typ] TEXT, [Bezeichnung] TEXT, "
                             "[Kostenträger] TEXT, [Einnahme] DOUBLE, [Ausgabe] DOUBLE)"),
              QStringLiteral("CREATE TABLE [bBvB] ([ZUVA] INTEGER, [Alter] INTEGER, [Jahr] INTEGER, [Bewohner] DOUBLE)"),
              QStringLiteral("CREATE TABLE [gBvB] ([PG] INTEGER, [Alter] INTEGER, [Jahr] INTEGER, [Bewohner] DOUBLE)"),
              QStringLiteral("CREATE TABLE [bWvB] ([ZUVA] INTEGER, [Jahr] INTEGER, [EFHg] DOUBLE, [EFHk] DOUBLE, "
                             "[RHg] DOUBLE, [RHk] DOUBLE, [GWB] DOUBLE)"),
              QStringLiteral("INSERT INTO [ZUVA] ([ID], [PG], [Beschreibung]) VALUES (5, 1, 'alt')")})
            user.exec(sql);
    }

    // Names of the ZUVA columns that an upgrade adds; leaving them out of
    // createForeignUserDatabase gives an older database.
    QStringList upgradeNames() const
    {
        QStringList names;
        for (const ColumnDef &column : zuvaUpgradeColumns())
            names << QString::fromUtf8(column.name);
        return names;
    }
};

TEST_F(UserSchemaTest, NewDatabaseHasEveryTableIndexAndView)
{
    SqlDatabase &user = store().user();
    EXPECT_TRUE(store().userDatabaseCreated());
    for (const TableDef &table : userTables())
        EXPECT_TRUE(user.hasTable(table.name)) << table.name.toStdString();
    for (const TableDef &view : userViews())
        EXPECT_TRUE(user.hasTable(view.name)) << view.name.toStdString();
    // Only indexes named idx_% are counted, so SQLite's automatic sqlite_autoindex_ indexes do not
    // count.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'")),
              qint64(userIndexes().size()));
    EXPECT_EQ(user.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(user.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
}

TEST_F(UserSchemaTest, NumericColumnsDefaultToZeroAndIdsAreNeverReused)
{
    SqlDatabase &user = store().user();
    // Both rows name only Beschreibung, so every other column takes its default.
    user.exec(QStringLiteral("INSERT INTO [ZUVA] ([Beschreibung]) VALUES ('a'), ('b')"));
    QSqlQuery row = user.exec(QStringLiteral("SELECT * FROM [ZUVA] WHERE [Beschreibung] = 'a'"));
    ASSERT_TRUE(row.next());
    // TEXT columns are skipped; each numeric column must read back as 0, not NULL.
    for (const ColumnDef &column : zuvaColumns()) {
        if (QString::fromLatin1(column.sqlType) == QLatin1String("TEXT"))
            continue;
        EXPECT_EQ(row.value(QString::fromUtf8(column.name)), QVariant(0)) << column.name;
    }
    // The read is finished before the delete, so no statement is left open on the connection.
    row.finish();
    // The highest id is deleted and a row is added; the new id must be greater than the deleted
    // one, so ids are never handed out again.
    const qint64 last = count(QStringLiteral("SELECT max([ID]) FROM [ZUVA]"));
    user.exec(QStringLiteral("DELETE FROM [ZUVA] WHERE [ID] = ?"), {last});
    user.exec(QStringLiteral("INSERT INTO [ZUVA] ([Beschreibung]) VALUES ('c')"));
    EXPECT_GT(count(QStringLiteral("SELECT [ID] FROM [ZUVA] WHERE [Beschreibung] = 'c'")), last);
}

TEST_F(UserSchemaTest, OlderDatabaseIsUpgradedOnceAndKeepsItsData)
{
    // With all upgrade columns missing, each must be reported as added in the message form checked
    // below.
    createForeignUserDatabase(upgradeNames());
    const QStringList changes = store().upgradeChanges();
    for (const QString &name : upgradeNames())
        EXPECT_TRUE(changes.contains(QStringLiteral("Spalte ZUVA.%1 ergänzt").arg(name))) << name.toStdString();
    EXPECT_TRUE(store().user().columns(QStringLiteral("ZUVA")).contains(QStringLiteral("ifLfmAnschlNahwärme")));
    EXPECT_TRUE(store().user().hasTable(QStringLiteral("Bewohner_bBvB")));
    // Existing datasets keep their values; the new columns are empty.
    EXPECT_EQ(store().user().scalar(QStringLiteral("SELECT [Beschreibung] FROM [ZUVA] WHERE [ID] = 5")).toString(),
              QStringLiteral("alt"));
    // A column added by the upgrade reads NULL in the old row, not the 0 a new row would get.
    EXPECT_TRUE(store().user().scalar(QStringLiteral("SELECT [ifKoErNahwärme] FROM [ZUVA] WHERE [ID] = 5")).isNull());

    // Its datasets calculate, the empty columns reading as 0.
    SqlMasterData master(store().master());
    // Dataset 5 calculates with its NULL columns read as 0, giving 1920 bBvB rows and no
    // Auswertung rows.
    const ResultWriter::Counts counts = CalculationService::calculate(store().user(), master, 5);
    EXPECT_EQ(counts.bBvB, 1920);
    EXPECT_EQ(counts.auswertung, 0);

    // Dropping the store makes store() open the file again, and the second opening must find
    // nothing left to upgrade.
    m_store.reset();
    EXPECT_TRUE(store().upgradeChanges().isEmpty()) << store().upgradeChanges().join(QLatin1Char(';')).toStdString();
}

TEST_F(UserSchemaTest, HalfUpgradedDatabaseIsRepairedColumnByColumn)
{
    // The reference year and the first local-heating column exist, the later columns do not.
    QStringList missing = upgradeNames();
    // Two of the upgrade columns are kept and the rest are left out.
    missing.removeAll(QStringLiteral("Bezugsjahr"));
    missing.removeAll(QStringLiteral("ifKoEhNahwärme"));
    createForeignUserDatabase(missing);
    const QStringList columns = store().user().columns(QStringLiteral("ZUVA"));
    // After opening, every upgrade column must exist exactly once, and only the missing ones are
    // reported as added: two fewer than in a full upgrade.
    for (const QString &name : upgradeNames())
        EXPECT_EQ(columns.count(name), 1) << name.toStdString();
    EXPECT_EQ(store().upgradeChanges().filter(QStringLiteral("Spalte")).size(), upgradeNames().size() - 2);
}

} // namespace
} // namespace zuva::test
