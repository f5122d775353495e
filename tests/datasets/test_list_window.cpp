/*
 * Tests DatasetListWindow: the list model and its columns, the navigator buttons, opening,
 * duplicating and deleting the current dataset, refreshing when the window comes back to the
 * front, write protection, storing open editors on close, and "Vergleichen...". Buttons are found
 * by accessible name, and rows are clicked in the description column. Confirmations and errors go
 * to a MessageRecorder, which gives preset answers and records what was asked. init makes a store
 * with three datasets, with child rows for Krems and Hartberg. Each test creates the window
 * itself, after changing the store where it needs to.
 */
#include "DatasetEditor.h"
#include "DatasetListModel.h"
#include "DatasetListWindow.h"
#include "MessageRecorder.h"
#include "SqlDatabase.h"
#include "WindowTestStore.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace zuva {

// These select the input for the data-driven delete and open tests.
enum class DeleteBy { NavigatorButton, CtrlDelete };
enum class OpenBy { Button, DoubleClick, Enter };

} // namespace zuva

// Registering the enums lets QTest::addColumn and QFETCH carry them. The macro has to be used
// outside any namespace.
Q_DECLARE_METATYPE(zuva::DeleteBy)
Q_DECLARE_METATYPE(zuva::OpenBy)

namespace zuva {

class TestListWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsEveryDatasetWithTheFirstCurrent();
    void navigatorMovesThroughTheList();
    void opensTheCurrentDataset_data();
    void opensTheCurrentDataset();
    void closedEditorRefreshesTheList();
    void listBroughtToTheFrontShowsOtherProgramsChanges();
    void deleteAsksAndRemovesTheChildRows_data();
    void deleteAsksAndRemovesTheChildRows();
    void cancelledDeleteKeepsEverything();
    void refusesToDeleteADatasetAnEditorShows();
    void duplicateMakesTheCopyCurrent();
    void errorOfALowerLayerIsShownAndTheListStaysUsable();
    void emptyListActionsDoNothing();
    void writeProtectedStoreIsShownButNotChanged();
    void closingTheListStoresWhatOpenEditorsHold();
    void closingTheListWaitsWhileAnEditorCannotStore();
    void everyControlHasAnAccessibleName();
    void compareOpensTheRowsSelectedWithCtrlAndShift();
    void compareWithOneRowSelectedTakesItsProject();
    void compareRefusesMoreThanTwelve();
    void compareIsDisabledUntilTheProgramHandsInAnOpener();

private:
    void makeWindow();
    QAbstractButton *control(const QString &name) const;
    // The window's list grid; findChild returns the first QTableView below the window.
    QTableView *grid() const { return m_window->findChild<QTableView *>(); }
    void click(const QString &name) const;
    void selectRow(int row) const;
    QString shownDescription(int row) const;
    DatasetEditor *showingEditor() const;
    // Makes the window with an opener that records what "Vergleichen..." asks to compare.
    void makeComparingWindow();

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<DatasetListWindow> m_window;
    qint64 m_graz = 0;
    qint64 m_krems = 0;
    qint64 m_hartberg = 0;
    // Each entry holds the ids passed to one call of the comparison opener.
    std::vector<std::vector<qint64>> m_compared;
};

void TestListWindow::init()
{
    m_db = std::make_unique<WindowTestStore>();
    m_graz = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
    m_krems = m_db->addDataset(WindowTestStore::Krems, QStringLiteral("Krems"), QStringLiteral("Weinberg"));
    m_hartberg = m_db->addDataset(WindowTestStore::Hartberg, QStringLiteral("Hartberg"), QStringLiteral("Ortsrand"));
    m_db->addChildRows(m_krems);
    m_db->addChildRows(m_hartberg);
    m_messages = std::make_unique<MessageRecorder>();
}

void TestListWindow::makeWindow()
{
    m_window = std::make_unique<DatasetListWindow>(m_db->user(), m_db->master(), m_db->editorFactory());
    m_window->show();
    m_window->activateWindow();
    // The window has to be active before key and mouse events are sent and before the tests that
    // check what happens when the list comes back to the front.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    grid()->setFocus();
}

void TestListWindow::makeComparingWindow()
{
    makeWindow();
    m_compared.clear();
    // The opener only records the ids, so a test can check what would have been compared.
    m_window->setComparisonOpener([this](const std::vector<qint64> &ids) { m_compared.push_back(ids); });
}

void TestListWindow::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_db.reset();
}

