/*
 * Tests the three child grids (Bebauung, Besiedelung, Sonderausgaben) by driving them as a user
 * would: mouse clicks on cells, F2 to open a cell's editor, typed keys, choices in the pick-list
 * popups and the row tool buttons, found by accessible name. Each test gets a fresh store with two
 * datasets, the result-type catalogue, a message recorder and a host window. makeGrid puts one
 * grid into the host window and hangs a model tester on its model. The helpers below then edit
 * rows through the grid, and the checks read the user data straight from the store in rowid order,
 * so they see what was stored and not what the grid shows.
 */
#include "BebauungGrid.h"
#include "PresetQuery.h"
#include "BesiedelungGrid.h"
#include "ChildTableModel.h"
#include "FooterGrid.h"
#include "MessageRecorder.h"
#include "NumberFormats.h"
#include "ResultTypeCatalogue.h"
#include "RowNavigator.h"
#include "SonderausgabenGrid.h"
#include "SqlDatabase.h"
#include "WindowTestStore.h"
#include "ZuvaError.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

namespace zuva {

// How a row being edited is left.
enum class Leave { ClickOtherRow, EnterInLastColumn, PostButton, StorePending };

} // namespace zuva

// Q_DECLARE_METATYPE specialises a template of Qt's and must stand at global scope, hence the
// break out of namespace zuva.
Q_DECLARE_METATYPE(zuva::Leave)

namespace zuva {

class TestChildGrids : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickListsOfferTheMasterEntriesInOrder_data();
    void pickListsOfferTheMasterEntriesInOrder();
    void cellsShowDescriptionsOfListedValuesAndOtherValuesAsStored();
    void choosingEntriesStoresTheirValues();
    void shareSumAbove100IsRefused_data();
    void shareSumAbove100IsRefused();
    void refusedRowKeepsTheGridOnItUntilCancelled();
    void storedShareSumIsCheckedWhenShown_data();
    void storedShareSumIsCheckedWhenShown();
    void numberCellsRefuseWhatTheColumnDoesNotTake_data();
    void numberCellsRefuseWhatTheColumnDoesNotTake();
    void typedNumbersAreStoredAsTyped_data();
    void typedNumbersAreStoredAsTyped();
    void cellLeftUntouchedKeepsItsFullValue();
    void cellChangedByAnotherProgramIsNotOverwritten();
    void leavingTheRowStoresIt_data();
    void leavingTheRowStoresIt();
    void enterBeforeTheLastColumnKeepsTheRowOpen();
    void storePendingKeepsTextTheColumnDoesNotTake();
    void storePendingThrowsForARefusedRowAndKeepsIt();
    void newRowLeftEmptyIsNotStored();
    void deletingAsksFirst_data();
    void deletingAsksFirst();
    void rowAnotherProgramChangedIsNotDeleted();
    void cancellingRestoresTheStoredRow_data();
    void cancellingRestoresTheStoredRow();
    void refreshStoresThePendingRowAndRereads();
    void presetReplacesTheRowsAtOnce_data();
    void presetReplacesTheRowsAtOnce();
    void presetThatCannotBeReadKeepsTheRows();
    void rowsAreInTableOrderAndAddressedOneByOne();
    void closingTheRowsStoresNothing();
    void everyControlHasAnAccessibleName();

private:
    // Builds the grid for a table name and shows it in the host window; any name other than
    // Bebauung or Besiedelung gets the Sonderausgaben grid.
    ChildGrid *makeGrid(const QString &table);
    static QTableView *view(ChildGrid *grid) { return grid->grid()->view(); }
    static int columnOf(ChildGrid *grid, const QString &name);
    static QString shown(ChildGrid *grid, int row, const QString &column);
    static void clickCell(ChildGrid *grid, int row, int column);
    static QWidget *openEditor(ChildGrid *grid, int row, int column);
    // finish is the key that leaves the cell editor; Qt::Key_unknown leaves the editor open, so
    // the row stays pending with the typed text still in the editor.
    static void typeIntoCell(ChildGrid *grid, int row, const QString &column, const QString &text,
                             Qt::Key finish = Qt::Key_Tab);
    static void chooseEntry(ChildGrid *grid, int row, const QString &column, const QString &description,
                            Qt::Key finish = Qt::Key_Tab);
    static void finishEditing(QWidget *editor, Qt::Key finish);
    static void press(ChildGrid *grid, const QString &button);

    // These helpers write and read the user data directly, past the grid, as another program or a
    // check would.
    void addBebauung(qint64 id, const QString &type, const QString &buildingClass, double share);
    qint64 addSonderausgabe(qint64 id, int year, const QString &type, const QString &label, const QString &bearer,
                            double amount);
    QList<QVariantList> rows(const QString &table, qint64 id, const QString &columns);
    QList<double> shares(qint64 id);

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QWidget> m_host;
    ResultTypeCatalogue m_catalogue;
    // The dataset the grids show.
    qint64 m_id = 0;
    // A second dataset whose rows must come through every test unchanged, to show that a grid
    // touches only its own dataset's rows.
    qint64 m_other = 0;
};

void TestChildGrids::initTestCase()
{
    // German (Germany) formats: decimal comma and a dot for thousands, so 1234.567 shows as
    // "1.234,57".
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Germany));
}

void TestChildGrids::init()
{
    m_db = std::make_unique<WindowTestStore>();
    // Every test starts on a new store with these two datasets; m_id is the Graz one, m_other the
    // Krems one.
    m_id = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
    m_other = m_db->addDataset(WindowTestStore::Krems, QStringLiteral("Krems"), QStringLiteral("Weinberg"));
    m_catalogue = ResultTypeCatalogue::read(m_db->master());
    m_messages = std::make_unique<MessageRecorder>();
    m_host = std::make_unique<QWidget>();
    // The layout belongs to the host widget; makeGrid adds each grid to it.
    new QVBoxLayout(m_host.get());
    m_host->resize(900, 520);
}

void TestChildGrids::cleanup()
{
    // The host goes first: it deletes the grids, and they work on the user data and the catalogue,
    // which must still exist while they are torn down.
    m_host.reset();
    m_messages.reset();
    m_db.reset();
}

ChildGrid *TestChildGrids::makeGrid(const QString &table)
{
    ChildGrid *grid = nullptr;
    if (table == QLatin1String("Bebauung"))
    {
        PresetQuery presets(m_db->master());
        // The table name picks the grid class; each class gets the sources it reads its pick lists
        // or presets from.
        grid = new BebauungGrid(m_db->user(), presets, m_host.get());
    }
    else if (table == QLatin1String("Besiedelung"))
        grid = new BesiedelungGrid(m_db->user(), m_db->master(), m_host.get());
    else
        grid = new SonderausgabenGrid(m_db->user(), m_catalogue, m_host.get());
    // Every model change of every test goes past the model tester.
    new QAbstractItemModelTester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, grid->model());
    m_host->layout()->addWidget(grid);
    grid->show();
    m_host->show();
    m_host->activateWindow();
    // Mouse and key events need an active window. A window that never becomes active stops the
    // whole run, not only this test.
    if (!QTest::qWaitForWindowActive(m_host.get()))
        qFatal("Das Testfenster wird nicht aktiv");
    return grid;
}

