/*
 * Describes each user table once as data: the column names and SQL types, whether an ID column
 * comes first, and how the statement is laid out. From that data it derives the CREATE TABLE
 * statements, the column lookup by name, the indexes and the population views. Every accessor
 * returns a function-local static built on its first call, so the returned references stay valid
 * for the rest of the run. UserSchema reads userTables, zuvaUpgradeColumns, userIndexes and
 * userViews to decide what a database lacks, and it adds those parts in that order.
 */
#include "UserTables.h"

#include <algorithm>
#include <stdexcept>

namespace zuva {

// The order here is the column order of a newly created ZUVA, right after ID. Names are UTF-8
// literals with umlauts and ß, which is why they are converted with fromUtf8 and toUtf8 elsewhere.
// A column added here reaches only newly created tables. An existing database gains columns only
// through zuvaUpgradeColumns.
const std::vector<ColumnDef> &zuvaColumns()
{
    static const std::vector<ColumnDef> columns = {
        {"PG", "INTEGER"},
        {"PG_Name", "TEXT"},
        {"Beschreibung", "TEXT"},
        {"Projekt", "TEXT"},
        {"Bezugsjahr", "INTEGER"},
        {"ifOberflächeInJahr", "INTEGER"},
        {"ifAnschlOberflächeInJahr", "INTEGER"},
        {"ifLfmKanalTrennsystem", "INTEGER"},
        {"ifLfmKanalMischsystem", "INTEGER"},
        {"ifLfmKanalStrEntwässerung", "INTEGER"},
        {"ifLfmWasserleitung", "INTEGER"},
        {"ifLfmStraßenbeleuchtung", "INTEGER"},
        {"ifLfmStromleitung", "INTEGER"},
        {"ifLfmDatenleitung", "INTEGER"},
        {"ifLfmGasleitung", "INTEGER"},
        {"ifLfmNahwärme", "INTEGER"},
        {"ifLfmAnschlKanalTrennsystem", "INTEGER"},
        {"ifLfmAnschlKanalMischsystem", "INTEGER"},
        {"ifLfmAnschlKanalStrEntwässerung", "INTEGER"},
        {"ifLfmAnschlWasserleitung", "INTEGER"},
        {"ifLfmAnschlStraßenbeleuchtung", "INTEGER"},
        {"ifLfmAnschlStromleitung", "INTEGER"},
        {"ifLfmAnschlDatenleitung", "INTEGER"},
        {"ifLfmAnschlGasleitung", "INTEGER"},
        {"ifLfmAnschlNahwärme", "INTEGER"},
        {"ifKoErStraßeUnterbau", "DOUBLE"},
        {"ifKoErStraßeOberbau", "DOUBLE"},
        {"ifKoErKanalTrennsystem", "DOUBLE"},
        {"ifKoErKanalMischsystem", "DOUBLE"},
        {"ifKoErKanalStrEntwässerung", "DOUBLE"},
        {"ifKoErWasserleitung", "DOUBLE"},
        {"ifKoErStraßenbeleuchtung", "DOUBLE"},
        {"ifKoErStromleitung", "DOUBLE"},
        {"ifKoErDatenleitung", "DOUBLE"},
        {"ifKoErGasleitung", "DOUBLE"},
        {"ifKoErNahwärme", "DOUBLE"},
        {"ifKoErGrünflächen", "DOUBLE"},
        {"ifKoEhStraße", "DOUBLE"},
        {"ifKoEhKanalTrennsystem", "DOUBLE"},
        {"ifKoEhKanalMischsystem", "DOUBLE"},
        {"ifKoEhKanalStrEntwässerung", "DOUBLE"},
        {"ifKoEhWasserleitung", "DOUBLE"},
        {"ifKoEhStraßenbeleuchtung", "DOUBLE"},
        {"ifKoEhStromleitung", "DOUBLE"},
        {"ifKoEhDatenleitung", "DOUBLE"},
        {"ifKoEhGasleitung", "DOUBLE"},
        {"ifKoEhNahwärme", "DOUBLE"},
        {"ifKoEhGrünflächen", "DOUBLE"},
        {"ifFlAnschlStraße", "INTEGER"},
        {"ifFaktorLeitungslängen", "DOUBLE"},
        {"bgFlBaulandBrutto", "INTEGER"},
        {"bgFlBaulandNetto", "INTEGER"},
        {"bgFlVerkehrsflächen", "INTEGER"},
        {"bgFlGrünflächen", "INTEGER"},
        {"bgAntVerkehrsflächen", "DOUBLE"},
        {"bgAntGrünflächen", "DOUBLE"},
        {"bgGstFl_EFHg", "DOUBLE"},
        {"bgGstFl_EFHk", "DOUBLE"},
        {"bgGstFl_RHg", "DOUBLE"},
        {"bgGstFl_RHk", "DOUBLE"},
        {"bgGstFl_GWB", "DOUBLE"},
        {"bgNutzFl_EFHg", "DOUBLE"},
        {"bgNutzFl_EFHk", "DOUBLE"},
        {"bgNutzFl_RHg", "DOUBLE"},
        {"bgNutzFl_RHk", "DOUBLE"},
        {"bgNutzFl_GWB", "DOUBLE"},
        {"bgBebDichte_GWB", "DOUBLE"},
        {"bgWandstärke", "DOUBLE"},
        {"gsBodenwert", "DOUBLE"},
        {"gsHebesatz", "DOUBLE"},
        {"gsGebWertEFHg", "DOUBLE"},
        {"gsGebWertEFHk", "DOUBLE"},
        {"gsGebWertRHg", "DOUBLE"},
        {"gsGebWertRHk", "DOUBLE"},
        {"gsGebWertGWB", "DOUBLE"},
        {"gsSteuermesszahlEFHg", "DOUBLE"},
        {"gsSteuermesszahlEFHk", "DOUBLE"},
        {"gsSteuermesszahlRHg", "DOUBLE"},
        {"gsSteuermesszahlRHk", "DOUBLE"},
        {"gsSteuermesszahlGWB", "DOUBLE"},
        {"auHebesatzAufschl", "DOUBLE"},
        {"auGemFörderungAufschl", "DOUBLE"},
        {"auAntGemFörderungAufschl", "DOUBLE"},
        {"auEinheitssatzKanalSchmutz", "DOUBLE"},
        {"auEinheitssatzKanalMisch", "DOUBLE"},
        {"auEinheitssatzWasser", "DOUBLE"},
        {"auGemFörderungKanalSchmutz", "DOUBLE"},
        {"auGemFörderungKanalMisch", "DOUBLE"},
        {"auGemFörderungWasser", "DOUBLE"},
        {"auAntGemFörderungKanalSchmutz", "DOUBLE"},
        {"auAntGemFörderungKanalMisch", "DOUBLE"},
        {"auAntGemFörderungWasser", "DOUBLE"},
        {"auAnteilZuzug", "DOUBLE"},
        {"fiEigAntErÖffGut", "DOUBLE"},
        {"fiEigAntEhÖffGut", "DOUBLE"},
        {"fiEigAntErKanal", "DOUBLE"},
        {"fiEigAntEhKanal", "DOUBLE"},
        {"fiEigAntErWasserleitung", "DOUBLE"},
        {"fiEigAntEhWasserleitung", "DOUBLE"},
        {"fiEigAntErStromleitung", "DOUBLE"},
        {"fiEigAntEhStromleitung", "DOUBLE"},
        {"fiEigAntErDatenleitung", "DOUBLE"},
        {"fiEigAntEhDatenleitung", "DOUBLE"},
        {"fiEigAntErGasleitung", "DOUBLE"},
        {"fiEigAntEhGasleitung", "DOUBLE"},
        {"fiEigAntErNahwärme", "DOUBLE"},
        {"fiEigAntEhNahwärme", "DOUBLE"},
        {"fiEigAntErKindergarten", "DOUBLE"},
        {"fiEigAntEhKindergarten", "DOUBLE"},
        {"fiZinsenSoll", "DOUBLE"},
        {"fiZinsenHaben", "DOUBLE"},
        {"siKoEhKindergarten", "DOUBLE"},
        {"siKoEhVolksschule", "DOUBLE"},
        {"siKoEhSonstige", "DOUBLE"},
    };
    return columns;
}

// Kept apart from the inputs so that these two columns always follow them in ZUVA. They are also
// listed among the upgrade columns, so older tables gain them.
const std::vector<ColumnDef> &zuvaVersionColumns()
{
    static const std::vector<ColumnDef> columns = {
        {"Version", "INTEGER"},
        {"Geändert", "TEXT"},
    };
    return columns;
}

// Each entry repeats the name and type of a column listed above. UserSchema adds every entry whose
// name is missing (compared case-insensitively) with ALTER TABLE ADD COLUMN, using only the type
// given here.
const std::vector<ColumnDef> &zuvaUpgradeColumns()
{
    // In the order the upgrade adds them.
    static const std::vector<ColumnDef> columns = {
        {"Bezugsjahr", "INTEGER"},
        {"ifKoEhNahwärme", "DOUBLE"},
        {"ifKoErNahwärme", "DOUBLE"},
        {"ifLfmNahwärme", "INTEGER"},
        {"ifLfmAnschlNahwärme", "INTEGER"},
        {"fiEigAntEhNahwärme", "DOUBLE"},
        {"fiEigAntErNahwärme", "DOUBLE"},
        {"Version", "INTEGER"},
        {"Geändert", "TEXT"},
    };
    return columns;
}

namespace {

// Returns a fresh copy: the input columns followed by Version and Geändert. Both calls to
// zuvaVersionColumns return the same static vector, so begin and end form one valid range.
std::vector<ColumnDef> zuvaTableColumns()
{
    std::vector<ColumnDef> columns = zuvaColumns();
    columns.insert(columns.end(), zuvaVersionColumns().begin(), zuvaVersionColumns().end());
    return columns;
}

} // namespace

// The creation order matters to userTables and UserSchema: ZUVA comes first, and the Projekt view
// joins it. Only ZUVA, Bebauung and Besiedelung get an ID column. gBvB is keyed by PG, not by a
// dataset.
const std::vector<TableLayout> &userTableLayouts()
{
    // Child rows reach their dataset through ZUVA; deleting a dataset deletes them in the same
    // transaction (explicitly, since databases made by other tools carry no foreign keys).
    // The settlement of a dataset and its housing units: a figure per year for each of the five
    // building types.
    static const std::vector<ColumnDef> perYearAndBuildingType = {{"ZUVA", "INTEGER"}, {"Jahr", "INTEGER"},
                                                                  {"EFHg", "DOUBLE"},  {"EFHk", "DOUBLE"},
                                                                  {"RHg", "DOUBLE"},   {"RHk", "DOUBLE"},
                                                                  {"GWB", "DOUBLE"}};
    // Built after perYearAndBuildingType within the same first call, so that vector exists when
    // Besiedelung and bWvB copy it. Each of the two tables holds its own copy with identical
    // columns.
    static const std::vector<TableLayout> tables = {
        {QStringLiteral("ZUVA"), true, zuvaTableColumns(), true},
        {QStringLiteral("Bebauung"),
         true,
         {{"ZUVA", "INTEGER"}, {"bbTyp", "TEXT"}, {"bbBauklasse", "TEXT"}, {"bbAnteil", "INTEGER"}},
         false},
        {QStringLiteral("Besiedelung"),
         true,
         perYearAndBuildingType,
         false},
        {QStringLiteral("Sonderausgaben"),
         false,
         {{"ZUVA", "INTEGER"},
          {"Jahr", "INTEGER"},
          {"Typ", "TEXT"},
          {"Bezeichnung", "TEXT"},
          {"Kostenträger", "TEXT"},
          {"Ausgabe", "DOUBLE"}},
         false},
        {QStringLiteral("Auswertung"),
         false,
         {{"ZUVA", "INTEGER"},
          {"Jahr", "INTEGER"},
          {"Typ", "TEXT"},
          {"Bezeichnung", "TEXT"},
          {"Kostenträger", "TEXT"},
          {"Einnahme", "DOUBLE"},
          {"Ausgabe", "DOUBLE"}},
         false},
        {QStringLiteral("bBvB"),
         false,
         {{"ZUVA", "INTEGER"}, {"Alter", "INTEGER"}, {"Jahr", "INTEGER"}, {"Bewohner", "DOUBLE"}},
         false},
        {QStringLiteral("gBvB"),
         false,
         {{"PG", "INTEGER"}, {"Alter", "INTEGER"}, {"Jahr", "INTEGER"}, {"Bewohner", "DOUBLE"}},
         false},
        {QStringLiteral("bWvB"),
         false,
         perYearAndBuildingType,
         false},
    };
    return tables;
}

namespace {

// Bebauung gives CREATE TABLE [Bebauung] ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, [ZUVA] INTEGER
// DEFAULT 0, [bbTyp] TEXT, [bbBauklasse] TEXT, [bbAnteil] INTEGER DEFAULT 0). Square brackets
// quote names containing umlauts or ß. SQLite gives the type name DOUBLE REAL affinity.
QString sqliteCreateSql(const TableLayout &table)
{
    // ZUVA alone uses the multi-line form, with each column on its own indented line. The text
    // differs only in whitespace, not in meaning.
    const QString separator = table.oneColumnPerLine ? QStringLiteral(",\n  ") : QStringLiteral(", ");
    QStringList parts;
    if (table.hasIdentity)
        parts << QStringLiteral("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const ColumnDef &column : table.columns) {
        const QString type = QString::fromLatin1(column.sqlType);
        QString part = QStringLiteral("[%1] %2").arg(QString::fromUtf8(column.name), type);
        // The type text is compared exactly: every column not typed "TEXT", so DOUBLE as well as
        // INTEGER, gets DEFAULT 0.
        if (type != QLatin1String("TEXT"))
            part += QStringLiteral(" DEFAULT 0");
        parts << part;
    }
    if (table.oneColumnPerLine)
        return QStringLiteral("CREATE TABLE [%1] (\n  %2\n)").arg(table.name, parts.join(separator));
    return QStringLiteral("CREATE TABLE [%1] (%2)").arg(table.name, parts.join(separator));
}

} // namespace

// Both searches are linear and exact. The table name must match case for case, and column names
// are compared as UTF-8 bytes, unlike UserSchema's case-insensitive check.
// userColumns("Besiedelung", {"Jahr", "EFHg"}) returns Jahr INTEGER and EFHg DOUBLE. "ID" throws,
// because it is not among the listed columns. An empty list gives an empty result, and a name
// listed twice appears twice.
std::vector<ColumnDef> userColumns(const QString &table, const QStringList &names)
{
    const auto layout = std::find_if(userTableLayouts().begin(), userTableLayouts().end(),
                                     [&](const TableLayout &candidate) { return candidate.name == table; });
    if (layout == userTableLayouts().end())
        throw std::logic_error("Keine Tabelle des Programms: " + table.toStdString());
    std::vector<ColumnDef> columns;
    for (const QString &name : names) {
        // QByteArray compared with a const char * compares the text, not the pointers.
        const QByteArray utf8 = name.toUtf8();
        const auto column = std::find_if(layout->columns.begin(), layout->columns.end(),
                                         [&](const ColumnDef &candidate) { return utf8 == candidate.name; });
        if (column == layout->columns.end())
            throw std::logic_error("Keine Spalte der Tabelle " + table.toStdString() + ": " + name.toStdString());
        columns.push_back(*column);
    }
    return columns;
}

// The SQL is generated once from the layouts, in their order, so every call sees the same
// statements. UserSchema uses only the names to see what exists and executes the SQL as it is.
const std::vector<TableDef> &userTables()
{
    static const std::vector<TableDef> tables = [] {
        std::vector<TableDef> statements;
        for (const TableLayout &table : userTableLayouts())
            statements.push_back({table.name, sqliteCreateSql(table)});
        return statements;
    }();
    return tables;
}

// Each statement must name its index as its first double-quoted word. UserSchema reads the name
// from there to look it up in sqlite_master. IF NOT EXISTS also keeps a repeated statement
// harmless.
const QStringList &userIndexes()
{
    // The result tables are keyed by their dataset (or municipality) alone: every run deletes and
    // rewrites all rows of one key, and readers take all rows of one key. An index with the year
    // as second column would place the rows of one run at twenty points of the index instead of
    // appending them; that made a whole run about a tenth slower.
    static const QStringList indexes = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_Bebauung_ZUVA\" ON \"Bebauung\" (\"ZUVA\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_Besiedelung_ZUVA\" ON \"Besiedelung\" (\"ZUVA\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_Sonderausgaben_ZUVA\" ON \"Sonderausgaben\" (\"ZUVA\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_Auswertung_ZUVA\" ON \"Auswertung\" (\"ZUVA\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_bBvB_ZUVA\" ON \"bBvB\" (\"ZUVA\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_gBvB_PG\" ON \"gBvB\" (\"PG\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_bWvB_ZUVA\" ON \"bWvB\" (\"ZUVA\")"),
    };
    return indexes;
}

