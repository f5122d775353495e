/*
 * Fills a temporary folder with a master and opens a store on it for tests, then reads and writes
 * the user database through small SQL helpers. The constructor either builds a small master with
 * createMaster or copies a given file under the store's master file name, then opens the store
 * through the opener if one is given. Every helper after that runs on the store's user database.
 * addDataset and addChildRows write rows, childRows, datasetCount and column read them back, and
 * setColumn changes one value. The editor factory captures this object, so it must not be called
 * once the WindowTestStore is gone.
 */
#include "WindowTestStore.h"

#include "EditorWindow.h"
#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace zuva {

namespace {

// The pick lists of the editor's child grids: FeldWerte rows of table "Bebauung" (stored out of
// Nummer order, which is the order shown) and the result types with their cost bearers.
void addGridPickLists(SqlDatabase &master)
{
    // IF NOT EXISTS matters because createMaster inserts its field presets into this same table
    // afterwards. The rows here give five columns, so [Default] takes its 0.
    master.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS [FeldWerte] ([Tabelle] TEXT NOT NULL, [Feld] TEXT NOT NULL, "
                               "[Nummer] INTEGER NOT NULL, [Beschreibung] TEXT, [Wert] TEXT, "
                               "[Default] INTEGER NOT NULL DEFAULT 0)"));
    const struct
    {
        const char *field;
        int number;
        const char *description;
        const char *value;
    } presets[] = {
        {"bbTyp", 5, "großvolumiger Wohnbau", "GWB"},     {"bbTyp", 1, "Einfamilienhaus groß", "EFHg"},
        {"bbTyp", 2, "Einfamilienhaus klein", "EFHk"},    {"bbTyp", 3, "Reihenhaus groß", "RHg"},
        {"bbTyp", 4, "Reihenhaus klein", "RHk"},          {"bbBauklasse", 2, "Bauklasse II", "II"},
        {"bbBauklasse", 1, "Bauklasse I", "I"},           {"bbBauklasse", 3, "Bauklasse III", "III"},
        {"bbAnteil", 3, "50 %", "50"},                    {"bbAnteil", 1, "20 %", "20"},
        {"bbAnteil", 2, "25 %", "25"},
    };
    // Tabelle is fixed to Bebauung. The ASCII codes convert as Latin-1, the descriptions with
    // umlauts as UTF-8.
    for (const auto &preset : presets)
        master.exec(QStringLiteral("INSERT INTO [FeldWerte] ([Tabelle], [Feld], [Nummer], [Beschreibung], [Wert]) "
                                   "VALUES ('Bebauung', ?, ?, ?, ?)"),
                    {QString::fromLatin1(preset.field), preset.number, QString::fromUtf8(preset.description),
                     QString::fromLatin1(preset.value)});

    master.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS [Auswertung_Typen] ([Typ] TEXT NOT NULL, [Anteil_Gemeinde] DOUBLE, "
                               "[Anteil_Gebührenpflichtige] DOUBLE, [Anteil_Land] DOUBLE, [Anteil_sonstige] DOUBLE)"));
    // The four shares of each type sum to 100, e.g. Kanal 15 + 70 + 5 + 10.
    const struct
    {
        const char *type;
        double municipality, payers, state, others;
    } types[] = {
        {"öffentliches Gut", 85, 0, 15, 0},
        {"Kanal", 15, 70, 5, 10},
        {"Wasser", 15, 75, 5, 5},
        {"soz. Infrastruktur Erhaltung", 65, 5, 30, 0},
    };
    // No column list, so the values must follow the table's column order: Typ, then the four
    // shares.
    for (const auto &type : types)
        master.exec(QStringLiteral("INSERT INTO [Auswertung_Typen] VALUES (?, ?, ?, ?, ?)"),
                    {QString::fromUtf8(type.type), type.municipality, type.payers, type.state, type.others});
}

