/*
 * Runs the "new dataset" flow of the dataset list window from start to finish. Clicking the button
 * opens a modal chooser, which an onNextModal callback answers. The tests then check what the user
 * database stored, what the list shows and which editor appears. init stores one existing Graz
 * dataset and shows the window. m_chooserSeen records, from inside the callback, that the modal
 * really was a MunicipalityChooser. The cases cover confirming by prefix and Enter, reusing a
 * closed editor, and cancelling by button or Escape, which must leave everything as it was.
 */
#include "DatasetEditor.h"
#include "DatasetListModel.h"
#include "DatasetListWindow.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "MunicipalityChooser.h"
#include "SqlDatabase.h"
#include "WindowTestStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace zuva {

// Lists the two ways of dismissing the chooser, used as data rows.
enum class CancelBy { CancelButton, Escape };

} // namespace zuva

// Registers CancelBy so that QFETCH can carry it.
Q_DECLARE_METATYPE(zuva::CancelBy)

namespace zuva {

class TestNewDatasetFlow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void confirmedMunicipalityGivesAStoredDatasetInAnEditor();
    void newDatasetReusesAClosedEditor();
    void cancelledChoiceStoresNothing_data();
    void cancelledChoiceStoresNothing();

private:
    void clickNew();
    DatasetEditor *showingEditor() const;
    QString editorText(DatasetEditor *editor, const QString &name) const;

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<DatasetListWindow> m_window;
    // This is the id of the dataset stored in init. New datasets must get a different id.
    qint64 m_existing = 0;
    // The chooser was open while the flow ran (as opposed to never shown at all).
    bool m_chooserSeen = false;
};

void TestNewDatasetFlow::init()
{
    m_db = std::make_unique<WindowTestStore>();
    m_existing = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
    m_messages = std::make_unique<MessageRecorder>();
    // The window gets the store's user and master databases and its editor factory.
    m_window = std::make_unique<DatasetListWindow>(m_db->user(), m_db->master(), m_db->editorFactory());
    m_window->show();
    // Reset here because the same test object runs every test function and data row.
    m_chooserSeen = false;
}

void TestNewDatasetFlow::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_db.reset();
}

void TestNewDatasetFlow::clickNew()
{
    // The button is found by its caption. If none matches, QFAIL ends this helper and marks the
    // test failed.
    for (QPushButton *button : m_window->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("neuer Datensatz...")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL("Keine Schaltfläche „neuer Datensatz...“");
}

DatasetEditor *TestNewDatasetFlow::showingEditor() const
{
    // Returns the first visible editor, or nullptr when none is shown.
    for (int i = 0; i < m_window->editors().count(); ++i) {
        if (m_window->editors().editor(i)->isVisible())
            return m_window->editors().editor(i);
    }
    return nullptr;
}

QString TestNewDatasetFlow::editorText(DatasetEditor *editor, const QString &name) const
{
    // Fields are matched by accessible description. A missing field returns a marker text, so the
    // comparison fails and names the field instead of matching an empty string.
    for (QLineEdit *input : editor->findChildren<QLineEdit *>()) {
        if (input->accessibleDescription() == name)
            return input->text();
    }
    return QStringLiteral("<kein Feld %1>").arg(name);
}

void TestNewDatasetFlow::confirmedMunicipalityGivesAStoredDatasetInAnEditor()
{
    // The callback must be registered before the click, because the modal runs inside clickNew and
    // is answered from there.
    onNextModal([this](QWidget *modal) {
        m_chooserSeen = qobject_cast<MunicipalityChooser *>(modal) != nullptr;
        // Narrow the list to Krems and confirm its row with Enter.
        auto *search = modal->findChild<QLineEdit *>();
        QTest::keyClicks(search, QStringLiteral("Kr"));
        QTest::keyClick(search, Qt::Key_Return);
    });
    clickNew();
    QVERIFY(m_chooserSeen);

    // Two datasets: the one from init and the new one.
    QCOMPARE(m_db->datasetCount(), 2);
    const qint64 id = m_db->user().scalar(QStringLiteral("SELECT max([ID]) FROM [ZUVA]")).toLongLong();
    QVERIFY(id > m_existing);
    QCOMPARE(m_db->column(id, QStringLiteral("PG")).toLongLong(), WindowTestStore::Krems);
    QCOMPARE(m_db->column(id, QStringLiteral("PG_Name")).toString(), QStringLiteral("Krems"));
    QCOMPARE(m_db->column(id, QStringLiteral("Beschreibung")).toString(), QString());
    // Every input with a default preset has it, stored: the dataset calculates as it is.
    QCOMPARE(m_db->column(id, QStringLiteral("ifOberflächeInJahr")).toLongLong(), 20);
    QCOMPARE(m_db->column(id, QStringLiteral("bgFlBaulandBrutto")).toLongLong(), 25000);
    QCOMPARE(m_db->column(id, QStringLiteral("bgAntGrünflächen")).toDouble(), 12.5);
    // The areas that follow from the default gross area and shares are there too.
    QCOMPARE(m_db->column(id, QStringLiteral("bgFlGrünflächen")).toLongLong(), 3125);
    QCOMPARE(m_db->column(id, QStringLiteral("bgFlVerkehrsflächen")).toLongLong(), 3750);
    QCOMPARE(m_db->column(id, QStringLiteral("bgFlBaulandNetto")).toLongLong(), 18125);

    // The settlement progress is the standard preset, year by year.
    QSqlQuery stored = m_db->user().exec(
        QStringLiteral("SELECT [Jahr], [EFHg], [RHk] FROM [Besiedelung] WHERE [ZUVA] = ? ORDER BY [Jahr]"), {id});
    QSqlQuery preset = m_db->master().exec(
        QStringLiteral("SELECT [Jahr], [EFHg], [RHk] FROM [Besiedelung_mit_Mobilisierung] ORDER BY [Jahr]"));
    int years = 0;
    // Each preset year must have a matching stored row with the same values, with no extra stored
    // rows afterwards.
    while (preset.next()) {
        QVERIFY(stored.next());
        for (int column = 0; column < 3; ++column)
            QCOMPARE(stored.value(column).toDouble(), preset.value(column).toDouble());
        ++years;
    }
    QVERIFY(!stored.next());
    QCOMPARE(years, 20);

    // The list shows the new dataset as current, with an empty description.
    QCOMPARE(m_window->currentId(), id);
    QCOMPARE(m_window->model().index(m_window->model().rowOf(id), 3).data().toString(), QString());

    // An editor shows it, and no placeholder description appears anywhere.
    DatasetEditor *editor = showingEditor();
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->valID(), id);
    QCOMPARE(editorText(editor, QStringLiteral("PG_Name")), QStringLiteral("Krems"));
    QCOMPARE(editorText(editor, QStringLiteral("Beschreibung")), QString());
    QVERIFY(m_messages->errors().isEmpty());
}

