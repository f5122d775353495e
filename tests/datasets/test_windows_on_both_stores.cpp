// The windows on either store of the user data: the file ZUVA_User.db and an office's PostgreSQL
// server. Every test runs once per store (the global rows "Datei" and "Server"); the server's row
// is skipped when ZUVA_TEST_PG names no test server. Where the server's row can, it compares what
// the windows show with the same steps on a file: the user must not see which store they work on.

#include "BebauungGrid.h"
#include "ChildTableModel.h"
#include "ComparisonModel.h"
#include "ComparisonWindow.h"
#include "DatasetEditor.h"
#include "DatasetListModel.h"
#include "DatasetListWindow.h"
#include "DatasetRoutines.h"
#include "EditorWindow.h"
#include "FinanceChartData.h"
#include "FooterGrid.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "NumberFormats.h"
#include "PgConnection.h"
#include "PgTestDatabase.h"
#include "ServerTestStore.h"
#include "SonderausgabenGrid.h"
#include "SqlDatabase.h"
#include "WindowTestStore.h"
#include "ZuvaError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <chrono>
#include <memory>

namespace zuva {

namespace {

// The master data is read from this file for both stores, so on both stores the windows work on
// the same reference data.
const QString MasterFile = QStringLiteral(ZUVA_BIN_DIR "/ZUVA_Master.db");
const QString Datei = QStringLiteral("Datei");
const QString Server = QStringLiteral("Server");

// Matches the accessible name, not the button's text, and returns the first match. If no button
// matches, qFatal stops the whole run rather than failing only the current test.
QPushButton *buttonNamed(QWidget *window, const QString &name)
{
    for (QPushButton *candidate : window->findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    qFatal("Keine Schaltfläche %s", qPrintable(name));
}

// Read-only inputs are skipped, so a display copy that carries the same column name is never typed
// into.
QLineEdit *inputOf(QWidget *editor, const QString &column)
{
    for (QLineEdit *candidate : editor->findChildren<QLineEdit *>()) {
        if (candidate->accessibleDescription() == column && !candidate->isReadOnly())
            return candidate;
    }
    qFatal("Kein Eingabefeld %s", qPrintable(column));
}

// Every input of the editor as shown, "column=text", in the window's order.
QStringList shownInputs(QWidget *editor)
{
    QStringList shown;
    for (QLineEdit *input : editor->findChildren<QLineEdit *>()) {
        if (!input->accessibleDescription().isEmpty())
            shown << input->accessibleDescription() + QLatin1Char('=') + input->text();
    }
    return shown;
}

// Every cell and footer of a grid as shown.
QStringList shownGrid(FooterGrid *grid)
{
    QStringList shown;
    // One entry per row, cells joined by "|", then the footer as the last entry.
    // calculationFillsTheEvaluationAndTheComparison relies on the footer being last.
    const QAbstractItemModel *model = grid->view()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        shown << cells.join(QLatin1Char('|'));
    }
    QStringList footer;
    for (int column = 0; column < model->columnCount(); ++column)
        footer << grid->footerText(column);
    shown << footer.join(QLatin1Char('|'));
    return shown;
}

// A dataset of the first municipality of the master, with two building types, every default
// stored: as the new-dataset flow leaves it, ready to calculate.
qint64 calculableDataset(WindowTestStore &db)
{
    // The first municipality is the one with the lowest ID in the master's PG table.
    const qint64 pg = db.master().scalar(QStringLiteral("SELECT min(\"ID\") FROM \"PG\"")).toLongLong();
    const qint64 id = DatasetRoutines::createDataset(db.user(), db.master(), pg);
    // Two building types whose shares add up to exactly 100 (60 + 40), so the Bebauung rows pass
    // the share-sum check.
    for (const auto &[type, buildingClass, share] :
         {std::tuple{"EFHg", "I", 60}, std::tuple{"GWB", "III", 40}})
        db.user().exec(QStringLiteral("INSERT INTO \"Bebauung\" (\"ZUVA\", \"bbTyp\", \"bbBauklasse\", \"bbAnteil\") "
                                      "VALUES (?, ?, ?, ?)"),
                       {id, QString::fromLatin1(type), QString::fromLatin1(buildingClass), share});
    // The editor is shown on the new dataset, fills the defaults and stores them, and closes; the
    // tests after this work on a dataset whose defaults are stored.
    EditorWindow editor(db.user(), db.master());
    editor.setValID(id);
    editor.show();
    editor.Set_Defaults();
    editor.storePendingEdits();
    editor.close();
    return id;
}

// What the editor shows of a dataset it calculated: the inputs, the finance and population grids
// with their sums, the finance chart's bars, and the comparison's figures of it.
QStringList calculatedAndShown(WindowTestStore &db, qint64 id)
{
    // On any failure the result is a single line with the reason. Callers check for more than 40
    // lines, so their failure message prints that reason.
    EditorWindow editor(db.user(), db.master());
    editor.setValID(id);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor) || !editor.calculate())
        return {QStringLiteral("Berechnung fehlgeschlagen")};
    QStringList shown = shownInputs(&editor);
    // Tabs 6 and 7 are shown in turn, with events processed after each, before their grids are
    // read.
    for (const int tab : {6, 7}) {
        editor.tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    // Each grid's name goes into the list before its rows, so a check can find a grid's block by
    // the name and the one that follows it.
    for (const char *name : {"GridAusgaben", "GridEinnahmen", "GridSaldo", "GridBeV1", "GridWE"}) {
        auto *grid = editor.findChild<FooterGrid *>(QString::fromLatin1(name));
        if (grid == nullptr)
            return {QStringLiteral("kein Raster %1").arg(QString::fromLatin1(name))};
        shown << QString::fromLatin1(name) << shownGrid(grid);
    }
    // The finance chart's bars: per cost bearer and per type, each of the three values.
    const QStringList bearers = {QStringLiteral("Gemeinde"), QStringLiteral("Gebührenpflichtige"),
                                 QStringLiteral("Land"), QStringLiteral("sonstige")};
    const QStringList types = {QStringLiteral("öffentliches Gut"), QStringLiteral("Kanal"), QStringLiteral("Wasser")};
    // Three values, each in two groupings, gives six loads. Each series adds a line of the form
    // "name=year:amount ...", with the amount in the number format set for the test.
    for (const ChartValue value : {ChartValue::Ausgaben, ChartValue::Einnahmen, ChartValue::Saldo}) {
        for (const auto &[grouping, names] : {std::pair{ChartGrouping::Kostentraeger, bearers},
                                              std::pair{ChartGrouping::Typ, types}}) {
            const ChartData chart = FinanceChartData::load(db.user(), id, value, grouping, names);
            if (!chart.error.isEmpty())
                return {chart.error};
            for (const ChartSeries &series : chart.series) {
                QStringList bars;
                for (const auto &[year, amount] : series.bars)
                    bars << QStringLiteral("%1:%2").arg(year).arg(NumberFormats::formatNumber(amount, 2));
                shown << series.name + QLatin1Char('=') + bars.join(QLatin1Char(' '));
            }
        }
    }
    editor.close();

    // The comparison is opened on this one dataset only, and its whole model is appended, cell by
    // cell.
    ComparisonWindow comparison(db.user(), db.master());
    if (!comparison.open({id}))
        return {QStringLiteral("Vergleich nicht geöffnet")};
    const ComparisonModel &model = comparison.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        shown << cells.join(QLatin1Char('|'));
    }
    return shown;
}

} // namespace

