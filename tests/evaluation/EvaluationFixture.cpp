/*
 * Builds a user database in a temporary folder for the evaluation tests and fills it inside one
 * write transaction that is committed at the end. It adds three datasets and ledger rows for the
 * first, mostly, including a zero row, a row with an empty cost bearer, names with apostrophes and
 * one row of the second dataset. It also adds area and municipal residents and the first two
 * datasets' housing units. addExpenditures adds a further dataset of plain amounts, and headingA
 * and catalogue return the values that match what was inserted for the first dataset.
 */
#include "EvaluationFixture.h"

#include "UserSchema.h"
#include "WriteTransaction.h"
#include "ZuvaError.h"

#include <QDir>
#include <QSqlQuery>

namespace zuva {

EvaluationFixture::EvaluationFixture()
{
    // Everything that follows writes into this folder, so a folder that cannot be created stops
    // the fixture at once.
    if (!m_folder.isValid())
        throw ZuvaError("Der temporäre Ordner für den Test kann nicht angelegt werden.");
    m_user = std::make_unique<SqlDatabase>(QDir(m_folder.path()).filePath(QStringLiteral("ZUVA_User.db")),
                                           SqlDatabase::Mode::ReadWrite);
    // The schema must exist before the transaction and the inserts below.
    UserSchema::ensure(*m_user);

    WriteTransaction transaction(*m_user);
    // The first two datasets share a municipality and a project and differ only in description.
    // The third has a different municipality, 40302.
    m_a = addDataset(QStringLiteral("Nordhang"), QStringLiteral("Am Hang"), Sonnleiten, QStringLiteral("Sonnleiten"));
    m_b = addDataset(QStringLiteral("Südhang"), QStringLiteral("Am Hang"), Sonnleiten, QStringLiteral("Sonnleiten"));
    m_c = addDataset(QStringLiteral("Talboden"), QStringLiteral("Im Tal"), 40302, QStringLiteral("Talheim"));

    const QString gut = QStringLiteral("öffentliches Gut");
    const QString kanal = QStringLiteral("Kanal");
    const QString kinder = QStringLiteral("Kinder's Garten");
    const QString gemeinde = QStringLiteral("Gemeinde");
    addLedgerRow(m_a, 1, gut, QStringLiteral("Straße Errichtung"), gemeinde, 0, 1000.10);
    addLedgerRow(m_a, 1, gut, QStringLiteral("Straße Errichtung"), QStringLiteral("Land"), 0, 200.20);
    addLedgerRow(m_a, 1, kanal, QStringLiteral("Kanal Errichtung"), gemeinde, 0, 300.00);
    addLedgerRow(m_a, 1, kanal, QStringLiteral("Anschlussgebühr"), QStringLiteral("Gebührenpflichtige"), 500.50, 0);
    addLedgerRow(m_a, 2, gut, QStringLiteral("Straße Erhaltung"), gemeinde, 0, 50.05);
    addLedgerRow(m_a, 2, kinder, QStringLiteral("Erhaltung"), QStringLiteral("Verein d'Ortschaft"), 0, 70.00);
    addLedgerRow(m_a, 2, kinder, QStringLiteral("Förderung"), gemeinde, 25.00, 0);
    addLedgerRow(m_a, 2, QStringLiteral("Finanzausgleich"), QStringLiteral("Ertragsanteile"), gemeinde, 800.00, 0);
    addLedgerRow(m_a, 3, kanal, QStringLiteral("Nullzeile"), gemeinde, 0, 0);
    // The cost bearer is an empty string here, not absent.
    addLedgerRow(m_a, 3, gut, QStringLiteral("ohne Kostenträger"), QStringLiteral(""), 0, 40.00);
    // This is the only ledger row of the second dataset. Its large amount would show up in any
    // figure for the first dataset that also picked it up.
    addLedgerRow(m_b, 1, kanal, QStringLiteral("anderer Datensatz"), gemeinde, 0, 9999.00);

    // Ages 0 to 11 each get the same count per year: 1 then 2 for the first dataset, 0.5 for the
    // second, and 100 for the third.
    QSqlQuery residents = m_user->prepare(QStringLiteral("INSERT INTO bBvB (ZUVA, [Alter], Jahr, Bewohner) VALUES (?, ?, ?, ?)"));
    const struct
    {
        qint64 id;
        double year1;
        double year2;
    } areas[] = {{m_a, 1.0, 2.0}, {m_b, 0.5, 0.5}, {m_c, 100.0, 100.0}};
    for (const auto &area : areas) {
        for (int year = 1; year <= 2; ++year) {
            for (int age = 0; age <= 11; ++age) {
                residents.bindValue(0, area.id);
                residents.bindValue(1, age);
                residents.bindValue(2, year);
                residents.bindValue(3, year == 1 ? area.year1 : area.year2);
                SqlDatabase::run(residents);
            }
        }
    }
    QSqlQuery municipality = m_user->prepare(QStringLiteral("INSERT INTO gBvB (PG, [Alter], Jahr, Bewohner) VALUES (?, ?, ?, ?)"));
    // Ages 0 to 95 in both years. Sonnleiten has 10 in year 1 and 11 in year 2 at each age, and
    // 40302 has 1000 throughout.
    for (const qint64 pg : {Sonnleiten, qint64(40302)}) {
        for (int year = 1; year <= 2; ++year) {
            for (int age = 0; age <= 95; ++age) {
                municipality.bindValue(0, pg);
                municipality.bindValue(1, age);
                municipality.bindValue(2, year);
                municipality.bindValue(3, pg == Sonnleiten ? 9.0 + year : 1000.0);
                SqlDatabase::run(municipality);
            }
        }
    }
    // Housing units by type: the first dataset has two years with values of very different sizes,
    // the second has year 1 only, and the third has none.
    m_user->exec(QStringLiteral("INSERT INTO bWvB (ZUVA, Jahr, EFHg, EFHk, RHg, RHk, GWB) VALUES (?, 1, 1, 2, 0.5, 0.2, 10)"),
                 {m_a});
    m_user->exec(QStringLiteral("INSERT INTO bWvB (ZUVA, Jahr, EFHg, EFHk, RHg, RHk, GWB) VALUES (?, 2, 1000, 200, 30, 4, 0.5)"),
                 {m_a});
    m_user->exec(QStringLiteral("INSERT INTO bWvB (ZUVA, Jahr, EFHg, EFHk, RHg, RHk, GWB) VALUES (?, 1, 5, 5, 5, 5, 5)"), {m_b});
    transaction.commit();
}

qint64 EvaluationFixture::addDataset(const QString &description, const QString &project, qint64 pg, const QString &pgName)
{
    const QSqlQuery insert = m_user->exec(
        QStringLiteral("INSERT INTO ZUVA (PG, PG_Name, Beschreibung, Projekt, auAnteilZuzug) VALUES (?, ?, ?, ?, ?)"),
        {pg, pgName, description, project, AnteilZuzug});
    // The new row's id is the dataset id that the ledger and resident rows refer to.
    return insert.lastInsertId().toLongLong();
}

void EvaluationFixture::addLedgerRow(qint64 id, int year, const QString &typ, const QString &bezeichnung,
                                     const QVariant &kostentraeger, double einnahme, double ausgabe)
{
    m_user->exec(QStringLiteral("INSERT INTO Auswertung (ZUVA, Jahr, Typ, Bezeichnung, Kostenträger, Einnahme, Ausgabe) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, year, typ, bezeichnung, kostentraeger, einnahme, ausgabe});
}

// Runs in its own transaction, so it can be called after the constructor's transaction has been
// committed.
qint64 EvaluationFixture::addExpenditures(const std::vector<double> &amounts)
{
    WriteTransaction transaction(*m_user);
    const qint64 id = addDataset(QStringLiteral("Summen"), QStringLiteral("Summen"), Sonnleiten, QStringLiteral("Sonnleiten"));
    QSqlQuery insert = m_user->prepare(QStringLiteral(
        "INSERT INTO Auswertung (ZUVA, Jahr, Typ, Bezeichnung, Kostenträger, Einnahme, Ausgabe) VALUES (?, ?, 'Kanal', 'Betrag', "
        "'Gemeinde', 0, ?)"));
    int year = 0;
    for (const double amount : amounts) {
        insert.bindValue(0, id);
        // Years cycle from 1 to 20, so the 21st amount goes into year 1 again and one year may
        // hold several amounts. For example, 25 amounts put two rows each in years 1 to 5.
        insert.bindValue(1, year % 20 + 1);
        insert.bindValue(2, amount);
        SqlDatabase::run(insert);
        ++year;
    }
    transaction.commit();
    return id;
}

// Must match the values inserted for the first dataset in the constructor, including the same
// AnteilZuzug.
DatasetHeading EvaluationFixture::headingA() const
{
    DatasetHeading heading;
    heading.id = m_a;
    heading.pg = Sonnleiten;
    heading.pgName = QStringLiteral("Sonnleiten");
    heading.beschreibung = QStringLiteral("Nordhang");
    heading.projekt = QStringLiteral("Am Hang");
    heading.anteilZuzug = AnteilZuzug;
    return heading;
}

// Lists the four cost bearers and four types used in the first dataset's ledger rows, in a fixed
// order. The empty cost bearer is not among them.
ResultTypeCatalogue EvaluationFixture::catalogue()
{
    ResultTypeCatalogue catalogue;
    catalogue.costBearers = {QStringLiteral("Gemeinde"), QStringLiteral("Gebührenpflichtige"), QStringLiteral("Land"),
                             QStringLiteral("Verein d'Ortschaft")};
    catalogue.types = {QStringLiteral("öffentliches Gut"), QStringLiteral("Kanal"), QStringLiteral("Kinder's Garten"),
                       QStringLiteral("Finanzausgleich")};
    return catalogue;
}

} // namespace zuva