QAbstractButton *TestListWindow::control(const QString &name) const
{
    for (QAbstractButton *candidate : m_window->findChildren<QAbstractButton *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    // qFatal ends the whole test run when no button has this name, since no later step of the test
    // could mean anything.
    qFatal("Keine Schaltfläche %s", qPrintable(name));
}

void TestListWindow::click(const QString &name) const
{
    QAbstractButton *button = control(name);
    // A disabled button fails the test here, so a click cannot silently do nothing.
    QVERIFY2(button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestListWindow::selectRow(int row) const
{
    // Column 3 holds the description, as shownDescription reads it. Clicking a cell in it makes
    // that row current.
    const QRect cell = grid()->visualRect(m_window->model().index(row, 3));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
}

QString TestListWindow::shownDescription(int row) const
{
    return m_window->model().index(row, 3).data().toString();
}

DatasetEditor *TestListWindow::showingEditor() const
{
    // Returns the last visible editor in registry order, or null if none is showing.
    DatasetEditor *showing = nullptr;
    for (int i = 0; i < m_window->editors().count(); ++i) {
        if (m_window->editors().editor(i)->isVisible())
            showing = m_window->editors().editor(i);
    }
    return showing;
}

void TestListWindow::listsEveryDatasetWithTheFirstCurrent()
{
    makeWindow();
    // The tester checks the model's consistency while this test runs and reports any problem as a
    // QtTest failure.
    QAbstractItemModelTester tester(&m_window->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(m_window->model().rowCount(), 3);
    QCOMPARE(m_window->model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("PG_Name"));
    // Row 1 is Krems. Columns 0 to 3 hold the dataset id, the municipality number, the
    // municipality name and the description.
    QCOMPARE(m_window->model().index(1, 0).data().toString(), QString::number(m_krems));
    QCOMPARE(m_window->model().index(1, 1).data().toString(), QString::number(WindowTestStore::Krems));
    QCOMPARE(m_window->model().index(1, 2).data().toString(), QStringLiteral("Krems"));
    QCOMPARE(shownDescription(1), QStringLiteral("Weinberg"));
    QCOMPARE(m_window->model().index(1, 5).data().toString(), QStringLiteral("2024"));
    // An empty column shows nothing rather than "0".
    QCOMPARE(m_window->model().index(1, 4).data().toString(), QString());
    QCOMPARE(m_window->currentId(), m_graz);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("ZUVA - Lumora: Datensatz wählen"));
}

void TestListWindow::navigatorMovesThroughTheList()
{
    makeWindow();
    // On the first row the backward buttons are disabled. On the last row the forward buttons are
    // disabled.
    QVERIFY(!control(QStringLiteral("Erster Datensatz"))->isEnabled());
    QVERIFY(!control(QStringLiteral("Vorheriger Datensatz"))->isEnabled());
    click(QStringLiteral("Nächster Datensatz"));
    QCOMPARE(m_window->currentId(), m_krems);
    click(QStringLiteral("Letzter Datensatz"));
    QCOMPARE(m_window->currentId(), m_hartberg);
    QVERIFY(!control(QStringLiteral("Nächster Datensatz"))->isEnabled());
    QVERIFY(!control(QStringLiteral("Letzter Datensatz"))->isEnabled());
    click(QStringLiteral("Vorheriger Datensatz"));
    QCOMPARE(m_window->currentId(), m_krems);
    click(QStringLiteral("Erster Datensatz"));
    QCOMPARE(m_window->currentId(), m_graz);
    // The whole row is selected, not a single cell.
    QCOMPARE(grid()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid()->selectionModel()->selectedRows().at(0).row(), 0);
}

void TestListWindow::opensTheCurrentDataset_data()
{
    QTest::addColumn<OpenBy>("openBy");
    QTest::newRow("Datensatz bearbeiten") << OpenBy::Button;
    QTest::newRow("Doppelklick") << OpenBy::DoubleClick;
    QTest::newRow("Eingabetaste") << OpenBy::Enter;
}

void TestListWindow::opensTheCurrentDataset()
{
    QFETCH(OpenBy, openBy);
    makeWindow();
    // Row 1 is made current first, so each way of opening has to open Krems and not the first row.
    selectRow(1);
    QCOMPARE(m_window->currentId(), m_krems);

    switch (openBy) {
    case OpenBy::Button:
        click(QStringLiteral("Datensatz bearbeiten"));
        break;
    case OpenBy::DoubleClick:
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {},
                           grid()->visualRect(m_window->model().index(1, 3)).center());
        break;
    case OpenBy::Enter:
        QTest::keyClick(grid(), Qt::Key_Return);
        break;
    }

    // Whatever the way of opening, exactly one editor window is made.
    QCOMPARE(m_window->editors().count(), 1);
    DatasetEditor *editor = showingEditor();
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->valID(), m_krems);
}

void TestListWindow::closedEditorRefreshesTheList()
{
    makeWindow();
    selectRow(2);
    click(QStringLiteral("Datensatz bearbeiten"));
    DatasetEditor *editor = showingEditor();
    QVERIFY(editor != nullptr);
    for (QLineEdit *input : editor->findChildren<QLineEdit *>()) {
        if (input->accessibleDescription() == QStringLiteral("Beschreibung")) {
            QTest::keyClick(input, Qt::Key_End);
            QTest::keyClicks(input, QStringLiteral(" Nord"));
        }
    }
    // The list does not change while the editor is still open.
    QCOMPARE(shownDescription(2), QStringLiteral("Ortsrand"));

    QVERIFY(editor->close());

    // Closing the editor re-reads the list and keeps the edited row current.
    QCOMPARE(shownDescription(2), QStringLiteral("Ortsrand Nord"));
    QCOMPARE(m_window->currentId(), m_hartberg);
}

void TestListWindow::deleteAsksAndRemovesTheChildRows_data()
{
    QTest::addColumn<DeleteBy>("deleteBy");
    QTest::newRow("Navigator") << DeleteBy::NavigatorButton;
    QTest::newRow("Strg+Entf") << DeleteBy::CtrlDelete;
}

void TestListWindow::deleteAsksAndRemovesTheChildRows()
{
    QFETCH(DeleteBy, deleteBy);
    makeWindow();
    selectRow(1);
    // The recorder answers yes to the confirmation question.
    m_messages->setAnswer(true);

    if (deleteBy == DeleteBy::NavigatorButton)
        click(QStringLiteral("Datensatz löschen"));
    else
        QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);

    // The question is asked exactly once, with this text.
    QCOMPARE(m_messages->questions(), QStringList{QStringLiteral("Datensatz löschen?")});
    QCOMPARE(m_window->model().rowCount(), 2);
    QCOMPARE(m_window->model().rowOf(m_krems), -1);
    // An invalid value means the ZUVA row of Krems is gone from the store.
    QVERIFY(!m_db->column(m_krems, QStringLiteral("ID")).isValid());
    for (const QString &table : {QStringLiteral("Bebauung"), QStringLiteral("Besiedelung"),
                                 QStringLiteral("Sonderausgaben"), QStringLiteral("Auswertung"), QStringLiteral("bBvB"),
                                 QStringLiteral("bWvB")}) {
        QVERIFY2(m_db->childRows(table, m_krems) == 0, qPrintable(table));
        // Another dataset's rows stay.
        QVERIFY2(m_db->childRows(table, m_hartberg) > 0, qPrintable(table));
    }
    // The row that moved up into the deleted one's place is current.
    QCOMPARE(m_window->currentId(), m_hartberg);
}