void TestNewDatasetFlow::newDatasetReusesAClosedEditor()
{
    // Opens an editor for the existing dataset and closes it, so the window still holds the editor
    // but hides it.
    m_window->openCurrent();
    DatasetEditor *first = showingEditor();
    QVERIFY(first != nullptr);
    QVERIFY(first->close());

    // Enter with no typed text confirms the first municipality in the list.
    onNextModal([](QWidget *modal) { QTest::keyClick(modal->findChild<QLineEdit *>(), Qt::Key_Return); });
    clickNew();

    // Still one editor: the hidden one is reused and now shows the new current dataset.
    QCOMPARE(m_window->editors().count(), 1);
    QCOMPARE(showingEditor(), first);
    QCOMPARE(first->valID(), m_window->currentId());
    QVERIFY(first->valID() != m_existing);
}

void TestNewDatasetFlow::cancelledChoiceStoresNothing_data()
{
    QTest::addColumn<CancelBy>("cancelBy");
    QTest::newRow("Abbrechen") << CancelBy::CancelButton;
    QTest::newRow("Escape") << CancelBy::Escape;
}

void TestNewDatasetFlow::cancelledChoiceStoresNothing()
{
    QFETCH(CancelBy, cancelBy);
    // cancelBy is captured by value, since the callback runs later, inside clickNew.
    onNextModal([this, cancelBy](QWidget *modal) {
        m_chooserSeen = qobject_cast<MunicipalityChooser *>(modal) != nullptr;
        if (cancelBy == CancelBy::Escape) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        for (QPushButton *button : modal->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Abbrechen"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    clickNew();

    QVERIFY(m_chooserSeen);
    QCOMPARE(m_db->datasetCount(), 1);
    // A count of 0 also shows that the dataset from init has no settlement rows.
    QCOMPARE(m_db->user().scalar(QStringLiteral("SELECT count(*) FROM [Besiedelung]")).toInt(), 0);
    // No editor may be created when the choice is cancelled.
    QCOMPARE(m_window->editors().count(), 0);
    QCOMPARE(m_window->model().rowCount(), 1);
    QCOMPARE(m_window->currentId(), m_existing);
    QVERIFY(m_messages->errors().isEmpty());
}

} // namespace zuva

QTEST_MAIN(zuva::TestNewDatasetFlow)
#include "test_new_dataset_flow.moc"
