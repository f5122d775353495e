// "Berechnen" in the editor window, on a copy of the shipped reference data: it stores what was
// typed, runs the same calculation as the command-line tool, and survives a failing run.

#include "CalculationService.h"
#include "DatasetRoutines.h"
#include "EditorWindow.h"
#include "LockHolder.h"
#include "FooterGrid.h"
#include "MessageRecorder.h"
#include "NumberFormats.h"
#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "WindowTestStore.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace zuva {

// QtTest runs init before and cleanup after every private slot. Each test therefore gets its own
// store, its own new dataset and a freshly shown editor, and the tests may run in any order.
class TestEditorCalculation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void calculationStoresTypedValuesAndWritesTheLedger();
    void failingCalculationKeepsThePreviousResults();
    void evaluationShowsTheLedgerAfterTheCalculation();
    void calculationWaitsForAnotherProgramAndSaysSo();

private:
    QPushButton *button(const QString &name) const;
    QLineEdit *input(const QString &column) const;
    QStringList ledger() const;
    void pressCalculate();

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<EditorWindow> m_editor;
    qint64 m_id = 0;
};

// Runs once before all tests; the formats must be set before any window formats a number, such as
// the year and footer texts compared below.
void TestEditorCalculation::initTestCase()
{
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));
}

void TestEditorCalculation::init()
{
    m_db = std::make_unique<WindowTestStore>(QStringLiteral(ZUVA_BIN_DIR "/ZUVA_Master.db"));
    m_messages = std::make_unique<MessageRecorder>();
    // If the PG table is empty, min() yields NULL and toLongLong() turns it into 0.
    const qint64 pg = m_db->master().scalar(QStringLiteral("SELECT min([ID]) FROM [PG]")).toLongLong();
    m_id = DatasetRoutines::createDataset(m_db->user(), m_db->master(), pg);
    // Two building rows for the new dataset, with bbAnteil values that add up to 100; the failing
    // test adds a third.
    m_db->user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
                                     "VALUES (?, 'EFHg', 'I', 60), (?, 'GWB', 'III', 40)"),
                      {m_id, m_id});
    m_editor = std::make_unique<EditorWindow>(m_db->user(), m_db->master());
    m_editor->setValID(m_id);
    m_editor->show();
    // Waiting until the window is exposed lets the clicks and key presses below reach its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    // A new dataset as the new-dataset flow leaves it: every default stored.
    m_editor->Set_Defaults();
    // Writes the defaults set just before, so every test starts from a stored dataset rather than
    // from pending edits.
    m_editor->storePendingEdits();
}

void TestEditorCalculation::cleanup()
{
    // Reset in reverse order of creation: the editor first, since it was built on the store's
    // connections, and the store last.
    m_editor.reset();
    m_messages.reset();
    m_db.reset();
}

QPushButton *TestEditorCalculation::button(const QString &name) const
{
    // Buttons are found by accessible name, not by object name. The first match wins; nullptr
    // means there is none.
    for (QPushButton *candidate : m_editor->findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    return nullptr;
}

QLineEdit *TestEditorCalculation::input(const QString &column) const
{
    for (QLineEdit *candidate : m_editor->findChildren<QLineEdit *>()) {
        // Read-only inputs with the same description are passed over, so the editable one is
        // returned when a column appears more than once.
        if (candidate->accessibleDescription() == column && !candidate->isReadOnly())
            return candidate;
    }
    // Fallback by object name, which can return a read-only input or nullptr.
    return m_editor->findChild<QLineEdit *>(column);
}

QStringList TestEditorCalculation::ledger() const
{
    QStringList rows;
    // Rows come in insertion order (rowid), so two runs compare row by row. Each row becomes
    // "Jahr|Typ|Bezeichnung|Kostenträger|Einnahme|Ausgabe", with NULL cells as empty text.
    QSqlQuery query = m_db->user().exec(
        QStringLiteral("SELECT [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Einnahme], [Ausgabe] FROM [Auswertung] "
                       "WHERE [ZUVA] = ? ORDER BY rowid"),
        {m_id});
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < 6; ++i)
            cells << query.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void TestEditorCalculation::pressCalculate()
{
    QPushButton *calculate = button(QStringLiteral("Berechnen"));
    // A failed check here returns only from this helper; QtTest marks the test failed, but the
    // caller carries on.
    QVERIFY(calculate != nullptr);
    // The checks after this line assume that the run started by the click is over when mouseClick
    // returns.
    QTest::mouseClick(calculate, Qt::LeftButton);
    // The window is usable again, whatever the run did.
    QVERIFY(m_editor->isEnabled());
    // overrideCursor() is null only when every override cursor set during the run has been
    // restored.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestEditorCalculation::calculationStoresTypedValuesAndWritesTheLedger()
{
    QCOMPARE(m_db->column(m_id, QStringLiteral("Bezugsjahr")).toLongLong(), 0);
    QLineEdit *rate = input(QStringLiteral("gsHebesatz"));
    rate->setFocus();
    // selectAll first, so the typed 480 replaces the stored value instead of being added to it.
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("480"));
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Edit);

    pressCalculate();
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
    QCOMPARE(m_db->column(m_id, QStringLiteral("gsHebesatz")).toDouble(), 480.0);
    // Back in Browse with 480 in the file: the click stored the pending edit before calculating
    // rather than dropping it.
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Browse);
    const QVariant year = m_db->column(m_id, QStringLiteral("Bezugsjahr"));
    QVERIFY(year.toLongLong() > 2000);
    // The year input is read-only, so it is taken by object name; its text must equal the stored
    // value's text.
    QCOMPARE(m_editor->findChild<QLineEdit *>(QStringLiteral("Bezugsjahr"))->text(), year.toString());

    const QStringList written = ledger();
    QVERIFY(written.size() > 100);
    QCOMPARE(m_db->childRows(QStringLiteral("bBvB"), m_id), 96 * 20);
    QCOMPARE(m_db->childRows(QStringLiteral("bWvB"), m_id), 20);

    // The window's run is the command-line tool's run: calculating again gives the same rows.
    SqlMasterData master(m_db->master());
    // The command-line path: CalculationService on a SqlMasterData over the same master
    // connection, without the window.
    CalculationService::calculate(m_db->user(), master, m_id);
    // The lists are equal, so a second run replaces the dataset's Auswertung rows instead of
    // adding to them; appended rows would double the list.
    QCOMPARE(ledger(), written);
}