// Every test runs once on the file and once on the server; the global column "store" says which.
class TestWindowsOnBothStores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void listShowsDuplicatesAndDeletesDatasets();
    void newDatasetIsStoredWithItsDefaults();
    void editorStoresAndShowsTypedValuesAndGridRows();
    void calculationFillsTheEvaluationAndTheComparison();
    void readOnlyLoginViewsButChangesNothing();

private:
    static bool onServer()
    {
        // QFETCH_GLOBAL reads the current global row, so this works in init, in cleanup and inside
        // any test.
        QFETCH_GLOBAL(QString, store);
        return store == Server;
    }
    // A store of the current row's kind, on the shipped reference data.
    std::unique_ptr<WindowTestStore> makeStore(const QString &serverConnection = QString());
    void makeList(WindowTestStore &db);

    // Set only on the server row; it is created in init and released in cleanup.
    std::unique_ptr<PgTestDatabase> m_server;
    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    // Made by makeList, possibly on a store other than m_db, as the read-only login test does.
    std::unique_ptr<DatasetListWindow> m_list;
};

void TestWindowsOnBothStores::initTestCase_data()
{
    // The two rows run every test twice. The server row skips in init when there is no test
    // server.
    QTest::addColumn<QString>("store");
    QTest::newRow("Datei") << Datei;
    QTest::newRow("Server") << Server;
}