// Creates the small master at `path`: table PG, the three Besiedelung_ tables, the grid pick lists
// and the field presets of table ZUVA.
void createMaster(const QString &path)
{
    SqlDatabase master(path, SqlDatabase::Mode::ReadWrite);
    // The IDs are the class constants, so tests can name a municipality instead of a number.
    master.exec(QStringLiteral("CREATE TABLE [PG] ([ID] INTEGER PRIMARY KEY, [PG_Name] TEXT, [Bezirk] TEXT)"));
    const struct
    {
        qint64 id;
        const char *name;
        const char *district;
    } municipalities[] = {
        {WindowTestStore::Krems, "Krems", "Krems"},
        {WindowTestStore::Graz, "Graz", "Graz"},
        {WindowTestStore::Hartberg, "Hartberg", "Hartberg-Fürstenfeld"},
    };
    for (const auto &municipality : municipalities)
        master.exec(QStringLiteral("INSERT INTO [PG] ([ID], [PG_Name], [Bezirk]) VALUES (?, ?, ?)"),
                    {municipality.id, QString::fromUtf8(municipality.name), QString::fromUtf8(municipality.district)});

    // With mobilisation the area fills in five years, without it in ten; "leer" is all zero.
    const struct
    {
        const char *name;
        int years;
    } presets[] = {{"mit_Mobilisierung", 5}, {"ohne_Mobilisierung", 10}, {"leer", 0}};
    for (const auto &preset : presets) {
        // A table name cannot be a bound value, so ident quotes the built name, e.g.
        // Besiedelung_mit_Mobilisierung.
        const QString table = SqlDatabase::ident(QStringLiteral("Besiedelung_") + QString::fromLatin1(preset.name));
        master.exec(QStringLiteral("CREATE TABLE %1 ([Jahr] INTEGER, [EFHg] DOUBLE, [EFHk] DOUBLE, [RHg] DOUBLE, "
                                   "[RHk] DOUBLE, [GWB] DOUBLE)")
                        .arg(table));
        for (int year = 1; year <= 20; ++year) {
            // Each year up to preset.years gets an equal share, so they sum to 100. With 5 years,
            // years 1–5 get 20 and years 6–20 get 0; with 10 years each share is 10. For "leer"
            // years is 0, so year <= 0 is false for every year, and 100/0 is never evaluated.
            const double share = year <= preset.years ? 100.0 / preset.years : 0.0;
            // Columns in order Jahr, EFHg, EFHk, RHg, RHk, GWB. The two Reihenhaus types get half
            // the share, e.g. 10 each in year 3 with mobilisation.
            master.exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?)").arg(table),
                        {year, share, share, share / 2, share / 2, share});
        }
    }
    // Must come before the field presets below, because it creates the FeldWerte table they go
    // into.
    addGridPickLists(master);
    // A few presets of the dataset's inputs: enough for the preset combos of a window to show,
    // choose and default.
    const struct
    {
        const char *field;
        int number;
        const char *description;
        const char *value;
        bool isDefault;
    } fieldPresets[] = {
        {"bgFlBaulandBrutto", 1, "kleines Gebiet", "10000", false},
        {"bgFlBaulandBrutto", 2, "mittleres Gebiet", "25000", true},
        {"bgAntGrünflächen", 1, "wenig Grün", "10", false},
        {"bgAntGrünflächen", 2, "mittel", "12.5", true},
        {"bgAntVerkehrsflächen", 1, "schmal", "15", true},
        {"ifOberflächeInJahr", 1, "A", "10", false},
        {"ifOberflächeInJahr", 2, "B", "20", true},
        {"ifOberflächeInJahr", 3, "C", "30", false},
        {"gsHebesatz", 1, "Regelsatz", "500", true},
        {"gsHebesatz", 2, "erhöht", "550", true},
        {"fiZinsenSoll", 1, "niedrig", "2.50", false},
        {"fiZinsenSoll", 2, "hoch", "4", false},
    };
    // Six values with no column list, in table order. isDefault is stored as 1 or 0 in the INTEGER
    // column [Default].
    for (const auto &preset : fieldPresets)
        master.exec(QStringLiteral("INSERT INTO [FeldWerte] VALUES ('ZUVA', ?, ?, ?, ?, ?)"),
                    {QString::fromUtf8(preset.field), preset.number, QString::fromUtf8(preset.description),
                     QString::fromUtf8(preset.value), preset.isDefault ? 1 : 0});
    // The program opens the master read-only; without the write-ahead log it needs no side files.
    QSqlQuery journal(master.connection());
    journal.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

} // namespace