void TestListWindow::cancelledDeleteKeepsEverything()
{
    makeWindow();
    selectRow(1);
    // The recorder answers no, so the question is asked but nothing is deleted.
    m_messages->setAnswer(false);
    QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_messages->questions().size(), 1);
    QCOMPARE(m_db->datasetCount(), 3);
    // Krems still has its 20 settlement rows.
    QCOMPARE(m_db->childRows(QStringLiteral("Besiedelung"), m_krems), 20);
    QCOMPARE(m_window->currentId(), m_krems);
    // Delete without Ctrl is no delete.
    QTest::keyClick(grid(), Qt::Key_Delete);
    QCOMPARE(m_messages->questions().size(), 1);
}

void TestListWindow::refusesToDeleteADatasetAnEditorShows()
{
    makeWindow();
    selectRow(1);
    click(QStringLiteral("Datensatz bearbeiten"));
    DatasetEditor *editor = showingEditor();
    QVERIFY(editor != nullptr);
    // The editor took the focus, so the list is made active again before the key press is sent to
    // the grid.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);

    // The refusal comes before any question, and the error message names the id of the dataset
    // being edited.
    QVERIFY(m_messages->questions().isEmpty());
    QCOMPARE(m_messages->errors().size(), 1);
    QVERIFY(m_messages->errors().at(0).contains(QString::number(m_krems)));
    QCOMPARE(m_db->datasetCount(), 3);
    QVERIFY(editor->isVisible());

    // Once the editor is closed the dataset can go.
    QVERIFY(editor->close());
    click(QStringLiteral("Datensatz löschen"));
    QCOMPARE(m_messages->questions().size(), 1);
    // After the editor is closed, the same dataset can be deleted.
    QCOMPARE(m_db->datasetCount(), 2);
}