void TestWindowsOnBothStores::initTestCase()
{
    // German (Austria) formats, so numbers show with a decimal comma, e.g. "480,00" and "2,75".
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));
}

std::unique_ptr<WindowTestStore> TestWindowsOnBothStores::makeStore(const QString &serverConnection)
{
    if (!onServer())
        return std::make_unique<WindowTestStore>(MasterFile);
    return std::make_unique<WindowTestStore>(
        MasterFile, serverOpener(serverConnection.isEmpty() ? m_server->connection() : serverConnection));
}

void TestWindowsOnBothStores::init()
{
    if (onServer()) {
        // Without a configured server the row is skipped with the reason PgTestDatabase gives,
        // instead of failing.
        if (!PgTestDatabase::server())
            QSKIP(PgTestDatabase::skipReason());
        // A new test database for every test, so no test sees another's datasets.
        m_server = std::make_unique<PgTestDatabase>();
    }
    m_db = makeStore();
    // The store must really be of the kind the row names; otherwise the file could be tested twice
    // under the server's name.
    QCOMPARE(m_db->store().userOnServer(), onServer());
    m_messages = std::make_unique<MessageRecorder>();
}

void TestWindowsOnBothStores::cleanup()
{
    // Windows go first, because they work on the store's connections; the store goes before the
    // server database it connects to.
    m_list.reset();
    m_messages.reset();
    m_db.reset();
    m_server.reset();
}

void TestWindowsOnBothStores::makeList(WindowTestStore &db)
{
    // The list window works on whatever store it is given; the read-only test passes its reader
    // store here.
    m_list = std::make_unique<DatasetListWindow>(db.user(), db.master(), db.editorFactory());
    m_list->describeStore(db.store());
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
}

