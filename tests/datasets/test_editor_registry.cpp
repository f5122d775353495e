/*
 * Tests EditorRegistry, which hands out DatasetEditor windows: it reuses hidden windows, reports
 * which datasets are showing and which one was closed, stores every open editor when the program
 * ends, and owns the windows it makes. Before each test function init builds a fresh store with
 * three datasets, a message recorder and a registry that makes its editors with the store's
 * factory. cleanup tears these down in the opposite order. Tests open a window by asking the
 * registry for a free one, setting its dataset and showing it.
 */
#include "EditorRegistry.h"
#include "EditorWindow.h"
#include "MessageRecorder.h"
#include "WindowTestStore.h"
#include "ZuvaError.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace zuva {

class TestEditorRegistry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closedWindowIsHandedOutAgain();
    void openWindowsAreNeverHandedOut();
    void freeWindowsAreReusedInTheOrderTheyWereMade();
    void knowsWhichDatasetsAreShowing();
    void passesOnWhichDatasetWasClosed();
    void programEndStoresEveryOpenEditor();
    void programEndStopsAtARefusedStore();
    void windowsLiveUntilTheRegistryGoes();

private:
    DatasetEditor *open(qint64 id);
    static void typeDescription(DatasetEditor *editor, const QString &text);

    // Created again before each test function, so no test sees another test's data.
    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<EditorRegistry> m_registry;
    qint64 m_first = 0;
    qint64 m_second = 0;
    qint64 m_third = 0;
};

void TestEditorRegistry::init()
{
    m_db = std::make_unique<WindowTestStore>();
    m_first = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("eins"));
    m_second = m_db->addDataset(WindowTestStore::Krems, QStringLiteral("Krems"), QStringLiteral("zwei"));
    m_third = m_db->addDataset(WindowTestStore::Hartberg, QStringLiteral("Hartberg"), QStringLiteral("drei"));
    m_messages = std::make_unique<MessageRecorder>();
    m_registry = std::make_unique<EditorRegistry>(m_db->editorFactory());
}

void TestEditorRegistry::cleanup()
{
    // The registry goes first, before the store that its editors were made from.
    m_registry.reset();
    m_messages.reset();
    m_db.reset();
}

DatasetEditor *TestEditorRegistry::open(qint64 id)
{
    // Showing the window right after it is handed out is what marks it as taken. Until then the
    // registry would hand the same window out again.
    DatasetEditor *editor = m_registry->HoleFreienEditor();
    editor->setValID(id);
    editor->show();
    return editor;
}

void TestEditorRegistry::typeDescription(DatasetEditor *editor, const QString &text)
{
    // The description field is found by its accessible description. End moves to the end of the
    // text first, so the typed text is appended to the stored description.
    for (QLineEdit *input : editor->findChildren<QLineEdit *>()) {
        if (input->accessibleDescription() == QStringLiteral("Beschreibung")) {
            QTest::keyClick(input, Qt::Key_End);
            QTest::keyClicks(input, text);
            return;
        }
    }
    QFAIL("Das Bearbeitungsfenster hat kein Feld Beschreibung");
}

void TestEditorRegistry::closedWindowIsHandedOutAgain()
{
    DatasetEditor *first = open(m_first);
    QVERIFY(first->isVisible());
    QVERIFY(first->close());
    DatasetEditor *again = open(m_second);
    QCOMPARE(again, first);
    QCOMPARE(again->valID(), m_second);
    QVERIFY(again->isVisible());
    // Reusing the closed window means the registry still holds one window, not two.
    QCOMPARE(m_registry->count(), 1);
}

void TestEditorRegistry::openWindowsAreNeverHandedOut()
{
    DatasetEditor *first = open(m_first);
    DatasetEditor *second = open(m_second);
    QVERIFY(first != second);
    QCOMPARE(m_registry->count(), 2);

    // The same dataset twice gives two windows on it.
    DatasetEditor *twin = open(m_first);
    QVERIFY(twin != first);
    QCOMPARE(twin->valID(), first->valID());
    QVERIFY(first->isVisible() && twin->isVisible());
    QCOMPARE(m_registry->count(), 3);
}