void TestListWindow::duplicateMakesTheCopyCurrent()
{
    makeWindow();
    selectRow(1);
    click(QStringLiteral("Datensatz duplizieren"));

    // The copy is added to the list and becomes current.
    QCOMPARE(m_window->model().rowCount(), 4);
    const qint64 copy = m_window->currentId();
    QVERIFY(copy > m_hartberg);
    QCOMPARE(shownDescription(m_window->model().rowOf(copy)), QStringLiteral("Kopie von Weinberg"));
    // The copy has Krems's one building row and 20 settlement rows, but no Sonderausgaben rows.
    QCOMPARE(m_db->childRows(QStringLiteral("Bebauung"), copy), 1);
    QCOMPARE(m_db->childRows(QStringLiteral("Besiedelung"), copy), 20);
    QCOMPARE(m_db->childRows(QStringLiteral("Sonderausgaben"), copy), 0);
    QVERIFY(m_messages->errors().isEmpty());
}

// Another program added and deleted datasets while the list was behind other windows; back in
// front it shows them, and the current dataset stays current.
void TestListWindow::listBroughtToTheFrontShowsOtherProgramsChanges()
{
    makeWindow();
    selectRow(2);
    QCOMPARE(m_window->currentId(), m_hartberg);
    {
        // A second connection, changing the store the way another program would. It is closed at
        // the end of this block, before the checks below.
        SqlDatabase other(m_db->user().filePath(), SqlDatabase::Mode::ReadWrite);
        other.exec(QStringLiteral("DELETE FROM \"ZUVA\" WHERE \"ID\" = ?"), {m_krems});
        other.exec(QStringLiteral("INSERT INTO \"ZUVA\" (\"PG\", \"PG_Name\", \"Beschreibung\") VALUES (?, 'Graz', 'von dort')"),
                   {WindowTestStore::Graz});
    }
    // The list does not watch the store, so right after the change it still shows three rows.
    QCOMPARE(m_window->model().rowCount(), 3);

    // Another window comes to the front, then the list again.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(m_window->model().rowCount(), 3);
    QCOMPARE(m_window->currentId(), m_hartberg);
    // After the refresh, Krems is gone, Hartberg has moved up to row 1, and the new dataset has
    // the largest id and comes last.
    QCOMPARE(m_window->model().idAt(0), m_graz);
    QCOMPARE(m_window->model().idAt(1), m_hartberg);
    QVERIFY(m_window->model().idAt(2) > m_hartberg);
    QCOMPARE(m_window->model().rowOf(m_krems), -1);
    QVERIFY(m_messages->errors().isEmpty());
}

void TestListWindow::errorOfALowerLayerIsShownAndTheListStaysUsable()
{
    makeWindow();
    selectRow(1);
    // Another program instance deleted the dataset meanwhile.
    m_db->user().exec(QStringLiteral("DELETE FROM [ZUVA] WHERE [ID] = ?"), {m_krems});

    click(QStringLiteral("Datensatz duplizieren"));
    QCOMPARE(m_messages->errors().size(), 1);
    // The failed duplicate shows one error and adds no dataset.
    QCOMPARE(m_db->datasetCount(), 2);

    // Opening it is reported by the editor, and the list lets go of the row.
    click(QStringLiteral("Datensatz bearbeiten"));
    QCOMPARE(m_messages->errors().size(), 2);
    QVERIFY(showingEditor() == nullptr);
    // The editor's error is the second one. No editor is shown, and the list drops the missing
    // row.
    QCOMPARE(m_window->model().rowCount(), 2);

    click(QStringLiteral("Datensatz duplizieren"));
    // With a valid row current again, duplicate works and shows no further error.
    QCOMPARE(m_db->datasetCount(), 3);
    QCOMPARE(m_messages->errors().size(), 2);
}

