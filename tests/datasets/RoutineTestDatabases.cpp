/*
 * Builds a small SQLite master and user database in a temporary folder for dataset tests, then
 * opens both through a ZuvaStore. createMaster writes the municipality table and one settlement
 * table per requested preset, and the constructor can first seed the user file with given
 * statements. The helpers insert a dataset and its child rows into the user database and read rows
 * back as plain value lists or maps to compare. One static municipality table feeds the master's
 * PG rows, municipalities() and idOf().
 */
#include "RoutineTestDatabases.h"

#include "SqlDatabase.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstring>

namespace zuva {

namespace {

// Built once on first call and shared by all callers. The names mix an underscore, an apostrophe,
// a percent sign and leading digits.
const std::vector<RoutineTestDatabases::Municipality> &unsortedMunicipalities()
{
    // Stored out of name order, so that only ORDER BY gives the listed order.
    static const std::vector<RoutineTestDatabases::Municipality> list = {
        {60101, "Graz", "Graz"},
        {70301, "Absam", "Innsbruck-Land"},
        {31001, "Ober_dorf", "Testbezirk"},
        {50101, "Oberndorf", "Salzburg-Umgebung"},
        {90001, "100% Wald", "Testbezirk"},
        {70901, "Achenkirch", "Schwaz"},
        {50301, "Obertrum", "Salzburg-Umgebung"},
        {31002, "O'Brien", "Testbezirk"},
        {90002, "1000 Eichen", "Testbezirk"},
        {70302, "Aldrans", "Innsbruck-Land"},
        {40701, "Bad Ischl", "Gmunden"},
    };
    return list;
}

// Value for one column of one preset year, where type is the column index 0 to 4 (EFHg to GWB).
// For "mit_Mobilisierung", years 1 to 5 give 20 minus type (year 3, type 2 gives 18.0) and later
// years give 0. For "ohne_Mobilisierung" the value is 10 plus half the type whatever the year
// (type 4 gives 12.0). Any other preset, such as "leer", gives 0.
double presetShare(const QString &preset, int year, int type)
{
    if (preset == QLatin1String("mit_Mobilisierung"))
        return year <= 5 ? 20.0 - type : 0.0;
    if (preset == QLatin1String("ohne_Mobilisierung"))
        return 10.0 + type * 0.5;
    return 0.0;
}

void createMaster(const QString &path, const QStringList &presets)
{
    SqlDatabase master(path, SqlDatabase::Mode::ReadWrite);
    // One transaction each, so that the fixture does not wait for the disk on every row.
    WriteTransaction transaction(master);
    // PG rows take the municipality ids as primary keys and are inserted in the unsorted list
    // order.
    master.exec(QStringLiteral("CREATE TABLE [PG] ([ID] INTEGER PRIMARY KEY, [PG_Name] TEXT, [Bezirk] TEXT)"));
    for (const auto &m : unsortedMunicipalities())
        master.exec(QStringLiteral("INSERT INTO [PG] VALUES (?, ?, ?)"),
                    {m.id, QString::fromUtf8(m.name), QString::fromUtf8(m.district)});

    for (const QString &preset : presets) {
        // The table name is spliced into the statement text with arg rather than bound, so it is
        // passed through SqlDatabase::ident first.
        const QString table = SqlDatabase::ident(QStringLiteral("Besiedelung_") + preset);
        master.exec(QStringLiteral("CREATE TABLE %1 ([Jahr] INTEGER, [EFHg] DOUBLE, [EFHk] DOUBLE, [RHg] DOUBLE, "
                                   "[RHk] DOUBLE, [GWB] DOUBLE)")
                        .arg(table));
        // "ohne_Mobilisierung" gets 10 rows and every other preset gets 20, so "leer" has 20 rows
        // of zeros.
        const int years = preset == QLatin1String("ohne_Mobilisierung") ? 10 : 20;
        // Stored in falling year order: the load must sort by Jahr.
        for (int year = years; year >= 1; --year)
            master.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?)").arg(table),
                        {year, presetShare(preset, year, 0), presetShare(preset, year, 1), presetShare(preset, year, 2),
                         presetShare(preset, year, 3), presetShare(preset, year, 4)});
    }
    // The journal mode is changed only after the commit, outside the open transaction.
    transaction.commit();
    // The store opens the master read-only; without the write-ahead log it needs no side files.
    QSqlQuery journal(master.connection());
    journal.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

// The record is read once before stepping because the columns stay the same for every row. Skipped
// names match case-insensitively, and NULL columns become an invalid QVariant. An empty result
// gives an empty vector.
std::vector<QVariantList> readRows(QSqlQuery &query, const QStringList &skip)
{
    std::vector<QVariantList> rows;
    const QSqlRecord record = query.record();
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i) {
            if (!skip.contains(record.fieldName(i), Qt::CaseInsensitive))
                row << (query.isNull(i) ? QVariant() : query.value(i));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// strcmp compares bytes, so names starting with a digit come before letters. '%' sorts below '0',
// which puts "100% Wald" before "1000 Eichen". The apostrophe puts "O'Brien" before "Ober_dorf",
// and '_' puts "Ober_dorf" before "Oberndorf".
const std::vector<RoutineTestDatabases::Municipality> &RoutineTestDatabases::municipalities()
{
    static const std::vector<Municipality> sorted = [] {
        std::vector<Municipality> list = unsortedMunicipalities();
        std::sort(list.begin(), list.end(),
                  [](const Municipality &a, const Municipality &b) { return std::strcmp(a.name, b.name) < 0; });
        return list;
    }();
    return sorted;
}

// The match is exact and case-sensitive. A name not in the list throws ZuvaError instead of
// returning a default id.
qint64 RoutineTestDatabases::idOf(const char *name)
{
    for (const auto &m : unsortedMunicipalities()) {
        if (std::strcmp(m.name, name) == 0)
            return m.id;
    }
    throw ZuvaError(std::string("Testgemeinde fehlt: ") + name);
}

QStringList RoutineTestDatabases::allPresets()
{
    return {QStringLiteral("mit_Mobilisierung"), QStringLiteral("ohne_Mobilisierung"), QStringLiteral("leer")};
}

// m_folder is built as a member before this body runs, so its validity can be checked first. The
// master must be on disk before the store opens the folder. The user SqlDatabase lives only inside
// the block, so it is gone before ZuvaStore opens the file.
RoutineTestDatabases::RoutineTestDatabases(const QStringList &presets, const QStringList &userSchema)
{
    if (!m_folder.isValid())
        throw ZuvaError("Der temporäre Ordner für den Test kann nicht angelegt werden.");
    createMaster(masterPath(), presets);
    if (!userSchema.isEmpty()) {
        SqlDatabase user(QDir(m_folder.path()).filePath(QString::fromLatin1(ZuvaStore::UserFileName)),
                         SqlDatabase::Mode::ReadWrite);
        for (const QString &statement : userSchema)
            user.exec(statement);
    }
    m_store = std::make_unique<ZuvaStore>(m_folder.path());
}

QString RoutineTestDatabases::masterPath() const
{
    return QDir(m_folder.path()).filePath(QString::fromLatin1(ZuvaStore::MasterFileName));
}

// PG_Name is always "Graz" whatever pg is passed. The last column is bound to an invalid QVariant
// so that it is stored as NULL. The returned id comes from lastInsertId of the insert.
qint64 RoutineTestDatabases::addDataset(const QVariant &description, qint64 pg)
{
    const QSqlQuery insert = user().exec(
        QStringLiteral("INSERT INTO [ZUVA] ([PG], [PG_Name], [Beschreibung], [Projekt], [Bezugsjahr], "
                       "[bgFlBaulandBrutto], [bgAntGrünflächen], [ifKoErNahwärme]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {pg, QStringLiteral("Graz"), description, QStringLiteral("Projekt Süd"), 2024, 25000, 12.5, QVariant()});
    return insert.lastInsertId().toLongLong();
}

// Building types cycle by i modulo 3, so rows 0 to 3 get EFHg, RHk, GWB, EFHg, with shares 30, 31,
// 32, 33. In Besiedelung, EFHk is 2.5 in odd years and 0 in even years, and GWB is 100 only in
// year 20. All inserts share one transaction.
void RoutineTestDatabases::addChildRows(qint64 id, int buildingRows)
{
    static const char *const types[] = {"EFHg", "RHk", "GWB"};
    WriteTransaction transaction(user());
    for (int i = 0; i < buildingRows; ++i)
        user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) VALUES (?, ?, ?, ?)"),
                    {id, QString::fromLatin1(types[i % 3]), QStringLiteral("II"), 30 + i});
    for (int year = 1; year <= 20; ++year)
        user().exec(QStringLiteral("INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {id, year, 5.0, 2.5 * (year % 2), 0.0, 1.25, year == 20 ? 100.0 : 0.0});
    for (int year = 1; year <= 2; ++year) {
        user().exec(QStringLiteral("INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], "
                                   "[Ausgabe]) VALUES (?, ?, 'Straße', 'Brücke', 'Gemeinde', 1000)"),
                    {id, year});
        user().exec(QStringLiteral("INSERT INTO [Auswertung] ([ZUVA], [Jahr], [Typ], [Ausgabe]) VALUES (?, ?, 'Straße', 5)"),
                    {id, year});
        user().exec(QStringLiteral("INSERT INTO [bBvB] ([ZUVA], [Alter], [Jahr], [Bewohner]) VALUES (?, 30, ?, 2.5)"),
                    {id, year});
        user().exec(QStringLiteral("INSERT INTO [bWvB] ([ZUVA], [Jahr], [EFHg]) VALUES (?, ?, 3)"), {id, year});
    }
    transaction.commit();
}

// Counts only the rows whose ZUVA column equals id.
int RoutineTestDatabases::rowCount(const QString &table, qint64 id)
{
    return user()
        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE [ZUVA] = ?").arg(SqlDatabase::ident(table)), {id})
        .toInt();
}

int RoutineTestDatabases::rowCount(const QString &table)
{
    return user().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(SqlDatabase::ident(table))).toInt();
}

// Ordering by rowid gives the rows back in insertion order.
std::vector<QVariantList> RoutineTestDatabases::childRows(const QString &table, qint64 id)
{
    QSqlQuery query = user().exec(
        QStringLiteral("SELECT * FROM %1 WHERE [ZUVA] = ? ORDER BY [rowid]").arg(SqlDatabase::ident(table)), {id});
    return readRows(query, {QStringLiteral("ID"), QStringLiteral("ZUVA")});
}

// A missing dataset gives an empty map. Unlike readRows, the ID column is excluded by a
// case-sensitive name check.
QVariantMap RoutineTestDatabases::datasetRow(qint64 id)
{
    QSqlQuery query = user().exec(QStringLiteral("SELECT * FROM [ZUVA] WHERE [ID] = ?"), {id});
    QVariantMap row;
    if (!query.next())
        return row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i) != QLatin1String("ID"))
            row.insert(record.fieldName(i), query.isNull(i) ? QVariant() : query.value(i));
    }
    return row;
}

// Reads through the store's master connection. ORDER BY Jahr undoes the falling year order in
// which createMaster stored the rows, and no column is skipped.
std::vector<QVariantList> RoutineTestDatabases::presetRows(const QString &preset)
{
    QSqlQuery query = master().exec(
        QStringLiteral("SELECT [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM %1 ORDER BY [Jahr]")
            .arg(SqlDatabase::ident(QStringLiteral("Besiedelung_") + preset)));
    return readRows(query, {});
}

} // namespace zuva