void TestEditorCalculation::failingCalculationKeepsThePreviousResults()
{
    pressCalculate();
    const QStringList before = ledger();
    QVERIFY(!before.isEmpty());
    QVERIFY(m_messages->errors().isEmpty());

    // Written straight into the user database, past the editor's record, which stays in Browse.
    // The bbAnteil of 0 keeps the shares at 60 + 40 + 0 = 100.
    m_db->user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) "
                                     "VALUES (?, 'XYZ', 'I', 0)"),
                      {m_id});
    pressCalculate();
    QCOMPARE(m_messages->errors().size(), 1);
    QVERIFY2(m_messages->errors().at(0).contains(QStringLiteral("XYZ")), qPrintable(m_messages->errors().at(0)));
    // The failing run left the ledger exactly as the first run wrote it, row for row.
    QCOMPARE(ledger(), before);
    QVERIFY(m_editor->isVisible());
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Browse);
}

void TestEditorCalculation::evaluationShowsTheLedgerAfterTheCalculation()
{
    pressCalculate();
    // Index 6 is the tab "Auswertung Finanz", per the tab order checked in test_editor_form.cpp.
    m_editor->tabs()->setCurrentIndex(6);
    // Lets the tab change be handled before the grid is read.
    QCoreApplication::processEvents();
    auto *expenditures = m_editor->findChild<FooterGrid *>(QStringLiteral("GridAusgaben"));
    QVERIFY(expenditures != nullptr);
    QTableView *view = expenditures->view();
    QVERIFY(view->model()->rowCount() > 0);

    // The footer holds the sum of the first cost bearer's expenditures, to the cent.
    const double sum = m_db->user()
                           .scalar(QStringLiteral("SELECT total([Ausgabe]) FROM [Auswertung] WHERE [ZUVA] = ? "
                                                  "AND [Kostenträger] = 'Gemeinde' AND [Ausgabe] <> 0"),
                                   {m_id})
                           .toDouble();
    // SQLite's total() gives 0.0, not NULL, when no row matches, so the footer is then compared
    // against a formatted zero.
    QCOMPARE(expenditures->footerText(4), NumberFormats::formatNumber(sum, 2));
    QCOMPARE(expenditures->footerText(3), QStringLiteral("Summe:"));
    // And it stands under its column.
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        // columnViewportPosition is relative to the view's viewport, so it is mapped into the
        // grid's coordinates, where the footer cells are measured.
        const int left = view->viewport()->mapTo(expenditures, QPoint(view->columnViewportPosition(c), 0)).x();
        QCOMPARE(expenditures->footerCellRect(c).left(), left);
        QCOMPARE(expenditures->footerCellRect(c).width(), view->columnWidth(c));
    }
}

void TestEditorCalculation::calculationWaitsForAnotherProgramAndSaysSo()
{
    QLabel *status = nullptr;
    // There is no break: if several labels are named "Status", the last one found is used.
    for (QLabel *label : m_editor->findChildren<QLabel *>()) {
        if (label->accessibleName() == QStringLiteral("Status"))
            status = label;
    }
    QVERIFY(status != nullptr);
    QStringList shown;
    QTimer watcher;
    // The lambda captures status and shown by reference; both outlive the local timer, which stops
    // when the function ends.
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (!status->text().isEmpty() && !shown.contains(status->text()))
            shown << status->text();
    });
    // Timeouts arrive only while an event loop runs, so a text is seen only if the waiting run
    // keeps processing events.
    watcher.start(50);
    {
        // Another program writes the file for longer than a moment; the run waits instead of failing.
        test::LockHolder other(m_db->store().folder() + QStringLiteral("/ZUVA_User.db"), std::chrono::milliseconds(2500));
        QVERIFY(other.holding());
        // The click returns inside the block, so the holder is destroyed only after the run is
        // over.
        pressCalculate();
    }
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
    QVERIFY(!ledger().isEmpty());
    QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
        return text.startsWith(QStringLiteral("Warte auf ein anderes Programm"));
    }));
    // Once the run is over, the status line is empty again.
    QVERIFY(status->text().isEmpty());
}

} // namespace zuva

// QTEST_MAIN builds main() with a QApplication, which the widgets need; the moc include supplies
// the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(zuva::TestEditorCalculation)
#include "test_editor_calculation.moc"