void TestListWindow::emptyListActionsDoNothing()
{
    m_db->user().exec(QStringLiteral("DELETE FROM [ZUVA]"));
    makeWindow();
    QCOMPARE(m_window->model().rowCount(), 0);
    // With no rows, the current id is 0.
    QCOMPARE(m_window->currentId(), 0);
    for (const QString &name : {QStringLiteral("Datensatz bearbeiten"), QStringLiteral("Datensatz duplizieren"),
                                QStringLiteral("Datensatz löschen"), QStringLiteral("Nächster Datensatz")})
        QVERIFY2(!control(name)->isEnabled(), qPrintable(name));

    // None of these keyboard or direct calls may open an editor, ask a question or report an error
    // when there is no row.
    QTest::keyClick(grid(), Qt::Key_Return);
    QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
    m_window->openCurrent();
    m_window->duplicateCurrent();
    m_window->deleteCurrent();

    QCOMPARE(m_window->editors().count(), 0);
    QCOMPARE(m_db->datasetCount(), 0);
    QVERIFY(m_messages->questions().isEmpty());
    QVERIFY(m_messages->errors().isEmpty());
}

void TestListWindow::writeProtectedStoreIsShownButNotChanged()
{
    // A comparing window is used so that "Vergleichen..." would be enabled if the window is not
    // write-protected.
    makeComparingWindow();
    m_window->setReadOnly(QStringLiteral("/media/sicherung/ZUVA_User.db"));
    QVERIFY(m_window->windowTitle().contains(QStringLiteral("schreibgeschützt")));
    // The label named Schreibschutz tells the user which file is write-protected.
    auto *note = m_window->findChild<QLabel *>(QStringLiteral("Schreibschutz"));
    QVERIFY(note != nullptr);
    QVERIFY(note->text().contains(QStringLiteral("/media/sicherung/ZUVA_User.db")));
    QCOMPARE(m_window->model().rowCount(), 3);
    for (const QString &name : {QStringLiteral("Datensatz duplizieren"), QStringLiteral("Datensatz löschen"),
                                QStringLiteral("neuer Datensatz...")})
        QVERIFY2(!control(name)->isEnabled(), qPrintable(name));
    // Viewing and comparing stay.
    QVERIFY(control(QStringLiteral("Datensatz bearbeiten"))->isEnabled());
    QVERIFY(control(QStringLiteral("Vergleichen..."))->isEnabled());

    // The keyboard's and the program's ways to change the list do nothing either.
    QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
    m_window->duplicateCurrent();
    m_window->deleteCurrent();
    m_window->newDataset();
    // Nothing was added or deleted, and no question was asked.
    QCOMPARE(m_db->datasetCount(), 3);
    QVERIFY(m_messages->questions().isEmpty());
}

void TestListWindow::closingTheListStoresWhatOpenEditorsHold()
{
    makeWindow();
    // Nothing was selected, so the editor opens on the first row, Graz.
    click(QStringLiteral("Datensatz bearbeiten"));
    DatasetEditor *editor = showingEditor();
    QVERIFY(editor != nullptr);
    for (QLineEdit *input : editor->findChildren<QLineEdit *>()) {
        if (input->accessibleDescription() == QStringLiteral("Projekt"))
            QTest::keyClicks(input, QStringLiteral("Stadtrand"));
    }

    click(QStringLiteral("Beenden"));

    QVERIFY(!m_window->isVisible());
    QVERIFY(!editor->isVisible());
    // Closing the list stored what the open editor held before hiding it.
    QCOMPARE(m_db->column(m_graz, QStringLiteral("Projekt")).toString(), QStringLiteral("Stadtrand"));
}

void TestListWindow::closingTheListWaitsWhileAnEditorCannotStore()
{
    makeWindow();
    click(QStringLiteral("Datensatz bearbeiten"));
    DatasetEditor *editor = showingEditor();
    QVERIFY(editor != nullptr);
    for (QLineEdit *input : editor->findChildren<QLineEdit *>()) {
        if (input->accessibleDescription() == QStringLiteral("Projekt"))
            QTest::keyClicks(input, QStringLiteral("Stadtrand"));
    }
    // The dataset is deleted from under the editor, so its store fails.
    m_db->user().exec(QStringLiteral("DELETE FROM [ZUVA] WHERE [ID] = ?"), {m_graz});

    // close() returns false, so the list stays open together with the editor, and one error is
    // shown.
    QVERIFY(!m_window->close());

    QVERIFY(m_window->isVisible());
    QVERIFY(editor->isVisible());
    QCOMPARE(m_messages->errors().size(), 1);
}