void TestEditorRegistry::freeWindowsAreReusedInTheOrderTheyWereMade()
{
    DatasetEditor *first = open(m_first);
    DatasetEditor *second = open(m_second);
    DatasetEditor *third = open(m_third);
    QVERIFY(third->close());
    QVERIFY(first->close());

    // The first and third windows were closed in the order third, then first. They come back in
    // the order they were made, so first is reused before third.
    QCOMPARE(open(m_second), first);
    QCOMPARE(open(m_third), third);
    QVERIFY(second->isVisible());
    QCOMPARE(m_registry->count(), 3);
}

void TestEditorRegistry::knowsWhichDatasetsAreShowing()
{
    DatasetEditor *first = open(m_first);
    open(m_second);
    QVERIFY(m_registry->isShowing(m_first));
    QVERIFY(m_registry->isShowing(m_second));
    QVERIFY(!m_registry->isShowing(m_third));

    QVERIFY(first->close());
    // A hidden window still remembers its last ID; that does not count as showing.
    QCOMPARE(first->valID(), m_first);
    QVERIFY(!m_registry->isShowing(m_first));
}

void TestEditorRegistry::passesOnWhichDatasetWasClosed()
{
    QSignalSpy closed(m_registry.get(), &EditorRegistry::editorClosed);
    open(m_first);
    DatasetEditor *second = open(m_second);
    QVERIFY(second->close());
    QCOMPARE(closed.count(), 1);
    // The signal's first argument carries the id of the closed dataset.
    QCOMPARE(closed.at(0).at(0).toLongLong(), m_second);
}

void TestEditorRegistry::programEndStoresEveryOpenEditor()
{
    DatasetEditor *first = open(m_first);
    DatasetEditor *second = open(m_second);
    typeDescription(first, QStringLiteral(" neu"));
    typeDescription(second, QStringLiteral(" auch"));

    m_registry->storeAndHideAll();

    // The text typed into each open editor has been written to the store, and each window is
    // hidden.
    QCOMPARE(m_db->column(m_first, QStringLiteral("Beschreibung")).toString(), QStringLiteral("eins neu"));
    QCOMPARE(m_db->column(m_second, QStringLiteral("Beschreibung")).toString(), QStringLiteral("zwei auch"));
    QVERIFY(!first->isVisible());
    QVERIFY(!second->isVisible());
}

void TestEditorRegistry::programEndStopsAtARefusedStore()
{
    DatasetEditor *first = open(m_first);
    DatasetEditor *second = open(m_second);
    typeDescription(first, QStringLiteral(" neu"));
    typeDescription(second, QStringLiteral(" auch"));
    // Deleting the first dataset from under its editor makes storing that editor fail.
    m_db->user().exec(QStringLiteral("DELETE FROM [ZUVA] WHERE [ID] = ?"), {m_first});

    QVERIFY_THROWS_EXCEPTION(ZuvaError, m_registry->storeAndHideAll());
    // The refused window stays open with what was typed, and so does every window after it.
    QVERIFY(first->isVisible());
    QVERIFY(second->isVisible());
    // The second editor's text was not stored, because storing stops at the first window, which
    // fails.
    QCOMPARE(m_db->column(m_second, QStringLiteral("Beschreibung")).toString(), QStringLiteral("zwei"));
}

void TestEditorRegistry::windowsLiveUntilTheRegistryGoes()
{
    QPointer<DatasetEditor> first = open(m_first);
    QPointer<DatasetEditor> second = open(m_second);
    QVERIFY(first->close());
    // Closing hides a window but does not delete it.
    QVERIFY(!first.isNull());
    m_registry.reset();
    // Destroying the registry deletes the hidden window and the visible one alike.
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
}

} // namespace zuva

QTEST_MAIN(zuva::TestEditorRegistry)
#include "test_editor_registry.moc"