int TestChildGrids::columnOf(ChildGrid *grid, const QString &name)
{
    // Unknown column names stop the run at once, so a misspelt name in a test cannot pass
    // unnoticed as column -1.
    const int column = grid->model()->columnOf(name);
    if (column < 0)
        qFatal("Keine Spalte %s", qPrintable(name));
    return column;
}

QString TestChildGrids::shown(ChildGrid *grid, int row, const QString &column)
{
    // Reads the display text, which is what the cell shows (for example "Reihenhaus klein" for the
    // stored "RHk").
    return grid->model()->index(row, columnOf(grid, column)).data().toString();
}

void TestChildGrids::clickCell(ChildGrid *grid, int row, int column)
{
    QTableView *table = view(grid);
    const QModelIndex index = grid->model()->index(row, column);
    // Scrolled into view first, so visualRect gives a point inside the viewport and the click
    // lands on the cell.
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
}

QWidget *TestChildGrids::openEditor(ChildGrid *grid, int row, int column)
{
    QTableView *table = view(grid);
    // An editor already has focus when it was opened in this grid's viewport, for example by Tab
    // from the previous cell or by "Zeile hinzufügen".
    QWidget *editor = QApplication::focusWidget();
    const bool open = editor != nullptr && table->viewport()->isAncestorOf(editor);
    // An editor already open in the cell (after "Zeile hinzufügen" or Tab) is typed into as it is.
    if (!open || table->currentIndex() != grid->model()->index(row, column)) {
        clickCell(grid, row, column);
        QTest::keyClick(table, Qt::Key_F2);
        editor = QApplication::focusWidget();
    }
    // An editable combo box passes focus to its inner line edit, so the helper steps up to the
    // combo; chooseEntry and typeIntoCell expect the combo itself.
    if (editor != nullptr && qobject_cast<QComboBox *>(editor->parentWidget()) != nullptr)
        editor = editor->parentWidget();
    // If focus stayed on the table view, no editor opened, and the run stops.
    if (editor == nullptr || editor == view(grid))
        qFatal("Kein Editor in Zeile %d, Spalte %d", row, column);
    return editor;
}

void TestChildGrids::finishEditing(QWidget *editor, Qt::Key finish)
{
    // Key_unknown means "leave the editor open"; the callers then press a row button or call
    // storePending while the editor is still open.
    if (finish == Qt::Key_unknown)
        return;
    QTest::keyClick(editor, finish);
    // Enter hands the cell over to the grid through the event loop.
    QCoreApplication::processEvents();
}

void TestChildGrids::typeIntoCell(ChildGrid *grid, int row, const QString &column, const QString &text, Qt::Key finish)
{
    QWidget *editor = openEditor(grid, row, columnOf(grid, column));
    QLineEdit *line = qobject_cast<QLineEdit *>(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        line = combo->lineEdit();
    if (line == nullptr)
        qFatal("Die Zelle %s nimmt keinen Text", qPrintable(column));
    // Ctrl+A selects the old text so that the typed text replaces it. An empty text is typed as
    // Backspace on that selection, which clears the cell.
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    for (const QChar character : text) {
        // QTest knows keys for ASCII only; an umlaut comes as text without a key code.
        if (character.unicode() < 0x80)
            QTest::keyClick(line, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    finishEditing(editor, finish);
}

void TestChildGrids::chooseEntry(ChildGrid *grid, int row, const QString &column, const QString &description,
                                 Qt::Key finish)
{
    // The entry is found by its shown description, not by its stored code. The click goes to the
    // popup list, the way a user picks an entry, rather than through setCurrentIndex.
    auto *combo = qobject_cast<QComboBox *>(openEditor(grid, row, columnOf(grid, column)));
    if (combo == nullptr)
        qFatal("Die Zelle %s hat keine Auswahlliste", qPrintable(column));
    const int entry = combo->findText(description);
    if (entry < 0)
        qFatal("„%s“ steht nicht in der Auswahlliste", qPrintable(description));
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    if (!QTest::qWaitForWindowExposed(list->window()))
        qFatal("Die Auswahlliste öffnet sich nicht");
    const QModelIndex item = list->model()->index(entry, 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    // If the click did not select the entry (for example because the popup closed first), the run
    // stops rather than going on with the wrong value.
    if (combo->currentIndex() != entry)
        qFatal("„%s“ wurde nicht gewählt", qPrintable(description));
    finishEditing(combo, finish);
}

void TestChildGrids::press(ChildGrid *grid, const QString &button)
{
    // A row button goes by its grid's name and what it does to the row.
    const QString name = grid->accessibleName() + QStringLiteral(": ") + button;
    for (QToolButton *candidate : grid->findChildren<QToolButton *>()) {
        if (candidate->accessibleName() == name) {
            QVERIFY2(candidate->isEnabled(), qPrintable(button));
            QTest::mouseClick(candidate, Qt::LeftButton);
            return;
        }
    }
    qFatal("Keine Schaltfläche %s", qPrintable(button));
}

void TestChildGrids::addBebauung(qint64 id, const QString &type, const QString &buildingClass, double share)
{
    // Square brackets quote identifiers, as SQLite accepts; this and the other direct SQL in this
    // file assume the user data is a SQLite file.
    m_db->user().exec(QStringLiteral("INSERT INTO [Bebauung] ([ZUVA], [bbTyp], [bbBauklasse], [bbAnteil]) VALUES (?, ?, ?, ?)"),
                      {id, type, buildingClass, share});
}

qint64 TestChildGrids::addSonderausgabe(qint64 id, int year, const QString &type, const QString &label,
                                        const QString &bearer, double amount)
{
    // The last insert id is the new row's rowid. The tests use it to change or delete exactly this
    // row behind the grid.
    return m_db->user()
        .exec(QStringLiteral("INSERT INTO [Sonderausgaben] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], "
                             "[Ausgabe]) VALUES (?, ?, ?, ?, ?, ?)"),
              {id, year, type, label, bearer, amount})
        .lastInsertId()
        .toLongLong();
}

QList<QVariantList> TestChildGrids::rows(const QString &table, qint64 id, const QString &columns)
{
    // Rows come in rowid order, which is their order of insertion. columns is pasted in as SQL
    // text; the table name is quoted through SqlDatabase::ident.
    QSqlQuery query = m_db->user().exec(
        QStringLiteral("SELECT %1 FROM %2 WHERE [ZUVA] = ? ORDER BY rowid").arg(columns, SqlDatabase::ident(table)), {id});
    QList<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        result << row;
    }
    return result;
}

QList<double> TestChildGrids::shares(qint64 id)
{
    // The stored shares of the dataset's Bebauung rows, in insertion order, e.g. {60, 40}.
    QList<double> result;
    for (const QVariantList &row : rows(QStringLiteral("Bebauung"), id, QStringLiteral("[bbAnteil]")))
        result << row.at(0).toDouble();
    return result;
}

void TestChildGrids::pickListsOfferTheMasterEntriesInOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("entries");
    // FeldWerte in the order of Nummer (the test master stores them in another order).
    QTest::newRow("Bebauungstyp") << "Bebauung" << "bbTyp"
                                  << QStringList{"Einfamilienhaus groß", "Einfamilienhaus klein", "Reihenhaus groß",
                                                 "Reihenhaus klein", "großvolumiger Wohnbau"};
    QTest::newRow("Bauklasse") << "Bebauung" << "bbBauklasse"
                               << QStringList{"Bauklasse I", "Bauklasse II", "Bauklasse III"};
    // Shares offered as "20 %", "25 %" and "50 %"; any other share can still be typed.
    QTest::newRow("Anteil") << "Bebauung" << "bbAnteil" << QStringList{"20 %", "25 %", "50 %"};
    // Auswertung_Typen: the result types in table order, the cost bearers in column order.
    QTest::newRow("Typ") << "Sonderausgaben" << "Typ"
                         << QStringList{"öffentliches Gut", "Kanal", "Wasser", "soz. Infrastruktur Erhaltung"};
    QTest::newRow("Kostenträger") << "Sonderausgaben" << "Kostenträger"
                                  << QStringList{"Gemeinde", "Gebührenpflichtige", "Land", "sonstige"};
}

void TestChildGrids::pickListsOfferTheMasterEntriesInOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, entries);
    ChildGrid *grid = makeGrid(table);
    grid->showDataset(m_id);
    // A new row gives an empty row 0 with a cell editor open, and openEditor reads that editor's
    // pick list.
    press(grid, QStringLiteral("Zeile hinzufügen"));
    auto *combo = qobject_cast<QComboBox *>(openEditor(grid, 0, columnOf(grid, column)));
    QVERIFY(combo != nullptr);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    QCOMPARE(offered, entries);
    // The combo is read out under the column's header text.
    QCOMPARE(combo->accessibleName(), grid->model()->headerData(columnOf(grid, column), Qt::Horizontal).toString());
}