void TestWindowsOnBothStores::listShowsDuplicatesAndDeletesDatasets()
{
    // Only "Südhang" gets a fifth-column value; the vineyard's stays empty and must show as an
    // empty cell.
    const qint64 south = m_db->addDataset(60101, QStringLiteral("Graz"), QStringLiteral("Südhang"), QStringLiteral("Nord"));
    const qint64 vineyard = m_db->addDataset(30101, QStringLiteral("Krems"), QStringLiteral("Weinberg"));
    // Gives the vineyard its Bebauung and 20 Besiedelung rows, so the copy and the delete below
    // have child rows to handle.
    m_db->addChildRows(vineyard);
    makeList(*m_db);

    // Numbers as the file shows them: no decimals, no digit grouping, an empty column empty.
    const DatasetListModel &model = m_list->model();
    QCOMPARE(model.rowCount(), 2);
    const QStringList expected[] = {
        {QString::number(south), QStringLiteral("60101"), QStringLiteral("Graz"), QStringLiteral("Südhang"),
         QStringLiteral("Nord"), QStringLiteral("2024")},
        {QString::number(vineyard), QStringLiteral("30101"), QStringLiteral("Krems"), QStringLiteral("Weinberg"),
         QString(), QStringLiteral("2024")},
    };
    for (int row = 0; row < 2; ++row) {
        QStringList shown;
        for (int column = 0; column < model.columnCount(); ++column)
            shown << model.index(row, column).data().toString();
        QCOMPARE(shown, expected[row]);
    }
    // The title names the server, never the file (whose path the About box shows).
    const QString title = m_list->windowTitle();
    if (onServer()) {
        // On the server the title ends with the store's name, which starts with "Server ", and a
        // status label repeats it; the file has neither.
        QVERIFY2(title.endsWith(m_db->user().filePath()), qPrintable(title));
        QVERIFY(m_db->user().filePath().startsWith(QStringLiteral("Server ")));
        auto *status = m_list->findChild<QLabel *>(QStringLiteral("Datenbankstatus"));
        QVERIFY(status != nullptr);
        QCOMPARE(status->text(), QStringLiteral("Benutzerdaten: ") + m_db->user().filePath());
    } else {
        QCOMPARE(title, QStringLiteral("ZUVA - Lumora: Datensatz wählen"));
        QVERIFY(m_list->findChild<QLabel *>(QStringLiteral("Datenbankstatus")) == nullptr);
    }

    QVERIFY(m_list->selectDataset(vineyard));
    // The copy becomes the current row, so currentId gives the new dataset's ID.
    m_list->duplicateCurrent();
    const qint64 copy = m_list->currentId();
    QVERIFY(copy != vineyard && copy != south);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(m_db->column(copy, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Kopie von Weinberg"));
    // The copy has as many rows in each child table as its source.
    for (const QString &table : {QStringLiteral("Bebauung"), QStringLiteral("Besiedelung")})
        QCOMPARE(m_db->childRows(table, copy), m_db->childRows(table, vineyard));

    // The current row is still the copy, so this deletes the copy: exactly one question is asked,
    // and its child rows go with it.
    m_list->deleteCurrent();
    QCOMPARE(m_messages->questions().size(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(m_db->datasetCount(), 2);
    for (const QString &table : {QStringLiteral("Bebauung"), QStringLiteral("Besiedelung")})
        QCOMPARE(m_db->childRows(table, copy), 0);
    // The source keeps its rows.
    QCOMPARE(m_db->childRows(QStringLiteral("Besiedelung"), vineyard), 20);
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
}

void TestWindowsOnBothStores::newDatasetIsStoredWithItsDefaults()
{
    makeList(*m_db);
    // The first municipality by ID; its name is typed into the chooser that newDataset opens.
    QSqlQuery first = m_db->master().exec(QStringLiteral("SELECT \"ID\", \"PG_Name\" FROM \"PG\" ORDER BY \"ID\" LIMIT 1"));
    QVERIFY(first.next());
    const qint64 pg = first.value(0).toLongLong();
    const QString name = first.value(1).toString();
    // The handler is registered before the call, since the chooser opens as a modal dialog inside
    // newDataset.
    onNextModal([&name](QWidget *chooser) {
        auto *search = chooser->findChild<QLineEdit *>();
        QTest::keyClicks(search, name);
        QTest::keyClick(search, Qt::Key_Return);
    });
    m_list->newDataset();

    QCOMPARE(m_db->datasetCount(), 1);
    const qint64 id = m_list->currentId();
    QVERIFY(id > 0);
    QCOMPARE(m_db->column(id, QStringLiteral("PG")).toLongLong(), pg);
    QCOMPARE(m_db->column(id, QStringLiteral("PG_Name")).toString(), name);
    QCOMPARE(m_db->childRows(QStringLiteral("Besiedelung"), id), 20);
    DatasetEditor *editor = nullptr;
    // The last visible editor is taken; newDataset opens one on the new dataset.
    for (int i = 0; i < m_list->editors().count(); ++i) {
        if (m_list->editors().editor(i)->isVisible())
            editor = m_list->editors().editor(i);
    }
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->valID(), id);
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));

    // Only on the server: the same new dataset made on a file must show the same inputs.
    if (onServer()) {
        // Stored and read back, the new dataset shows in every input what it shows on the file.
        WindowTestStore file(MasterFile);
        const qint64 fileId = DatasetRoutines::createDataset(file.user(), file.master(), pg);
        EditorWindow fileEditor(file.user(), file.master());
        fileEditor.setValID(fileId);
        fileEditor.show();
        fileEditor.Set_Defaults();
        fileEditor.storePendingEdits();
        // The IDs differ between the two stores, so each "ID=..." line is reduced to "ID" before
        // comparing.
        const QRegularExpression idInput(QStringLiteral("^ID=.*"));
        QCOMPARE(shownInputs(editor).replaceInStrings(idInput, QStringLiteral("ID")),
                 shownInputs(&fileEditor).replaceInStrings(idInput, QStringLiteral("ID")));
    }
}

void TestWindowsOnBothStores::editorStoresAndShowsTypedValuesAndGridRows()
{
    const qint64 id = calculableDataset(*m_db);
    auto editor = std::make_unique<EditorWindow>(m_db->user(), m_db->master());
    editor->setValID(id);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));

    // Every tab opens on this store.
    for (int tab = 0; tab < editor->tabs()->count(); ++tab) {
        editor->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    editor->tabs()->setCurrentIndex(0);

    // "Info..." names the store: the file by its path, the server as server and database.
    QString about;
    onNextModal([&about](QWidget *dialog) {
        // The store line is read from the "Mitwirkende" text before the dialog is closed.
        about = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Mitwirkende"))->toPlainText();
        dialog->close();
    });
    QTest::mouseClick(buttonNamed(editor.get(), QStringLiteral("Info...")), Qt::LeftButton);
    // The line after the heading "Benutzerdatenbank (Datensätze und Ergebnisse):" names the store:
    // the file's path in native separators, or the server's name.
    const QString userStore = about.section(QStringLiteral("Benutzerdatenbank (Datensätze und Ergebnisse):\n"), 1)
                                  .section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(userStore, onServer() ? m_db->user().filePath() : QDir::toNativeSeparators(m_db->user().filePath()));

    // A whole number and a number with decimals typed, a text with umlauts set: stored as typed.
    const struct
    {
        const char *column;
        QString typed;
        QVariant stored;
    } typedValues[] = {
        {"gsHebesatz", QStringLiteral("480"), 480.0},
        {"fiZinsenSoll", QStringLiteral("2,75"), 2.75},
    };
    // Focus, select all and typing replace the old text; Tab leaves the field, so the editor takes
    // the value.
    for (const auto &value : typedValues) {
        QLineEdit *input = inputOf(editor.get(), QString::fromLatin1(value.column));
        input->setFocus();
        input->selectAll();
        QTest::keyClicks(input, value.typed);
        QTest::keyClick(input, Qt::Key_Tab);
    }
    // Set through the record, not typed, so that the umlaut does not depend on key simulation.
    editor->record().setValue(QStringLiteral("Beschreibung"), QStringLiteral("Hang über dem Bach"));
    QTest::mouseClick(buttonNamed(editor.get(), QStringLiteral("Speichern und Schließen")), Qt::LeftButton);
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
    // Saving closed the window, so the values below are read back from the store.
    QVERIFY(!editor->isVisible());
    for (const auto &value : typedValues)
        QCOMPARE(m_db->column(id, QString::fromLatin1(value.column)).toDouble(), value.stored.toDouble());
    QCOMPARE(m_db->column(id, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Hang über dem Bach"));

    // Shown again as typed, from the stored row.
    editor->setValID(id);
    editor->show();
    // The whole number typed as "480" is shown with two decimals, "480,00".
    QCOMPARE(inputOf(editor.get(), QStringLiteral("gsHebesatz"))->text(), QStringLiteral("480,00"));
    QCOMPARE(inputOf(editor.get(), QStringLiteral("fiZinsenSoll"))->text(), QStringLiteral("2,75"));

    // Grid rows: added, changed and deleted through the grid's rows.
    ChildTableModel *buildings = editor->bebauung()->model();
    QCOMPARE(buildings->rowCount(), 2);
    const int share = buildings->columnOf(QStringLiteral("bbAnteil"));
    // Row 1 (GWB, 40) is set to 30 and stored; the new row below adds 10, so the sum is 60 + 30 +
    // 10 = 100.
    QVERIFY(buildings->setData(buildings->index(1, share), 30));
    QVERIFY(buildings->storePending());
    const int added = buildings->appendNewRow();
    QVERIFY(added >= 0);
    QVERIFY(buildings->setData(buildings->index(added, buildings->columnOf(QStringLiteral("bbTyp"))), QStringLiteral("RHk")));
    QVERIFY(buildings->setData(buildings->index(added, buildings->columnOf(QStringLiteral("bbBauklasse"))), QStringLiteral("II")));
    QVERIFY(buildings->setData(buildings->index(added, share), 10));
    QVERIFY(buildings->storePending());
    QCOMPARE(m_db->childRows(QStringLiteral("Bebauung"), id), 3);
    QCOMPARE(m_db->user()
                 .scalar(QStringLiteral("SELECT COALESCE(SUM(\"bbAnteil\"), 0) FROM \"Bebauung\" WHERE \"ZUVA\" = ?"), {id})
                 .toDouble(),
             100.0);
    // A share that would raise the sum above 100 is refused by the store's check.
    QVERIFY(buildings->setData(buildings->index(added, share), 11));
    QVERIFY_THROWS_EXCEPTION(ZuvaError, buildings->storePending());
    buildings->cancelPending();
    buildings->deleteRow(added);
    QCOMPARE(m_db->childRows(QStringLiteral("Bebauung"), id), 2);

    ChildTableModel *extra = editor->sonderausgaben()->model();
    const int row = extra->appendNewRow();
    QVERIFY(extra->setData(extra->index(row, extra->columnOf(QStringLiteral("Jahr"))), 3));
    QVERIFY(extra->setData(extra->index(row, extra->columnOf(QStringLiteral("Bezeichnung"))), QStringLiteral("Brücke")));
    // Stored once with 1234.56 and then changed to 99.5, to check that a stored row of a new kind
    // can be updated; the cell shows "99,50".
    QVERIFY(extra->setData(extra->index(row, extra->columnOf(QStringLiteral("Ausgabe"))), 1234.56));
    QVERIFY(extra->storePending());
    QVERIFY(extra->setData(extra->index(row, extra->columnOf(QStringLiteral("Ausgabe"))), 99.5));
    QVERIFY(extra->storePending());
    QCOMPARE(m_db->user()
                 .scalar(QStringLiteral("SELECT \"Ausgabe\" FROM \"Sonderausgaben\" WHERE \"ZUVA\" = ? AND \"Bezeichnung\" = ?"),
                         {id, QStringLiteral("Brücke")})
                 .toDouble(),
             99.5);
    QCOMPARE(extra->index(row, extra->columnOf(QStringLiteral("Ausgabe"))).data().toString(), QStringLiteral("99,50"));
    extra->deleteRow(row);
    QCOMPARE(m_db->childRows(QStringLiteral("Sonderausgaben"), id), 0);
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
}

void TestWindowsOnBothStores::calculationFillsTheEvaluationAndTheComparison()
{
    const qint64 id = calculableDataset(*m_db);
    const QStringList shown = calculatedAndShown(*m_db, id);
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
    QVERIFY2(shown.size() > 40, qPrintable(shown.join(QLatin1Char('\n'))));

    // The expenditure grid's sum is the ledger's, to the cent.
    const int ausgaben = static_cast<int>(shown.indexOf(QStringLiteral("GridAusgaben")));
    const int einnahmen = static_cast<int>(shown.indexOf(QStringLiteral("GridEinnahmen")));
    // At least one line between the two names, so that line is not GridAusgaben's own name.
    QVERIFY(ausgaben >= 0 && einnahmen > ausgaben + 1);
    const double sum = m_db->user()
                           .scalar(QStringLiteral("SELECT COALESCE(SUM(\"Ausgabe\"), 0) FROM \"Auswertung\" WHERE "
                                                  "\"ZUVA\" = ? AND \"Kostenträger\" = 'Gemeinde'"),
                                   {id})
                           .toDouble();
    QVERIFY(sum > 0);
    // The footer's fifth cell (index 4) must equal, to two decimals, the ledger sum of
    // Auswertung's Ausgabe for the cost bearer Gemeinde.
    QCOMPARE(shown.at(einnahmen - 1).section(QLatin1Char('|'), 4, 4), NumberFormats::formatNumber(sum, 2));
    // The comparison has figures for the dataset, not "nicht berechnet".
    QVERIFY(!shown.join(QLatin1Char('\n')).contains(ComparisonModel::NichtBerechnet));

    if (onServer()) {
        // The same steps on a file show the same, cell by cell (the dataset's ID aside).
        WindowTestStore file(MasterFile);
        const qint64 fileId = calculableDataset(file);
        QStringList onFile = calculatedAndShown(file, fileId);
        QStringList onServerShown = shown;
        // Covers both an input's "ID=..." line and an "ID" plus number in other shown text, since
        // the two stores give different IDs.
        const QRegularExpression idCell(QStringLiteral("^ID=.*|ID \\d+"));
        onFile.replaceInStrings(idCell, QStringLiteral("ID"));
        onServerShown.replaceInStrings(idCell, QStringLiteral("ID"));
        QCOMPARE(onServerShown, onFile);
    }
}

void TestWindowsOnBothStores::readOnlyLoginViewsButChangesNothing()
{
    // The read-only file is tested in test_list_window.
    if (!onServer())
        QSKIP("Eine Anmeldung, die nur lesen darf, gibt es nur auf dem Server (die schreibgeschützte Datei prüft "
              "test_list_window).");
    const qint64 id = calculableDataset(*m_db);
    // Calculated first with the full login, so the ledger has rows that the read-only login must
    // leave alone.
    QVERIFY(calculatedAndShown(*m_db, id).size() > 40);
    const double rate = m_db->column(id, QStringLiteral("gsHebesatz")).toDouble();
    const int ledgerRows = m_db->childRows(QStringLiteral("Auswertung"), id);
    QVERIFY(ledgerRows > 0);

    // A role of its own that may only read this database's tables.
    const QString role = QStringLiteral("zuva_leser_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    PgConnection admin(*PgTestDatabase::server(), std::chrono::seconds(30));
    // A role name cannot be a bound value; this one is made here of letters and digits only.
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    // Runs however the test ends. DROP OWNED BY in the test database takes away its grants there,
    // after which the role itself can be dropped. Errors are swallowed because a guard must not
    // throw.
    const auto dropRole = qScopeGuard([&] {
        try {
            PgConnection owner(m_server->connection(), std::chrono::seconds(30));
            owner.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        } catch (const std::exception &) {
            // The throwaway cluster goes with its roles at the end of the run.
        }
    });
    {
        PgConnection owner(m_server->connection(), std::chrono::seconds(30));
        // SELECT only, so every write of this login is refused by the server.
        owner.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role));
    }

    // The test database's connection with user= appended logs in as the new role.
    std::unique_ptr<WindowTestStore> reader = makeStore(m_server->connection() + QStringLiteral(" user=") + role);
    // The store must find out for itself that this login may only read.
    QVERIFY(reader->store().userReadOnly());
    QVERIFY(reader->store().userOnServer());
    makeList(*reader);
    QVERIFY(m_list->isReadOnly());
    QVERIFY(m_list->windowTitle().contains(QStringLiteral("(schreibgeschützt)")));
    auto *note = m_list->findChild<QLabel *>(QStringLiteral("Schreibschutz"));
    QVERIFY(note != nullptr);
    QVERIFY2(note->text().contains(QStringLiteral("Diese Anmeldung darf")) && note->text().contains(QStringLiteral("nur lesen")),
             qPrintable(note->text()));
    // Both buttons that create datasets are disabled for a login that may only read.
    for (const QString &name : {QStringLiteral("neuer Datensatz..."), QStringLiteral("Datensatz duplizieren")})
        QVERIFY2(!buttonNamed(m_list.get(), name)->isEnabled(), qPrintable(name));
    // The read-only login sees the one dataset made above.
    QCOMPARE(m_list->model().rowCount(), 1);

    // The editor opens and shows the dataset; what is typed stays in it when the store refuses.
    QVERIFY(m_list->selectDataset(id));
    m_list->openCurrent();
    auto *editor = qobject_cast<EditorWindow *>(m_list->editors().editor(0));
    QVERIFY(editor != nullptr && editor->isVisible());
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
    for (int tab = 0; tab < editor->tabs()->count(); ++tab) {
        editor->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    editor->tabs()->setCurrentIndex(0);
    QLineEdit *input = inputOf(editor, QStringLiteral("gsHebesatz"));
    input->setFocus();
    input->selectAll();
    // 999 is typed but the field is not left; the Berechnen button must take it.
    QTest::keyClicks(input, QStringLiteral("999"));

    // The refusal names the server by the same name the store gives.
    const QString refusal = QStringLiteral("darf auf dem Datenbankserver (%1) Daten nur lesen").arg(reader->user().filePath());
    QTest::mouseClick(buttonNamed(editor, QStringLiteral("Berechnen")), Qt::LeftButton);
    // Calculating is refused with exactly one message, and the input keeps what was typed, shown
    // as "999,00".
    QCOMPARE(m_messages->errors().size(), 1);
    QVERIFY2(m_messages->errors().at(0).contains(refusal), qPrintable(m_messages->errors().at(0)));
    QCOMPARE(input->text(), QStringLiteral("999,00"));

    QTest::mouseClick(buttonNamed(editor, QStringLiteral("Speichern und Schließen")), Qt::LeftButton);
    QCOMPARE(m_messages->errors().size(), 2);
    QVERIFY2(m_messages->errors().at(1).contains(refusal), qPrintable(m_messages->errors().at(1)));
    // Saving is refused too: a second message, the window stays open, and the record keeps 999.
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->record().value(QStringLiteral("gsHebesatz")).toDouble(), 999.0);

    // A grid row is refused the same way and stays as typed.
    ChildTableModel *buildings = editor->bebauung()->model();
    const int rows = buildings->rowCount();
    const int added = buildings->appendNewRow();
    QVERIFY(buildings->setData(buildings->index(added, buildings->columnOf(QStringLiteral("bbTyp"))), QStringLiteral("RHk")));
    // The store throws for the new row, and the grid keeps it, so the row count is one more than
    // before.
    QVERIFY_THROWS_EXCEPTION(ZuvaError, buildings->storePending());
    QCOMPARE(buildings->rowCount(), rows + 1);
    buildings->cancelPending();

    // Nothing reached the store.
    QCOMPARE(m_db->column(id, QStringLiteral("gsHebesatz")).toDouble(), rate);
    QCOMPARE(m_db->childRows(QStringLiteral("Auswertung"), id), ledgerRows);
    QCOMPARE(m_db->childRows(QStringLiteral("Bebauung"), id), 2);

    // The comparison reads the figures as for any login.
    {
        ComparisonWindow comparison(reader->user(), reader->master());
        QVERIFY(comparison.open({id}));
        // The comparison works for the read-only login and has figures for the dataset.
        QVERIFY(comparison.model().figures(0).has_value());
    }

    // "Abbrechen" throws the typed values away and closes the window.
    QTest::mouseClick(buttonNamed(editor, QStringLiteral("Abbrechen")), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    // Cancelling brings no new message; the count stays at the two refusals.
    QCOMPARE(m_messages->errors().size(), 2);
}

} // namespace zuva

QTEST_MAIN(zuva::TestWindowsOnBothStores)
#include "test_windows_on_both_stores.moc"