const std::vector<TableDef> &userViews()
{
    // One row per dataset (or project, or municipality) and forecast year. The evaluation
    // filters them with bound values and applies the share of residents moving in.
    static const std::vector<TableDef> views = {
        {QStringLiteral("Bewohner_bBvB"),
         QStringLiteral("CREATE VIEW \"Bewohner_bBvB\" AS SELECT \"ZUVA\", \"Jahr\", "
                        "SUM(CASE WHEN \"Alter\" BETWEEN 3 AND 6 THEN \"Bewohner\" ELSE 0 END) AS \"Kindergartenkinder\", "
                        "SUM(CASE WHEN \"Alter\" BETWEEN 7 AND 10 THEN \"Bewohner\" ELSE 0 END) AS \"Volksschüler\", "
                        "SUM(\"Bewohner\") AS \"Bewohner\" FROM \"bBvB\" GROUP BY \"ZUVA\", \"Jahr\"")},
        {QStringLiteral("Bewohner_bBvB_Projekt"),
         QStringLiteral("CREATE VIEW \"Bewohner_bBvB_Projekt\" AS SELECT z.\"Projekt\" AS \"Projekt\", b.\"Jahr\" AS \"Jahr\", "
                        "SUM(CASE WHEN b.\"Alter\" BETWEEN 3 AND 6 THEN b.\"Bewohner\" ELSE 0 END) AS \"Kindergartenkinder\", "
                        "SUM(CASE WHEN b.\"Alter\" BETWEEN 7 AND 10 THEN b.\"Bewohner\" ELSE 0 END) AS \"Volksschüler\", "
                        "SUM(b.\"Bewohner\") AS \"Bewohner\" FROM \"bBvB\" b JOIN \"ZUVA\" z ON z.\"ID\" = b.\"ZUVA\" "
                        "GROUP BY z.\"Projekt\", b.\"Jahr\"")},
        {QStringLiteral("Bewohner_gBvB"),
         QStringLiteral("CREATE VIEW \"Bewohner_gBvB\" AS SELECT \"PG\", \"Jahr\", "
                        "SUM(CASE WHEN \"Alter\" BETWEEN 3 AND 6 THEN \"Bewohner\" ELSE 0 END) AS \"Kindergartenkinder\", "
                        "SUM(CASE WHEN \"Alter\" BETWEEN 7 AND 10 THEN \"Bewohner\" ELSE 0 END) AS \"Volksschüler\", "
                        "SUM(\"Bewohner\") AS \"Bewohner\" FROM \"gBvB\" GROUP BY \"PG\", \"Jahr\"")},
    };
    return views;
}

} // namespace zuva