void TestChildGrids::cellsShowDescriptionsOfListedValuesAndOtherValuesAsStored()
{
    // The class is stored as lower-case "ii" and still shows "Bauklasse II", so the lookup of the
    // description ignores case.
    addBebauung(m_id, QStringLiteral("RHk"), QStringLiteral("ii"), 25);
    // Neither "XY" nor "IV" is in a pick list, and 15 is not an offered share, so all three show
    // as stored; the footer adds 25 + 15 = 40.
    addBebauung(m_id, QStringLiteral("XY"), QStringLiteral("IV"), 15);
    ChildGrid *grid = makeGrid(QStringLiteral("Bebauung"));
    grid->showDataset(m_id);
    QCOMPARE(shown(grid, 0, "bbTyp"), QStringLiteral("Reihenhaus klein"));
    QCOMPARE(shown(grid, 0, "bbBauklasse"), QStringLiteral("Bauklasse II"));
    QCOMPARE(shown(grid, 0, "bbAnteil"), QStringLiteral("25 %"));
    QCOMPARE(shown(grid, 1, "bbTyp"), QStringLiteral("XY"));
    QCOMPARE(shown(grid, 1, "bbBauklasse"), QStringLiteral("IV"));
    QCOMPARE(shown(grid, 1, "bbAnteil"), QStringLiteral("15"));
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "bbAnteil")), QStringLiteral("40"));
}

void TestChildGrids::choosingEntriesStoresTheirValues()
{
    ChildGrid *grid = makeGrid(QStringLiteral("Bebauung"));
    grid->showDataset(m_id);
    press(grid, QStringLiteral("Zeile hinzufügen"));
    chooseEntry(grid, 0, "bbTyp", QStringLiteral("Reihenhaus klein"));
    chooseEntry(grid, 0, "bbBauklasse", QStringLiteral("Bauklasse III"));
    // The last choice leaves its editor open, so "Zeile speichern" must take the value from the
    // open editor.
    chooseEntry(grid, 0, "bbAnteil", QStringLiteral("25 %"), Qt::Key_unknown);
    press(grid, QStringLiteral("Zeile speichern"));

    const QList<QVariantList> stored = rows(QStringLiteral("Bebauung"), m_id, QStringLiteral("[bbTyp], [bbBauklasse], [bbAnteil]"));
    QCOMPARE(stored.size(), 1);
    // The codes are stored, not the descriptions: "RHk", "III" and the share 25.
    QCOMPARE(stored.at(0).at(0).toString(), QStringLiteral("RHk"));
    QCOMPARE(stored.at(0).at(1).toString(), QStringLiteral("III"));
    QCOMPARE(stored.at(0).at(2).toLongLong(), 25);
    QCOMPARE(shown(grid, 0, "bbTyp"), QStringLiteral("Reihenhaus klein"));
    QVERIFY(!grid->hasPendingRow());
    QVERIFY(m_messages->errors().isEmpty());
}

void TestChildGrids::shareSumAbove100IsRefused_data()
{
    QTest::addColumn<QList<double>>("before");
    // -1 adds a new row, which then gets the index before.size().
    QTest::addColumn<int>("row"); // -1: a new row
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<double>>("after");
    // refused: not stored, and the row stays pending. warned: stored, but the stored sum is still
    // above 100, so the message comes anyway.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("button");

    const QString post = QStringLiteral("Zeile speichern");
    QTest::newRow("neue Zeile bis genau 100")
        << QList<double>{60} << -1 << "40" << QList<double>{60, 40} << false << false << post;
    QTest::newRow("neue Zeile über 100") << QList<double>{60} << -1 << "41" << QList<double>{60} << true << false << post;
    // 60 + 45 = 105, so the raised row is refused and the stored 30 stays.
    QTest::newRow("Zeile über 100 erhöht")
        << QList<double>{60, 30} << 1 << "45" << QList<double>{60, 30} << true << false << post;
    QTest::newRow("Zeile auf genau 100 erhöht")
        << QList<double>{60, 30} << 1 << "40" << QList<double>{60, 40} << false << false << post;
    // 130 is already stored; lowering 70 to 45 still gives 105. The change is stored because it
    // lowers the sum, and the message warns that the sum is still too high.
    QTest::newRow("über 100 gespeichert, Zeile gesenkt")
        << QList<double>{60, 70} << 1 << "45" << QList<double>{60, 45} << false << true << post;
    QTest::newRow("über 100 gespeichert, Zeile gesenkt, neu lesen")
        << QList<double>{60, 70} << 1 << "45" << QList<double>{60, 45} << false << true << "Zeilen neu lesen";
    // Raising 70 to 80 makes a sum that is already too high (130) higher still (140), so it is
    // refused.
    QTest::newRow("über 100 gespeichert, Zeile erhöht")
        << QList<double>{60, 70} << 1 << "80" << QList<double>{60, 70} << true << false << post;
}

void TestChildGrids::shareSumAbove100IsRefused()
{
    QFETCH(QList<double>, before);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QList<double>, after);
    QFETCH(bool, refused);
    QFETCH(bool, warned);
    QFETCH(QString, button);
    for (double share : before)
        addBebauung(m_id, QStringLiteral("EFHg"), QStringLiteral("I"), share);
    ChildGrid *grid = makeGrid(QStringLiteral("Bebauung"));
    grid->showDataset(m_id);
    // Clears the warning that showDataset gives for a stored sum above 100 (the 60 + 70 rows), so
    // that only the messages of the edit are counted.
    m_messages->clear();

    if (row < 0) {
        press(grid, QStringLiteral("Zeile hinzufügen"));
        row = static_cast<int>(before.size());
        // A new row is stored only with a type, so one is chosen before the share is typed.
        chooseEntry(grid, row, "bbTyp", QStringLiteral("Einfamilienhaus klein"));
    }
    // The share editor stays open; the button under test must store its value.
    typeIntoCell(grid, row, "bbAnteil", typed, Qt::Key_unknown);
    press(grid, button);

    QCOMPARE(shares(m_id), after);
    // One message, also when storing and reading the rows again would both find the sum too high.
    const QStringList expected = refused || warned ? QStringList{BebauungGrid::SumMessage} : QStringList{};
    QCOMPARE(m_messages->errors(), expected);
    // A refused row stays in the grid as typed, for correction or "Zeile verwerfen".
    QCOMPARE(grid->hasPendingRow(), refused);
    // The share shows as typed in every case. None of the typed values is an offered share, so
    // none turns into a "%" description.
    QCOMPARE(shown(grid, row, "bbAnteil"), typed);
}

