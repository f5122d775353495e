/*
 * Builds the shared fixture for the store tests. The constructor writes a small master database
 * into a temporary folder, and store() opens the user data on first use, either in that folder or
 * on a server database chosen by useServer(). store() caches its result, so useServer() must run
 * before it, and dropping m_store makes the next call reopen and reread the files. addDataset()
 * fills in one complete dataset, count() reads a scalar from the user data, and QtEnvironment
 * provides the QCoreApplication that Qt Sql needs.
 */
#include "StoreFixture.h"

#include "OpenStore.h"
#include "WriteTransaction.h"

#include <QSqlQuery>

namespace zuva::test {

namespace {

// Returns twenty column definitions, Jahr1 to Jahr20, all of one type, e.g. "[Jahr1] DOUBLE,
// [Jahr2] DOUBLE, …".
QString jahrColumns(const QString &type)
{
    QStringList columns;
    for (int y = 1; y <= 20; ++y)
        columns << QStringLiteral("[Jahr%1] %2").arg(y).arg(type);
    return columns.join(QStringLiteral(", "));
}

// Returns twenty values rising linearly as start + step * y for y = 0 to 19. For example, start 50
// with step 0.5 gives 50, 50.5, … 59.5.
QString jahrValues(double start, double step)
{
    QStringList values;
    for (int y = 0; y < 20; ++y)
        values << QString::number(start + step * y);
    return values.join(QStringLiteral(", "));
}

// QCoreApplication keeps references to argc and argv for its whole life, so they live in static
// storage rather than on the stack of SetUp().
int argc = 1;
char name[] = "test_store";
char *argv[] = {name, nullptr};

} // namespace

void QtEnvironment::SetUp()
{
    // Created at most once and never deleted, so it lasts until the process ends.
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);
}

// The namespace-scope initializer registers the environment before the tests run, and Google Test
// takes ownership of it.
const auto *const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

