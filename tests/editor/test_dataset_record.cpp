/*
 * Tests DerivedFields by checking the values it writes into a DatasetRecord and what the inputs
 * then show. BoundForm plays the editor window: each NumberEdit passes a typed value to
 * DatasetRecord::setValue and then to DerivedFields::columnEdited, and the record's fieldChanged
 * and loaded signals redraw the inputs. Every test gets a new store with one dataset row, a
 * MessageRecorder that collects errors and questions and gives a preset answer, a record and a
 * form. Modal windows such as the area calculator are handled by an onNextModal callback that is
 * set before the click that opens them. German number formats are set once, and the typed texts in
 * the data rows rely on them.
 */
#include "DatasetRecord.h"
#include "WindowTestStore.h"
#include "ZuvaError.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace zuva {

// One test per record behaviour. The fields are rebuilt for every test, so no test sees another's
// edits.
class TestDatasetRecord : public QObject
{
    Q_OBJECT

private slots:
    // Clears the store and record that init built, record first.
    void init();
    void cleanup();

    void loadReadsTheRowOrReportsItMissing();
    void firstChangeStartsEditingAndSignalsEveryChange();
    void postWritesOnlyTheChangedColumns();
    void cancelRestoresTheStoredValues();
    void changesTypedBackToTheStoredValueWriteNothing();
    void postOfAVanishedRowFailsAndKeepsTheChanges();
    void idAndUnknownColumnsCannotBeSet();
    void insertStoresANewRowWithItsDefaults();

private:
    // The record is built from this store's user() connection, so the store must outlive it.
    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<DatasetRecord> m_record;
    // Id of the one row init adds. Tests derive other ids from it, such as m_id + 100.
    qint64 m_id = 0;
};

void TestDatasetRecord::init()
{
    // A new store each time, so each test starts from the same single row.
    m_db = std::make_unique<WindowTestStore>();
    // The row gets PG Graz, name, description and project. Columns not passed here hold the
    // store's own values, which tests read back, for example bgFlBaulandBrutto = 25000 and
    // ifKoErNahwärme = 0.0.
    m_id = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"),
                            QStringLiteral("Projekt A"));
    m_record = std::make_unique<DatasetRecord>(m_db->user());
}

void TestDatasetRecord::cleanup()
{
    // The record goes first because it was built from the store's user() and must not outlive it.
    m_record.reset();
    m_db.reset();
}

// A load that finds the row goes to Browse. A load that misses goes to Inactive with null values.
// Both emit loaded, so the count rises from 1 to 2.
void TestDatasetRecord::loadReadsTheRowOrReportsItMissing()
{
    QSignalSpy loaded(m_record.get(), &DatasetRecord::loaded);
    QVERIFY(m_record->load(m_id));
    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
    QCOMPARE(m_record->id(), m_id);
    QCOMPARE(m_record->value(QStringLiteral("Beschreibung")).toString(), QStringLiteral("Südhang"));
    QCOMPARE(m_record->value(QStringLiteral("PG")).toLongLong(), WindowTestStore::Graz);
    QCOMPARE(m_record->value(QStringLiteral("ifKoErNahwärme")).toDouble(), 0.0);
    QCOMPARE(loaded.count(), 1);

    // Only one row exists, so m_id + 100 names no row.
    QVERIFY(!m_record->load(m_id + 100));
    QCOMPARE(m_record->state(), DatasetRecord::State::Inactive);
    QVERIFY(m_record->value(QStringLiteral("Beschreibung")).isNull());
    QCOMPARE(loaded.count(), 2);
}