void TestChildGrids::refusedRowKeepsTheGridOnItUntilCancelled()
{
    addBebauung(m_id, QStringLiteral("EFHg"), QStringLiteral("I"), 60);
    ChildGrid *grid = makeGrid(QStringLiteral("Bebauung"));
    grid->showDataset(m_id);
    press(grid, QStringLiteral("Zeile hinzufügen"));
    chooseEntry(grid, 1, "bbTyp", QStringLiteral("Reihenhaus groß"));
    typeIntoCell(grid, 1, "bbAnteil", QStringLiteral("45"), Qt::Key_unknown);

    // A click on another row tries to store the pending row. It is refused (60 + 45 = 105), and
    // the current row stays on the refused row 1.
    clickCell(grid, 0, 0);
    QCOMPARE(m_messages->errors(), QStringList{BebauungGrid::SumMessage});
    QCOMPARE(view(grid)->currentIndex().row(), 1);
    QCOMPARE(shown(grid, 1, "bbAnteil"), QStringLiteral("45"));
    // The footer adds up what the grid shows, the refused row included.
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "bbAnteil")), QStringLiteral("105"));
    QCOMPARE(shares(m_id), QList<double>{60});

    // Discarding removes the new row. The footer goes back to the stored 60, and the store was
    // never changed.
    press(grid, QStringLiteral("Zeile verwerfen"));
    QCOMPARE(grid->model()->rowCount(), 1);
    QVERIFY(!grid->hasPendingRow());
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "bbAnteil")), QStringLiteral("60"));
    QCOMPARE(shares(m_id), QList<double>{60});
}

void TestChildGrids::storedShareSumIsCheckedWhenShown_data()
{
    QTest::addColumn<QList<double>>("stored");
    QTest::addColumn<bool>("warned");
    QTest::newRow("keine Zeilen") << QList<double>{} << false;
    QTest::newRow("genau 100") << QList<double>{60, 40} << false;
    QTest::newRow("101") << QList<double>{60, 41} << true;
    // Shares written by other programs may carry fractions; four decimal places count.
    QTest::newRow("100,00004") << QList<double>{60, 40.00004} << false;
    QTest::newRow("100,0001") << QList<double>{60, 40.0001} << true;
}

void TestChildGrids::storedShareSumIsCheckedWhenShown()
{
    QFETCH(QList<double>, stored);
    QFETCH(bool, warned);
    for (double share : stored)
        addBebauung(m_id, QStringLiteral("GWB"), QStringLiteral("III"), share);
    ChildGrid *grid = makeGrid(QStringLiteral("Bebauung"));
    // The check runs when the rows are shown, without any edit: a stored sum of 101 warns once,
    // and an empty dataset (sum 0) does not warn.
    grid->showDataset(m_id);
    QCOMPARE(m_messages->errors(), warned ? QStringList{BebauungGrid::SumMessage} : QStringList{});
    // A warning does not hide rows; every stored row is shown.
    QCOMPARE(grid->model()->rowCount(), stored.size());
}

void TestChildGrids::numberCellsRefuseWhatTheColumnDoesNotTake_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("Anteil Text") << "Bebauung" << "bbAnteil" << "viel" << "'viel' ist kein gültiger Gleitkommawert";
    // A share must be a whole number from 0 to 100; "12,5" is refused as a fraction, not rounded.
    QTest::newRow("Anteil Bruch") << "Bebauung" << "bbAnteil" << "12,5" << "Anteil (%): '12,5' ist keine ganze Zahl.";
    QTest::newRow("Anteil über 100") << "Bebauung" << "bbAnteil" << "101"
                                     << "Anteil (%) muss eine ganze Zahl von 0 bis 100 sein.";
    // "1.5" is refused in the German locale, where the decimal separator is a comma.
    QTest::newRow("Besiedelung englisch") << "Besiedelung" << "EFHg" << "1.5" << "'1.5' ist kein gültiger Gleitkommawert";
    // Both years, Besiedelung and Sonderausgaben, only take 1 to 20, so 21 and 0 are out of range.
    QTest::newRow("Besiedelung Jahr 21") << "Besiedelung" << "Jahr" << "21" << "Jahr muss eine ganze Zahl von 1 bis 20 sein.";
    QTest::newRow("Ausgabe Exponent") << "Sonderausgaben" << "Ausgabe" << "1e5" << "'1e5' ist kein gültiger Gleitkommawert";
    QTest::newRow("Sonderausgabe Jahr 0") << "Sonderausgaben" << "Jahr" << "0"
                                          << "Jahr muss eine ganze Zahl von 1 bis 20 sein.";
}

void TestChildGrids::numberCellsRefuseWhatTheColumnDoesNotTake()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // One row in each table, so row 0 exists whichever table the data row picks.
    addBebauung(m_id, QStringLiteral("EFHg"), QStringLiteral("I"), 30);
    m_db->user().exec(QStringLiteral("INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg]) VALUES (?, 4, 12.5)"), {m_id});
    addSonderausgabe(m_id, 7, QStringLiteral("Kanal"), QStringLiteral("Pumpwerk"), QStringLiteral("Land"), 1500);
    const QString selected = QStringLiteral("[%1]").arg(column);
    const QList<QVariantList> before = rows(table, m_id, selected);

    ChildGrid *grid = makeGrid(table);
    grid->showDataset(m_id);
    const QString previous = shown(grid, 0, column);
    typeIntoCell(grid, 0, column, typed);
    // QTRY_COMPARE keeps polling, so a message that comes through the event loop after the Tab is
    // still caught.
    QTRY_COMPARE(m_messages->errors(), QStringList{message});
    // The refused text is dropped. The cell shows its old value again, no row is pending, and the
    // store keeps its rows.
    QCOMPARE(shown(grid, 0, column), previous);
    QVERIFY(!grid->hasPendingRow());
    QCOMPARE(rows(table, m_id, selected), before);
}

void TestChildGrids::typedNumbersAreStoredAsTyped_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("footer");
    // The stored number keeps every typed decimal (1234.567); only the cell rounds it to two. The
    // Ausgabe column has an empty footer.
    QTest::newRow("Ausgabe mit Tausenderpunkt") << "Sonderausgaben" << "Ausgabe" << "1.234,567" << 1234.567 << "1.234,57" << "";
    QTest::newRow("Ausgabe ohne Tausenderpunkt") << "Sonderausgaben" << "Ausgabe" << "-1234567,891" << -1234567.891
                                                 << "-1.234.567,89" << "";
    // The dataset has one Besiedelung row, so the footer, the column's sum, equals the cell:
    // "12,35".
    QTest::newRow("Besiedelung") << "Besiedelung" << "EFHg" << "12,3456" << 12.3456 << "12,35" << "12,35";
    QTest::newRow("Anteil") << "Bebauung" << "bbAnteil" << "45" << 45.0 << "45" << "45";
    // The offered text "50 %" may be typed too; it stores 50, shows as the description "50 %", and
    // the footer sums to the bare "50".
    QTest::newRow("Anteil als Vorgabe geschrieben") << "Bebauung" << "bbAnteil" << "50 %" << 50.0 << "50 %" << "50";
}