void TestListWindow::everyControlHasAnAccessibleName()
{
    makeWindow();
    QStringList unnamed;
    for (QWidget *child : m_window->findChildren<QWidget *>()) {
        // Only buttons and item views count as controls here.
        const bool isControl = qobject_cast<QAbstractButton *>(child) || qobject_cast<QAbstractItemView *>(child);
        // The corner button of the grid belongs to Qt, not to the window.
        if (isControl && child->parentWidget() == grid())
            continue;
        if (isControl && child->accessibleName().isEmpty())
            unnamed << QString::fromLatin1(child->metaObject()->className());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // The grid itself has to be named "Datensätze".
    QCOMPARE(grid()->accessibleName(), QStringLiteral("Datensätze"));
}

void TestListWindow::compareOpensTheRowsSelectedWithCtrlAndShift()
{
    // A fourth dataset, added before the window is made, becomes row 3.
    const qint64 fourth = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Nordhang"));
    makeComparingWindow();
    const auto clickRow = [this](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = grid()->visualRect(m_window->model().index(row, 3));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    clickRow(3, {});
    // Row 3 is clicked before row 0, yet the opener gets the ids in list order.
    clickRow(0, Qt::ControlModifier);
    click(QStringLiteral("Vergleichen..."));
    clickRow(0, {});
    // A Shift click selects rows 0 to 2 and makes row 2, Hartberg, current.
    clickRow(2, Qt::ShiftModifier);
    click(QStringLiteral("Vergleichen..."));

    QCOMPARE(m_compared.size(), std::size_t(2));
    QCOMPARE(m_compared[0], (std::vector<qint64>{m_graz, fourth}));
    QCOMPARE(m_compared[1], (std::vector<qint64>{m_graz, m_krems, m_hartberg}));
    // Editing, duplicating and deleting still act on the row clicked last.
    QCOMPARE(m_window->currentId(), m_hartberg);
    QVERIFY(m_messages->errors().isEmpty());
}

void TestListWindow::compareWithOneRowSelectedTakesItsProject()
{
    // The extra argument sets the project, so north and north2 share the project "Nordstadt" even
    // though they are in different municipalities.
    const qint64 north = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Nord 1"),
                                          QStringLiteral("Nordstadt"));
    const qint64 north2 = m_db->addDataset(WindowTestStore::Krems, QStringLiteral("Krems"), QStringLiteral("Nord 2"),
                                           QStringLiteral("Nordstadt"));
    makeComparingWindow();
    QVERIFY(m_window->selectDataset(north2));
    click(QStringLiteral("Vergleichen..."));
    QVERIFY(m_window->selectDataset(m_krems));
    click(QStringLiteral("Vergleichen..."));

    QCOMPARE(m_compared.size(), std::size_t(2));
    QCOMPARE(m_compared[0], (std::vector<qint64>{north, north2}));
    // Krems has no project, so selecting it alone compares only Krems.
    QCOMPARE(m_compared[1], (std::vector<qint64>{m_krems}));
}

void TestListWindow::compareRefusesMoreThanTwelve()
{
    for (int i = 0; i < 10; ++i)
        m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Teil %1").arg(i));
    makeComparingWindow();
    // Ctrl+A selects all 13 rows: the three from init and the ten added here.
    QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_window->selectedIds().size(), std::size_t(13));
    click(QStringLiteral("Vergleichen..."));

    QVERIFY(m_compared.empty());
    // The refusal is reported as an error, and the opener is not called.
    QCOMPARE(m_messages->errors(),
             QStringList{QStringLiteral("Es sind 13 Datensätze ausgewählt; verglichen werden höchstens 12.")});
    // Twelve are fine.
    const QRect last = grid()->visualRect(m_window->model().index(12, 3));
    // Ctrl-clicking row 12 removes it from the selection, leaving exactly twelve.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, last.center());
    click(QStringLiteral("Vergleichen..."));
    QCOMPARE(m_compared.size(), std::size_t(1));
    QCOMPARE(m_compared[0].size(), std::size_t(12));
}

void TestListWindow::compareIsDisabledUntilTheProgramHandsInAnOpener()
{
    makeWindow();
    // Without an opener the button is disabled. Setting one enables it.
    QVERIFY(!control(QStringLiteral("Vergleichen..."))->isEnabled());
    m_window->setComparisonOpener([](const std::vector<qint64> &) {});
    QVERIFY(control(QStringLiteral("Vergleichen..."))->isEnabled());
}

} // namespace zuva

QTEST_MAIN(zuva::TestListWindow)
#include "test_list_window.moc"