void TestDatasetRecord::firstChangeStartsEditingAndSignalsEveryChange()
{
    QVERIFY(m_record->load(m_id));
    // The spies start after load, so signals from loading are not counted.
    QSignalSpy changed(m_record.get(), &DatasetRecord::fieldChanged);
    QSignalSpy states(m_record.get(), &DatasetRecord::stateChanged);

    m_record->setValue(QStringLiteral("Beschreibung"), QStringLiteral("Nordhang"));
    QCOMPARE(m_record->state(), DatasetRecord::State::Edit);
    // The first change already put the record in Edit, so this one and the repeat emit no second
    // stateChanged: 1 state change and 2 field changes in all.
    m_record->setValue(QStringLiteral("gsHebesatz"), 500.0);
    // The same value again is no change.
    m_record->setValue(QStringLiteral("gsHebesatz"), 500.0);

    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).value<DatasetRecord::State>(), DatasetRecord::State::Edit);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Beschreibung"));
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("gsHebesatz"));
    QCOMPARE(m_record->value(QStringLiteral("gsHebesatz")).toDouble(), 500.0);
    // Nothing reaches the database before post().
    QCOMPARE(m_db->column(m_id, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Südhang"));
}

// post writes only the columns this record changed. A column stored meanwhile by someone else
// keeps its new value and is read back into the record.
void TestDatasetRecord::postWritesOnlyTheChangedColumns()
{
    QVERIFY(m_record->load(m_id));
    m_record->setValue(QStringLiteral("Beschreibung"), QStringLiteral("Nordhang"));
    m_record->setValue(QStringLiteral("fiZinsenSoll"), 3.25);
    // An invalid QVariant makes the column NULL, which post stores.
    m_record->setValue(QStringLiteral("Projekt"), QVariant());
    // Another window stores a column this record did not change meanwhile; it must survive.
    m_db->setColumn(m_id, QStringLiteral("gsHebesatz"), 480.0);

    m_record->post();

    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
    QVERIFY(!m_record->isModified());
    QCOMPARE(m_db->column(m_id, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Nordhang"));
    QCOMPARE(m_db->column(m_id, QStringLiteral("fiZinsenSoll")).toDouble(), 3.25);
    QVERIFY(m_db->column(m_id, QStringLiteral("Projekt")).isNull());
    QCOMPARE(m_db->column(m_id, QStringLiteral("gsHebesatz")).toDouble(), 480.0);
    // The record shows what the database holds now.
    QCOMPARE(m_record->value(QStringLiteral("gsHebesatz")).toDouble(), 480.0);
}

// The spy starts after the edits, so it counts only what cancel emits. Each reverted column emits
// once: Beschreibung goes back to Südhang and bgFlBaulandBrutto to 25000.
void TestDatasetRecord::cancelRestoresTheStoredValues()
{
    QVERIFY(m_record->load(m_id));
    m_record->setValue(QStringLiteral("Beschreibung"), QStringLiteral("Nordhang"));
    m_record->setValue(QStringLiteral("bgFlBaulandBrutto"), 31000);
    QSignalSpy changed(m_record.get(), &DatasetRecord::fieldChanged);

    m_record->cancel();

    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
    QCOMPARE(m_record->value(QStringLiteral("Beschreibung")).toString(), QStringLiteral("Südhang"));
    QCOMPARE(m_record->value(QStringLiteral("bgFlBaulandBrutto")).toLongLong(), 25000);
    // The inputs hear of every column that went back.
    QStringList reverted;
    for (const QList<QVariant> &signal : changed)
        reverted << signal.at(0).toString();
    // The order of the signals is not checked, so the names are sorted before comparing.
    reverted.sort();
    QCOMPARE(reverted, (QStringList{QStringLiteral("Beschreibung"), QStringLiteral("bgFlBaulandBrutto")}));
    // After cancel nothing is changed, so post leaves the stored description alone.
    m_record->post();
    QCOMPARE(m_db->column(m_id, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Südhang"));
}

// A column typed back to its loaded value counts as unchanged. isModified is false, and post still
// ends in Browse without writing it.
void TestDatasetRecord::changesTypedBackToTheStoredValueWriteNothing()
{
    QVERIFY(m_record->load(m_id));
    m_record->setValue(QStringLiteral("Beschreibung"), QStringLiteral("Nordhang"));
    m_record->setValue(QStringLiteral("Beschreibung"), QStringLiteral("Südhang"));
    QVERIFY(!m_record->isModified());
    // Had post() written the column, it would have stored the old text over the new one.
    m_db->setColumn(m_id, QStringLiteral("Beschreibung"), QStringLiteral("anderswo geändert"));
    m_record->post();
    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
    QCOMPARE(m_db->column(m_id, QStringLiteral("Beschreibung")).toString(), QStringLiteral("anderswo geändert"));
}

// The row is deleted with SQL behind the record. post then throws, and the record keeps Edit and
// the typed value, so the user can still save elsewhere or cancel.
void TestDatasetRecord::postOfAVanishedRowFailsAndKeepsTheChanges()
{
    QVERIFY(m_record->load(m_id));
    m_record->setValue(QStringLiteral("Beschreibung"), QStringLiteral("Nordhang"));
    m_db->user().exec(QStringLiteral("DELETE FROM [ZUVA] WHERE [ID] = ?"), {m_id});

    QVERIFY_THROWS_EXCEPTION(ZuvaError, m_record->post());
    QCOMPARE(m_record->state(), DatasetRecord::State::Edit);
    QCOMPARE(m_record->value(QStringLiteral("Beschreibung")).toString(), QStringLiteral("Nordhang"));
    QCOMPARE(m_db->datasetCount(), 0);
}

// ID and unknown names throw ZuvaError. value() of an unknown name throws too. A refused setValue
// changes neither the state nor the id.
void TestDatasetRecord::idAndUnknownColumnsCannotBeSet()
{
    QVERIFY(m_record->load(m_id));
    QVERIFY_THROWS_EXCEPTION(ZuvaError, m_record->setValue(QStringLiteral("ID"), 99));
    QVERIFY_THROWS_EXCEPTION(ZuvaError, m_record->setValue(QStringLiteral("Gibtsnicht"), 1));
    QVERIFY_THROWS_EXCEPTION(ZuvaError, m_record->value(QStringLiteral("Gibtsnicht")));
    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
    QCOMPARE(m_record->id(), m_id);
}

// beginInsert starts Insert, and setValue keeps it there, not Edit. post stores a new row with a
// larger id and loads the defaults that the database gave to unset columns.
void TestDatasetRecord::insertStoresANewRowWithItsDefaults()
{
    m_record->beginInsert();
    QCOMPARE(m_record->state(), DatasetRecord::State::Insert);
    m_record->setValue(QStringLiteral("PG"), WindowTestStore::Krems);
    m_record->setValue(QStringLiteral("PG_Name"), QStringLiteral("Krems"));
    QCOMPARE(m_record->state(), DatasetRecord::State::Insert);

    m_record->post();

    QCOMPARE(m_record->state(), DatasetRecord::State::Browse);
    QVERIFY(m_record->id() > m_id);
    QCOMPARE(m_db->datasetCount(), 2);
    QCOMPARE(m_db->column(m_record->id(), QStringLiteral("PG_Name")).toString(), QStringLiteral("Krems"));
    // Columns not set take the database's default, and the record shows it.
    QCOMPARE(m_record->value(QStringLiteral("gsHebesatz")).toDouble(), 0.0);
    QVERIFY(!m_record->value(QStringLiteral("gsHebesatz")).isNull());

    // An insert cancelled before post adds no row and leaves the record Inactive, not Browse.
    m_record->beginInsert();
    m_record->setValue(QStringLiteral("PG"), WindowTestStore::Graz);
    m_record->cancel();
    QCOMPARE(m_record->state(), DatasetRecord::State::Inactive);
    QCOMPARE(m_db->datasetCount(), 2);
}

} // namespace zuva

// The record tests need no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(zuva::TestDatasetRecord)
#include "test_dataset_record.moc"