void TestChildGrids::typedNumbersAreStoredAsTyped()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, cell);
    QFETCH(QString, footer);
    addBebauung(m_id, QStringLiteral("EFHg"), QStringLiteral("I"), 30);
    m_db->user().exec(QStringLiteral("INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg]) VALUES (?, 1, 10)"), {m_id});
    addSonderausgabe(m_id, 2, QStringLiteral("Kanal"), QStringLiteral("Pumpwerk"), QStringLiteral("Land"), 10);

    ChildGrid *grid = makeGrid(table);
    grid->showDataset(m_id);
    typeIntoCell(grid, 0, column, typed, Qt::Key_unknown);
    // The editor is still open, so storePending must take its text.
    grid->storePending();

    const double written = rows(table, m_id, QStringLiteral("[%1]").arg(column)).at(0).at(0).toDouble();
    // Compared within 1e-9; a failure prints all 17 significant digits of what was written.
    QVERIFY2(std::fabs(written - stored) < 1e-9, qPrintable(QString::number(written, 'g', 17)));
    QCOMPARE(shown(grid, 0, column), cell);
    QCOMPARE(grid->grid()->footerText(columnOf(grid, column)), footer);
    QVERIFY(m_messages->errors().isEmpty());
}

void TestChildGrids::cellLeftUntouchedKeepsItsFullValue()
{
    // 100/3 has more digits than the cell's two decimals (33,33).
    const double third = 100.0 / 3.0;
    m_db->user().exec(QStringLiteral("INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [RHk]) VALUES (?, 1, ?, ?)"),
                      {m_id, third, third});
    ChildGrid *grid = makeGrid(QStringLiteral("Besiedelung"));
    grid->showDataset(m_id);
    QCOMPARE(shown(grid, 0, "EFHg"), QStringLiteral("33,33"));

    // Through the cell's editor and out again without typing; then a change in another cell.
    finishEditing(openEditor(grid, 0, columnOf(grid, "EFHg")), Qt::Key_Tab);
    typeIntoCell(grid, 0, "GWB", QStringLiteral("5"), Qt::Key_Return);

    const QVariantList stored = rows(QStringLiteral("Besiedelung"), m_id, QStringLiteral("[EFHg], [RHk], [GWB]")).at(0);
    // Both thirds come back at full precision; a round trip through the shown text would have
    // stored 33.33.
    QCOMPARE(stored.at(0).toDouble(), third);
    QCOMPARE(stored.at(1).toDouble(), third);
    QCOMPARE(stored.at(2).toDouble(), 5.0);
}

// Another program stores the same dataset's rows meanwhile: its change of another cell of the row
// stays, and a change of the cell typed into is not overwritten; the typed value stays in the grid.
void TestChildGrids::cellChangedByAnotherProgramIsNotOverwritten()
{
    const double third = 100.0 / 3.0;
    m_db->user().exec(QStringLiteral("INSERT INTO [Besiedelung] ([ZUVA], [Jahr], [EFHg], [RHk]) VALUES (?, 1, ?, ?)"),
                      {m_id, third, third});
    ChildGrid *grid = makeGrid(QStringLiteral("Besiedelung"));
    grid->showDataset(m_id);
    // Writes through the same connection, behind the grid's back, as another program would.
    const auto otherProgramSets = [&](const char *column, double value) {
        m_db->user().exec(QStringLiteral("UPDATE [Besiedelung] SET [%1] = ? WHERE [ZUVA] = ?").arg(QLatin1String(column)),
                          {value, m_id});
    };

    // Another program changes RHk; the edit in EFHg is then stored next to it, and the stored row
    // has both: 12 and 7.
    otherProgramSets("RHk", 7);
    typeIntoCell(grid, 0, "EFHg", QStringLiteral("12"), Qt::Key_unknown);
    grid->storePending();
    QCOMPARE(rows(QStringLiteral("Besiedelung"), m_id, QStringLiteral("[EFHg], [RHk]")).at(0),
             (QVariantList{12.0, 7.0}));
    // After storing, the grid shows the other program's RHk value too.
    QCOMPARE(shown(grid, 0, "RHk"), QStringLiteral("7,00"));

    // This time the other program changes the same cell that is typed into, so storing it must
    // fail instead of replacing 20 with 15.
    otherProgramSets("EFHg", 20);
    typeIntoCell(grid, 0, "EFHg", QStringLiteral("15"), Qt::Key_unknown);
    try {
        grid->storePending();
        QFAIL("Die Änderung des anderen Programms wurde überschrieben");
    } catch (const ZuvaError &error) {
        QVERIFY2(QString::fromStdString(error.what()).contains(QStringLiteral("von einem anderen Benutzer geändert")),
                 error.what());
    }
    // The refused row stays pending and shows 15,00, so the user can see what they typed, while
    // the store keeps 20.
    QVERIFY(grid->hasPendingRow());
    QCOMPARE(shown(grid, 0, "EFHg"), QStringLiteral("15,00"));
    QCOMPARE(rows(QStringLiteral("Besiedelung"), m_id, QStringLiteral("[EFHg], [RHk]")).at(0),
             (QVariantList{20.0, 7.0}));
}

void TestChildGrids::leavingTheRowStoresIt_data()
{
    QTest::addColumn<Leave>("leave");
    QTest::newRow("andere Zeile angeklickt") << Leave::ClickOtherRow;
    QTest::newRow("Enter in der letzten Spalte") << Leave::EnterInLastColumn;
    QTest::newRow("Speichern") << Leave::PostButton;
    QTest::newRow("storePending mit offenem Editor") << Leave::StorePending;
}