WindowTestStore::WindowTestStore(const QString &masterFile, const Opener &open)
{
    // QTemporaryDir creates its folder when constructed. An invalid one leaves nowhere for the
    // master, so the test stops here.
    if (!m_folder.isValid())
        throw ZuvaError("Der temporäre Ordner für den Test kann nicht angelegt werden.");
    const QDir folder(m_folder.path());
    // The master must carry ZuvaStore's own file name, or the store opened on this folder would
    // not find it.
    const QString master = folder.filePath(QString::fromLatin1(ZuvaStore::MasterFileName));
    // An empty path selects the built master. QFile::copy never overwrites, but the fresh folder
    // holds no master yet, so false means the source could not be copied.
    if (masterFile.isEmpty())
        createMaster(master);
    else if (!QFile::copy(masterFile, master))
        throw ZuvaError("Die Referenzdatenbank für den Test fehlt: " + masterFile.toStdString());
    // An empty std::function means no opener was given. The store then opens on the folder alone,
    // with the user data beside the master.
    m_store = open ? open(m_folder.path()) : std::make_unique<ZuvaStore>(m_folder.path());
}

qint64 WindowTestStore::addDataset(qint64 pg, const QString &pgName, const QString &description, const QString &project)
{
    // The user database may be PostgreSQL, so identifiers are double-quoted, not bracketed as in
    // the SQLite master. A null project is bound as SQL NULL, not an empty string. Bezugsjahr is
    // fixed at 2024 and bgFlBaulandBrutto at 25000.
    QSqlQuery insert = user().exec(
        QStringLiteral("INSERT INTO \"ZUVA\" (\"PG\", \"PG_Name\", \"Beschreibung\", \"Projekt\", \"Bezugsjahr\", "
                       "\"bgFlBaulandBrutto\") VALUES (?, ?, ?, ?, ?, ?) RETURNING \"ID\""),
        {pg, pgName, description, project.isNull() ? QVariant() : QVariant(project), 2024, 25000});
    // returnedKey reads the ID that RETURNING hands back.
    return SqlDatabase::returnedKey(insert);
}

void WindowTestStore::addChildRows(qint64 id)
{
    user().exec(QStringLiteral("INSERT INTO \"Bebauung\" (\"ZUVA\", \"bbTyp\", \"bbBauklasse\", \"bbAnteil\") VALUES (?, 'EFHg', 'I', 60)"),
                {id});
    // Twenty rows of 5.0 EFHg, one for each year 1–20, which add up to 100.
    for (int year = 1; year <= 20; ++year)
        user().exec(QStringLiteral("INSERT INTO \"Besiedelung\" (\"ZUVA\", \"Jahr\", \"EFHg\") VALUES (?, ?, ?)"), {id, year, 5.0});
    user().exec(QStringLiteral("INSERT INTO \"Sonderausgaben\" (\"ZUVA\", \"Jahr\", \"Typ\", \"Ausgabe\") VALUES (?, 3, 'Straße', 1000)"),
                {id});
    user().exec(QStringLiteral("INSERT INTO \"Auswertung\" (\"ZUVA\", \"Jahr\", \"Typ\", \"Ausgabe\") VALUES (?, 1, 'Straße', 5)"),
                {id});
    user().exec(QStringLiteral("INSERT INTO \"bBvB\" (\"ZUVA\", \"Alter\", \"Jahr\", \"Bewohner\") VALUES (?, 30, 1, 2.5)"), {id});
    user().exec(QStringLiteral("INSERT INTO \"bWvB\" (\"ZUVA\", \"Jahr\", \"EFHg\") VALUES (?, 1, 3)"), {id});
}

int WindowTestStore::childRows(const QString &table, qint64 id)
{
    // Only the dataset ID can be bound; ident quotes the table name. count(*) gives 0 when the
    // dataset has no rows there.
    return user()
        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"ZUVA\" = ?").arg(SqlDatabase::ident(table)), {id})
        .toInt();
}

int WindowTestStore::datasetCount()
{
    return user().scalar(QStringLiteral("SELECT count(*) FROM \"ZUVA\"")).toInt();
}

QVariant WindowTestStore::column(qint64 id, const QString &column)
{
    // The column name goes through ident because it cannot be bound.
    return user().scalar(QStringLiteral("SELECT %1 FROM \"ZUVA\" WHERE \"ID\" = ?").arg(SqlDatabase::ident(column)), {id});
}

void WindowTestStore::setColumn(qint64 id, const QString &column, const QVariant &value)
{
    user().exec(QStringLiteral("UPDATE \"ZUVA\" SET %1 = ? WHERE \"ID\" = ?").arg(SqlDatabase::ident(column)), {value, id});
}

EditorRegistry::Factory WindowTestStore::editorFactory()
{
    // Each call makes a new EditorWindow on the same user and master databases this object owns.
    return [this] { return std::make_unique<EditorWindow>(user(), master()); };
}

} // namespace zuva