StoreFixture::StoreFixture()
{
    QStringList sql = {
        QStringLiteral("CREATE TABLE [PG] ([ID] INTEGER, [PG_Name] TEXT)"),
        QStringLiteral("INSERT INTO [PG] VALUES (1, 'Althofen'), (2, 'Bergdorf')"),
        QStringLiteral("CREATE TABLE [FeldWerte] ([Tabelle] TEXT, [Feld] TEXT, [Nummer] INTEGER, [Beschreibung] TEXT, "
                       "[Wert] TEXT, [Default] INTEGER)"),
        QStringLiteral("INSERT INTO [FeldWerte] VALUES ('ZUVA', 'Bezugsjahr', 1, 'Bezugsjahr', '2016', 1)"),
        QStringLiteral("CREATE TABLE [Auswertung_Typen] ([Typ] TEXT, [Anteil_Gemeinde] DOUBLE, "
                       "[Anteil_Gebührenpflichtige] DOUBLE, [Anteil_Land] DOUBLE, [Anteil_sonstige] DOUBLE)"),
        QStringLiteral("INSERT INTO [Auswertung_Typen] VALUES ('öffentliches Gut', 80, 0, 20, 0), ('Kanal', 10, 90, 0, 0), "
                       "('Wasser', 0, 100, 0, 0), ('sonstige Leitungen', 0, 0, 0, 100), ('Finanzausgleich', 100, 0, 0, 0), "
                       "('soz. Infrastruktur Erhaltung', 100, 0, 0, 0)"),
        QStringLiteral("CREATE TABLE [BvB] ([PG] INTEGER, [Alter] INTEGER, %1)").arg(jahrColumns(QStringLiteral("DOUBLE"))),
        QStringLiteral("CREATE TABLE [BvB_Bebauungstypen] ([Typ] TEXT, [Alter] INTEGER, %1)")
            .arg(jahrColumns(QStringLiteral("DOUBLE"))),
    };
    // Ages 0 to 95 in steps of five give 20 rows per table. Only municipality 1 gets population
    // rows; for example, age 40 starts at 90 inhabitants and adds 0.5 per year.
    for (int alter = 0; alter <= 95; alter += 5) {
        sql << QStringLiteral("INSERT INTO [BvB] VALUES (1, %1, %2)").arg(alter).arg(jahrValues(50.0 + alter, 0.5));
        // EFHg shares drop from 0.3 to 0.05 at age 45 and then grow by 0.001 a year. GWB shares
        // drop from 0.2 to 0.03 at age 40 and stay flat.
        sql << QStringLiteral("INSERT INTO [BvB_Bebauungstypen] VALUES ('EFHg', %1, %2)")
                   .arg(alter)
                   .arg(jahrValues(alter < 45 ? 0.3 : 0.05, 0.001));
        sql << QStringLiteral("INSERT INTO [BvB_Bebauungstypen] VALUES ('GWB', %1, %2)")
                   .arg(alter)
                   .arg(jahrValues(alter < 40 ? 0.2 : 0.03, 0.0));
    }
    // rateTables and rates are parallel arrays and must keep the same length and order.
    const char *rateTables[] = {"FA_Ertragsanteile", "FA_Sekundäre_Transfers", "FA_Ertragsanteile_Red",
                                "FA_Ertragsanteile_Red_Max", "FA_Sekundäre_Transfers_Red", "FA_Sekundäre_Transfers_Red_Max",
                                "Umlage_Jugendwohlfahrt", "Umlage_Sozialhilfe", "Umlage_QVKAS"};
    const double rates[] = {950, 80, 10, 3000, 5, 500, 45, 180, 220};
    for (std::size_t i = 0; i < std::size(rateTables); ++i) {
        const QString table = QString::fromUtf8(rateTables[i]);
        sql << QStringLiteral("CREATE TABLE [%1] ([PG] INTEGER, %2)").arg(table, jahrColumns(QStringLiteral("DOUBLE")));
        // Each rate grows by one percent of its starting value per year, so 950 gives 950, 959.5,
        // … up to 1130.5 in year 20. Again, only municipality 1 gets a row.
        sql << QStringLiteral("INSERT INTO [%1] VALUES (1, %2)").arg(table, jahrValues(rates[i], rates[i] / 100.0));
    }
    for (const char *preset : {"mit_Mobilisierung", "ohne_Mobilisierung", "leer"}) {
        const QString table = QStringLiteral("Besiedelung_%1").arg(QString::fromLatin1(preset));
        sql << QStringLiteral("CREATE TABLE [%1] ([Jahr] INTEGER, [EFHg] DOUBLE, [EFHk] DOUBLE, [RHg] DOUBLE, "
                              "[RHk] DOUBLE, [GWB] DOUBLE)")
                   .arg(table);
        for (int y = 1; y <= 20; ++y) {
            // Presets other than "leer" settle 20 per building type in each of years 1 to 5, 100
            // in all; "leer" is zero throughout.
            const double p = QString::fromLatin1(preset) == QLatin1String("leer") ? 0.0 : (y <= 5 ? 20.0 : 0.0);
            sql << QStringLiteral("INSERT INTO [%1] VALUES (%2, %3, %3, %3, %3, %3)").arg(table).arg(y).arg(p);
        }
    }
    // All statements run in one transaction on the master file.
    masterSql(sql);
}