void TestChildGrids::leavingTheRowStoresIt()
{
    QFETCH(Leave, leave);
    // A row of the other dataset, to check that storing the new row leaves it alone.
    addSonderausgabe(m_id, 1, QStringLiteral("Wasser"), QStringLiteral("Brunnen"), QStringLiteral("Gemeinde"), 100);
    addSonderausgabe(m_other, 2, QStringLiteral("Kanal"), QStringLiteral("fremd"), QStringLiteral("Land"), 200);
    ChildGrid *grid = makeGrid(QStringLiteral("Sonderausgaben"));
    grid->showDataset(m_id);

    press(grid, QStringLiteral("Zeile hinzufügen"));
    // Each cell is left with Tab, which moves on to the next cell; the Ausgabe cell, the last one,
    // is left as the data row asks.
    typeIntoCell(grid, 1, "Jahr", QStringLiteral("3"));
    chooseEntry(grid, 1, "Typ", QStringLiteral("Kanal"));
    typeIntoCell(grid, 1, "Bezeichnung", QStringLiteral("Brücke über den Bach"));
    chooseEntry(grid, 1, "Kostenträger", QStringLiteral("Land"));
    // Only the Enter case ends the last cell with Return; in every other case the editor stays
    // open until the leaving step.
    typeIntoCell(grid, 1, "Ausgabe", QStringLiteral("2.500,75"),
                 leave == Leave::EnterInLastColumn ? Qt::Key_Return : Qt::Key_unknown);
    switch (leave) {
    case Leave::ClickOtherRow:
        clickCell(grid, 0, 0);
        break;
    case Leave::EnterInLastColumn:
        break;
    case Leave::PostButton:
        press(grid, QStringLiteral("Zeile speichern"));
        break;
    case Leave::StorePending:
        grid->storePending();
        break;
    }

    const QList<QVariantList> stored = rows(QStringLiteral("Sonderausgaben"), m_id,
                                            QStringLiteral("[Jahr], [Typ], [Bezeichnung], [Kostenträger], [Ausgabe]"));
    QCOMPARE(stored.size(), 2);
    // "2.500,75" with its thousands dot is stored as 2500.75; the year is stored as a number.
    QCOMPARE(stored.at(1), (QVariantList{3, QStringLiteral("Kanal"), QStringLiteral("Brücke über den Bach"),
                                         QStringLiteral("Land"), 2500.75}));
    QCOMPARE(m_db->childRows(QStringLiteral("Sonderausgaben"), m_other), 1);
    QVERIFY(!grid->hasPendingRow());
    QVERIFY(m_messages->errors().isEmpty());
    QCOMPARE(shown(grid, 1, "Ausgabe"), QStringLiteral("2.500,75"));
}

void TestChildGrids::enterBeforeTheLastColumnKeepsTheRowOpen()
{
    // Adds the dataset's 20 Besiedelung rows; the first row's EFHg is 5.
    m_db->addChildRows(m_id);
    ChildGrid *grid = makeGrid(QStringLiteral("Besiedelung"));
    grid->showDataset(m_id);
    // Return in EFHg, which is not the last column, keeps the row pending. The store keeps 5, but
    // the footer already adds up what is shown: 100 - 5 + 7.5 = 102.5, i.e. "102,50".
    typeIntoCell(grid, 0, "EFHg", QStringLiteral("7,5"), Qt::Key_Return);
    QVERIFY(grid->hasPendingRow());
    QCOMPARE(rows(QStringLiteral("Besiedelung"), m_id, QStringLiteral("[EFHg]")).at(0).at(0).toDouble(), 5.0);
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "EFHg")), QStringLiteral("102,50"));

    // Only leaving the row stores the 7.5.
    clickCell(grid, 1, 0);
    QVERIFY(!grid->hasPendingRow());
    QCOMPARE(rows(QStringLiteral("Besiedelung"), m_id, QStringLiteral("[EFHg]")).at(0).at(0).toDouble(), 7.5);
}

void TestChildGrids::storePendingKeepsTextTheColumnDoesNotTake()
{
    addSonderausgabe(m_id, 4, QStringLiteral("Kanal"), QStringLiteral("Pumpwerk"), QStringLiteral("Land"), 1500);
    ChildGrid *grid = makeGrid(QStringLiteral("Sonderausgaben"));
    grid->showDataset(m_id);
    // The Bezeichnung change only goes into the pending row; it is stored together with the rest
    // of the row.
    typeIntoCell(grid, 0, "Bezeichnung", QStringLiteral("Pumpwerk Nord"));
    typeIntoCell(grid, 0, "Ausgabe", QStringLiteral("zwölf"), Qt::Key_unknown);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);

    try {
        // storePending with text the column refuses throws and stores none of the row, not even
        // the valid Bezeichnung.
        grid->storePending();
        QFAIL("Die Zeile wurde mit einem ungültigen Betrag gespeichert");
    } catch (const ZuvaError &error) {
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("'zwölf' ist kein gültiger Gleitkommawert"));
    }
    // The editor stays open with the text, and the row with what was typed before.
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), QStringLiteral("zwölf"));
    QVERIFY(grid->hasPendingRow());
    QCOMPARE(rows(QStringLiteral("Sonderausgaben"), m_id, QStringLiteral("[Bezeichnung], [Ausgabe]")).at(0),
             (QVariantList{QStringLiteral("Pumpwerk"), 1500.0}));
}

void TestChildGrids::storePendingThrowsForARefusedRowAndKeepsIt()
{
    addBebauung(m_id, QStringLiteral("EFHg"), QStringLiteral("I"), 60);
    ChildGrid *grid = makeGrid(QStringLiteral("Bebauung"));
    grid->showDataset(m_id);
    press(grid, QStringLiteral("Zeile hinzufügen"));
    chooseEntry(grid, 1, "bbTyp", QStringLiteral("Reihenhaus groß"));
    typeIntoCell(grid, 1, "bbAnteil", QStringLiteral("45"), Qt::Key_unknown);

    try {
        // 60 + 45 = 105; storePending reports this as a ZuvaError with the same text the grid
        // shows as a message.
        grid->storePending();
        QFAIL("Die Zeile wurde trotz Summe 105 gespeichert");
    } catch (const ZuvaError &error) {
        QCOMPARE(QString::fromStdString(error.what()), BebauungGrid::SumMessage);
    }
    QVERIFY(grid->hasPendingRow());
    QCOMPARE(shown(grid, 1, "bbTyp"), QStringLiteral("Reihenhaus groß"));
    QCOMPARE(shown(grid, 1, "bbAnteil"), QStringLiteral("45"));
    QCOMPARE(shares(m_id), QList<double>{60});
}

void TestChildGrids::newRowLeftEmptyIsNotStored()
{
    ChildGrid *grid = makeGrid(QStringLiteral("Sonderausgaben"));
    grid->showDataset(m_id);
    press(grid, QStringLiteral("Zeile hinzufügen"));
    // "Zeile hinzufügen" shows an empty row at once; storing it with nothing typed removes it
    // again without a message and without writing a row.
    QCOMPARE(grid->model()->rowCount(), 1);
    press(grid, QStringLiteral("Zeile speichern"));
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(m_db->childRows(QStringLiteral("Sonderausgaben"), m_id), 0);
    QVERIFY(m_messages->errors().isEmpty());
}

void TestChildGrids::deletingAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("OK") << true << QStringList{"Brunnen"};
    QTest::newRow("Abbrechen") << false << QStringList{"Brunnen", "Brücke"};
}

void TestChildGrids::deletingAsksFirst()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, left);
    addSonderausgabe(m_id, 1, QStringLiteral("Wasser"), QStringLiteral("Brunnen"), QStringLiteral("Gemeinde"), 100);
    addSonderausgabe(m_other, 1, QStringLiteral("Wasser"), QStringLiteral("fremd"), QStringLiteral("Gemeinde"), 100);
    addSonderausgabe(m_id, 2, QStringLiteral("Kanal"), QStringLiteral("Brücke"), QStringLiteral("Land"), 300);
    ChildGrid *grid = makeGrid(QStringLiteral("Sonderausgaben"));
    grid->showDataset(m_id);
    // The recorder answers the next question: true stands for OK, false for Abbrechen.
    m_messages->setAnswer(answer);

    // Row 1 is the Brücke row, because the grid shows only m_id's rows; the row of m_other between
    // them in the table is not shown.
    clickCell(grid, 1, 2);
    press(grid, QStringLiteral("Zeile löschen"));
    QCOMPARE(m_messages->questions(), QStringList{QStringLiteral("Zeile löschen?")});
    // Only the answer decides; the question is asked in both cases, and the other dataset's row
    // stays either way.
    QStringList stored;
    for (const QVariantList &row : rows(QStringLiteral("Sonderausgaben"), m_id, QStringLiteral("[Bezeichnung]")))
        stored << row.at(0).toString();
    QCOMPARE(stored, left);
    QCOMPARE(grid->model()->rowCount(), left.size());
    QCOMPARE(m_db->childRows(QStringLiteral("Sonderausgaben"), m_other), 1);
}

// Deleting removes the row as the grid shows it; one another program changed meanwhile stays, and
// one it deleted already simply goes.
void TestChildGrids::rowAnotherProgramChangedIsNotDeleted()
{
    const qint64 changed =
        addSonderausgabe(m_id, 1, QStringLiteral("Wasser"), QStringLiteral("Brunnen"), QStringLiteral("Gemeinde"), 100);
    const qint64 gone =
        addSonderausgabe(m_id, 2, QStringLiteral("Kanal"), QStringLiteral("Brücke"), QStringLiteral("Land"), 300);
    ChildGrid *grid = makeGrid(QStringLiteral("Sonderausgaben"));
    grid->showDataset(m_id);
    m_messages->setAnswer(true);
    // Both changes happen behind the grid: one row gets a new amount (150), the other is deleted.
    m_db->user().exec(QStringLiteral("UPDATE [Sonderausgaben] SET [Ausgabe] = 150 WHERE rowid = ?"), {changed});
    m_db->user().exec(QStringLiteral("DELETE FROM [Sonderausgaben] WHERE rowid = ?"), {gone});

    clickCell(grid, 0, 2);
    press(grid, QStringLiteral("Zeile löschen"));
    // The changed row is kept, with a message. Its rowid alone does not decide; the row must still
    // hold what the grid shows.
    QCOMPARE(m_messages->errors().size(), 1);
    QVERIFY2(m_messages->errors().at(0).contains(QStringLiteral("von einem anderen Benutzer geändert; sie wurde nicht gelöscht")),
             qPrintable(m_messages->errors().at(0)));
    QCOMPARE(rows(QStringLiteral("Sonderausgaben"), m_id, QStringLiteral("[Bezeichnung], [Ausgabe]")),
             (QList<QVariantList>{{QStringLiteral("Brunnen"), 150.0}}));
    // The grid still shows both rows: the kept one and the one already gone from the store.
    QCOMPARE(grid->model()->rowCount(), 2);

    clickCell(grid, 1, 2);
    // Deleting the already deleted row brings no second message; it just leaves the grid.
    press(grid, QStringLiteral("Zeile löschen"));
    QCOMPARE(m_messages->errors().size(), 1);
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(shown(grid, 0, "Bezeichnung"), QStringLiteral("Brunnen"));
}

void TestChildGrids::cancellingRestoresTheStoredRow_data()
{
    QTest::addColumn<bool>("escapeKey");
    QTest::newRow("Zeile verwerfen") << false;
    QTest::newRow("Escape") << true;
}

void TestChildGrids::cancellingRestoresTheStoredRow()
{
    QFETCH(bool, escapeKey);
    addSonderausgabe(m_id, 1, QStringLiteral("Wasser"), QStringLiteral("Brunnen"), QStringLiteral("Gemeinde"), 100);
    ChildGrid *grid = makeGrid(QStringLiteral("Sonderausgaben"));
    grid->showDataset(m_id);
    // Two cells are changed; Return in Bezeichnung ends the edit but keeps the row pending.
    typeIntoCell(grid, 0, "Ausgabe", QStringLiteral("250"), Qt::Key_unknown);
    typeIntoCell(grid, 0, "Bezeichnung", QStringLiteral("Zisterne"), Qt::Key_Return);
    QVERIFY(grid->hasPendingRow());
    QCOMPARE(shown(grid, 0, "Ausgabe"), QStringLiteral("250,00"));

    // Escape on the view and "Zeile verwerfen" both bring back both stored values, 100,00 and
    // Brunnen, and the store never saw 250 or Zisterne.
    if (escapeKey)
        QTest::keyClick(view(grid), Qt::Key_Escape);
    else
        press(grid, QStringLiteral("Zeile verwerfen"));
    QVERIFY(!grid->hasPendingRow());
    QCOMPARE(shown(grid, 0, "Bezeichnung"), QStringLiteral("Brunnen"));
    QCOMPARE(shown(grid, 0, "Ausgabe"), QStringLiteral("100,00"));
    QCOMPARE(rows(QStringLiteral("Sonderausgaben"), m_id, QStringLiteral("[Bezeichnung], [Ausgabe]")).at(0),
             (QVariantList{QStringLiteral("Brunnen"), 100.0}));
}

void TestChildGrids::refreshStoresThePendingRowAndRereads()
{
    addBebauung(m_id, QStringLiteral("EFHg"), QStringLiteral("I"), 30);
    ChildGrid *grid = makeGrid(QStringLiteral("Bebauung"));
    grid->showDataset(m_id);
    chooseEntry(grid, 0, "bbBauklasse", QStringLiteral("Bauklasse III"), Qt::Key_Return);
    QVERIFY(grid->hasPendingRow());
    // Meanwhile another editor window stores a row of the same dataset.
    addBebauung(m_id, QStringLiteral("GWB"), QStringLiteral("II"), 20);

    // Re-reading first stores the pending III and then reads the rows again, new row included: two
    // rows, footer 30 + 20 = 50.
    press(grid, QStringLiteral("Zeilen neu lesen"));
    QCOMPARE(rows(QStringLiteral("Bebauung"), m_id, QStringLiteral("[bbBauklasse]")).at(0).at(0).toString(), QStringLiteral("III"));
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(shown(grid, 1, "bbTyp"), QStringLiteral("großvolumiger Wohnbau"));
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "bbAnteil")), QStringLiteral("50"));
    QVERIFY(m_messages->errors().isEmpty());
}

void TestChildGrids::presetReplacesTheRowsAtOnce_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("efhgSum");
    QTest::addColumn<QString>("rhgSum");
    QTest::newRow("leer") << "leer" << "0,00" << "0,00";
    QTest::newRow("mit_Mobilisierung") << "mit_Mobilisierung" << "100,00" << "50,00";
    QTest::newRow("ohne_Mobilisierung") << "ohne_Mobilisierung" << "100,00" << "50,00";
}