std::ostream &operator<<(std::ostream &out, Backend backend)
{
    return out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

// GTEST_SKIP only returns from this function. m_server stays null, and Google Test then skips the
// test body because the skip was recorded during SetUp().
void StoreFixture::useServer()
{
    if (!PgTestDatabase::server())
        GTEST_SKIP() << PgTestDatabase::skipReason();
    m_server = std::make_unique<PgTestDatabase>();
}

QStringList StoreFixture::dbArguments() const
{
    if (!m_server)
        return {};
    return {QStringLiteral("--db"), m_server->connection()};
}

std::unique_ptr<SqlDatabase> StoreFixture::otherConnection(SqlDatabase::Mode mode)
{
    // Reaches the same user data the store uses, but separately: through the server's connection
    // string, or through the user file in the folder.
    if (m_server)
        return SqlDatabase::connectServer(m_server->connection(), QStringLiteral("Testserver"), mode, LockWait());
    return std::make_unique<SqlDatabase>(path(ZuvaStore::UserFileName), mode);
}

void StoreFixture::masterSql(const QStringList &statements)
{
    SqlDatabase master(path(ZuvaStore::MasterFileName), SqlDatabase::Mode::ReadWrite);
    // DELETE journal mode removes the rollback journal after each commit, so no journal file is
    // left beside the master file. It is set before the transaction starts.
    master.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    WriteTransaction transaction(master);
    for (const QString &statement : statements)
        master.exec(statement);
    transaction.commit();
}

ZuvaStore &StoreFixture::store()
{
    // The store is opened once and cached; m_store.reset() forces a reopen on the next call.
    if (!m_store) {
        if (m_server)
            m_store = std::make_unique<ZuvaStore>(openStore(folder(), folder(),
                                                            ServerSetting{m_server->connection(), QStringLiteral("--db")},
                                                            LockWait(), ZuvaStore::UserAccess::ReadWrite));
        else
            m_store = std::make_unique<ZuvaStore>(folder());
    }
    return *m_store;
}

qint64 StoreFixture::addDataset(const QString &beschreibung)
{
    SqlDatabase &user = store().user();
    WriteTransaction transaction(user);
    // Every dataset added here belongs to municipality 1, and the single ? takes the description.
    user.exec(QStringLiteral(
                  "INSERT INTO \"ZUVA\" (\"PG\", \"PG_Name\", \"Beschreibung\", \"bgFlBaulandNetto\", \"bgGstFl_EFHg\", "
                  "\"bgNutzFl_EFHg\", \"bgWandstärke\", \"bgGstFl_GWB\", \"bgNutzFl_GWB\", \"bgBebDichte_GWB\", "
                  "\"bgFlVerkehrsflächen\", \"ifKoErStraßeUnterbau\", \"ifKoErStraßeOberbau\", \"ifOberflächeInJahr\", "
                  "\"ifAnschlOberflächeInJahr\", \"ifKoEhStraße\", \"ifLfmKanalTrennsystem\", \"ifKoErKanalTrennsystem\", "
                  "\"auEinheitssatzKanalSchmutz\", \"auEinheitssatzWasser\", \"auHebesatzAufschl\", \"gsBodenwert\", "
                  "\"gsHebesatz\", \"gsGebWertEFHg\", \"gsSteuermesszahlEFHg\", \"gsGebWertGWB\", \"gsSteuermesszahlGWB\", "
                  "\"auAnteilZuzug\", \"siKoEhKindergarten\", \"fiEigAntErÖffGut\", \"fiEigAntErKanal\", \"fiZinsenSoll\", "
                  "\"fiZinsenHaben\") VALUES (1, 'Althofen', ?, 20000, 800, 150, 0.4, 200, 75, 90, 3000, 70, 45, 3, 4, 1.5, "
                  "600, 550, 15, 8, 450, 60, 500, 300, 1, 250, 1, 60, 4000, 40, 30, 3.5, 1)"),
              {beschreibung});
    // The new ID is read back as the highest ID in the table, which holds while this transaction
    // is the only writer.
    const qint64 id = user.scalar(QStringLiteral("SELECT max(\"ID\") FROM \"ZUVA\"")).toLongLong();
    user.exec(QStringLiteral("INSERT INTO \"Bebauung\" (\"ZUVA\", \"bbTyp\", \"bbBauklasse\", \"bbAnteil\") VALUES "
                             "(?, 'EFHg', 'II', 60), (?, 'GWB', 'IV', 30)"),
              {id, id});
    // Settlement over 20 years: EFHg gets 25 in each of years 1 to 4 (100 in all), and GWB gets
    // 100 in year 2 only.
    for (int y = 1; y <= 20; ++y)
        user.exec(QStringLiteral("INSERT INTO \"Besiedelung\" (\"ZUVA\", \"Jahr\", \"EFHg\", \"GWB\") VALUES (?, ?, ?, ?)"),
                  {id, y, y <= 4 ? 25.0 : 0.0, y == 2 ? 100.0 : 0.0});
    user.exec(QStringLiteral("INSERT INTO \"Sonderausgaben\" (\"ZUVA\", \"Jahr\", \"Typ\", \"Bezeichnung\", \"Kostenträger\", "
                             "\"Ausgabe\") VALUES (?, 5, 'öffentliches Gut', 'Spielplatz', 'Gemeinde', 40000)"),
              {id});
    // The dataset and all its child rows are committed together.
    transaction.commit();
    return id;
}

qint64 StoreFixture::count(const QString &sql, std::initializer_list<QVariant> values)
{
    return store().user().scalar(sql, values).toLongLong();
}

} // namespace zuva::test