void TestChildGrids::presetReplacesTheRowsAtOnce()
{
    QFETCH(QString, preset);
    QFETCH(QString, efhgSum);
    QFETCH(QString, rhgSum);
    m_db->addChildRows(m_id);
    m_db->addChildRows(m_other);
    auto *grid = static_cast<BesiedelungGrid *>(makeGrid(QStringLiteral("Besiedelung")));
    grid->showDataset(m_id);
    // An edit not yet stored: the preset wins over it.
    typeIntoCell(grid, 0, "EFHg", QStringLiteral("99"), Qt::Key_Return);
    QVERIFY(grid->hasPendingRow());

    // The preset replaces all of the dataset's rows without asking. The pending 99 is dropped, not
    // stored, and no row is left pending.
    QVERIFY(grid->loadPreset(preset));
    QVERIFY(m_messages->questions().isEmpty());
    QVERIFY(m_messages->errors().isEmpty());
    QVERIFY(!grid->hasPendingRow());
    // The expected rows come from the master table "Besiedelung_" plus the preset name, ordered by
    // Jahr, and must match the stored rows in rowid order.
    QSqlQuery expected = m_db->master().exec(
        QStringLiteral("SELECT [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM %1 ORDER BY [Jahr]")
            .arg(SqlDatabase::ident(QStringLiteral("Besiedelung_") + preset)));
    QList<QVariantList> presetRows;
    while (expected.next())
        presetRows << QVariantList{expected.value(0), expected.value(1), expected.value(2), expected.value(3),
                                   expected.value(4), expected.value(5)};
    QCOMPARE(rows(QStringLiteral("Besiedelung"), m_id, QStringLiteral("[Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]")),
             presetRows);
    // The other dataset keeps its 20 rows; only m_id's rows are replaced.
    QCOMPARE(m_db->childRows(QStringLiteral("Besiedelung"), m_other), 20);
    QCOMPARE(grid->model()->rowCount(), 20);
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "EFHg")), efhgSum);
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "RHg")), rhgSum);
    // The Jahr column is not summed; its footer stays empty.
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "Jahr")), QString());
}

void TestChildGrids::presetThatCannotBeReadKeepsTheRows()
{
    m_db->addChildRows(m_id);
    auto *grid = static_cast<BesiedelungGrid *>(makeGrid(QStringLiteral("Besiedelung")));
    grid->showDataset(m_id);
    typeIntoCell(grid, 2, "EFHk", QStringLiteral("3"), Qt::Key_Return);
    // A preset the master cannot provide returns false with one message and leaves the stored rows
    // and the shown rows as they were.
    QVERIFY(!grid->loadPreset(QStringLiteral("gibt_es_nicht")));
    QCOMPARE(m_messages->errors().size(), 1);
    QCOMPARE(m_db->childRows(QStringLiteral("Besiedelung"), m_id), 20);
    QCOMPARE(grid->model()->rowCount(), 20);
    // The footer still shows the stored sum: EFHg adds up to 100 over the 20 rows.
    QCOMPARE(grid->grid()->footerText(columnOf(grid, "EFHg")), QStringLiteral("100,00"));
    // What was typed is still there, and is stored as the row is left.
    QVERIFY(grid->hasPendingRow());
    // The edit typed before the failed preset survives and is stored when the row is left: row 2's
    // EFHk becomes 3.
    clickCell(grid, 5, 0);
    QCOMPARE(rows(QStringLiteral("Besiedelung"), m_id, QStringLiteral("[EFHk]")).at(2).at(0).toDouble(), 3.0);
}

void TestChildGrids::rowsAreInTableOrderAndAddressedOneByOne()
{
    // Rows of two datasets interleaved, and equal in every column: only the rowid tells them apart.
    for (const int year : {5, 1, 3}) {
        addSonderausgabe(m_id, year, QStringLiteral("Kanal"), QStringLiteral("gleich"), QStringLiteral("Land"), 10);
        addSonderausgabe(m_other, year, QStringLiteral("Kanal"), QStringLiteral("gleich"), QStringLiteral("Land"), 10);
    }
    // A second year-1 row for m_id, so that two of the grid's rows are equal in every shown
    // column.
    addSonderausgabe(m_id, 1, QStringLiteral("Kanal"), QStringLiteral("gleich"), QStringLiteral("Land"), 10);
    ChildGrid *grid = makeGrid(QStringLiteral("Sonderausgaben"));
    grid->showDataset(m_id);
    QStringList years;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        years << shown(grid, row, "Jahr");
    // The grid keeps table order (5, 1, 3, 1) and does not sort by year.
    QCOMPARE(years, (QStringList{"5", "1", "3", "1"}));

    // Only the first year-1 row is changed, to 2; the last row, equal to it in every value, stays
    // at 1.
    typeIntoCell(grid, 1, "Jahr", QStringLiteral("2"), Qt::Key_unknown);
    clickCell(grid, 2, 0);
    QList<int> stored;
    for (const QVariantList &row : rows(QStringLiteral("Sonderausgaben"), m_id, QStringLiteral("[Jahr]")))
        stored << row.at(0).toInt();
    QCOMPARE(stored, (QList<int>{5, 2, 3, 1}));
    stored.clear();
    for (const QVariantList &row : rows(QStringLiteral("Sonderausgaben"), m_other, QStringLiteral("[Jahr]")))
        stored << row.at(0).toInt();
    // The interleaved rows of the other dataset keep 5, 1 and 3.
    QCOMPARE(stored, (QList<int>{5, 1, 3}));
}

void TestChildGrids::closingTheRowsStoresNothing()
{
    addBebauung(m_id, QStringLiteral("EFHg"), QStringLiteral("I"), 30);
    ChildGrid *grid = makeGrid(QStringLiteral("Bebauung"));
    grid->showDataset(m_id);
    typeIntoCell(grid, 0, "bbAnteil", QStringLiteral("35"), Qt::Key_unknown);
    // closeRows drops the pending 35 without storing it and empties the grid; showing the dataset
    // again shows the stored 30.
    grid->closeRows();
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(shares(m_id), QList<double>{30});
    grid->showDataset(m_id);
    QCOMPARE(shown(grid, 0, "bbAnteil"), QStringLiteral("30"));
}

void TestChildGrids::everyControlHasAnAccessibleName()
{
    // The tool-button actions in the order the grid lays them out; the comparisons below expect
    // exactly this order.
    const QStringList actions = {"Zeile hinzufügen", "Zeile löschen", "Zeile bearbeiten",
                                 "Zeile speichern",  "Zeile verwerfen", "Zeilen neu lesen"};
    for (const QString &table : {QStringLiteral("Bebauung"), QStringLiteral("Besiedelung"), QStringLiteral("Sonderausgaben")}) {
        ChildGrid *grid = makeGrid(table);
        grid->showDataset(m_id);
        QCOMPARE(grid->accessibleName(), table);
        QCOMPARE(view(grid)->accessibleName(), table);
        // The row buttons say what they do to the row, and in which grid: never just
        // "Abbrechen", which is the window's own button. The tooltip says it without the grid.
        QStringList named;
        QStringList tips;
        for (QToolButton *button : grid->findChildren<QToolButton *>()) {
            named << button->accessibleName();
            tips << button->toolTip();
        }
        QStringList expected;
        for (const QString &action : actions)
            expected << table + QStringLiteral(": ") + action;
        // Besiedelung has no row buttons at all; the other two grids have all six, with the table
        // name in front.
        QCOMPARE(named, table == QLatin1String("Besiedelung") ? QStringList{} : expected);
        QCOMPARE(tips, table == QLatin1String("Besiedelung") ? QStringList{} : actions);
        // Header views are read out as part of their table.
        for (QWidget *control : grid->findChildren<QWidget *>()) {
            if (!control->isVisibleTo(grid) || qobject_cast<QHeaderView *>(control) != nullptr)
                continue;
            if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QAbstractItemView *>(control)
                || qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control))
                QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
        }
    }
}

} // namespace zuva

QTEST_MAIN(zuva::TestChildGrids)
#include "test_child_grids.moc"
