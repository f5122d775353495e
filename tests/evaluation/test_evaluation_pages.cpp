/*
 * Drives the two evaluation tabs and their dialogs in a real window as a user or a screen reader
 * would, and checks the grids, footers, files and messages that result. Each test builds a Host
 * around a fresh fixture database and calls show, which opens the dataset named by the host's
 * heading. Controls are found by object name, accessible name or radio text, and qFatal stops the
 * run when one is missing. Dialogs run modally, so their checks are queued with withNextModal
 * before the opening click; OutputFiles sends every save and print into a temporary folder, and
 * pdftotext reads the PDFs back.
 */
#include "AccessibilityWalk.h"
#include "DataSetModel.h"
#include "EvaluationFixture.h"
#include "EvaluationPages.h"
#include "FinanceChartDialog.h"
#include "FinanceTab.h"
#include "FinanceViews.h"
#include "FooterGrid.h"
#include "GridPrintDialog.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "NumberFormats.h"
#include "PopulationTab.h"
#include "PrintOutput.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtTest>

namespace zuva {

namespace {

// An editor-like window with the two evaluation tabs, showing dataset A of the fixture.
struct Host
{
    // Builds the window without showing it: a tab widget with the finance and population tabs of
    // one EvaluationPages, all parented to the window; a catalogue other than the fixture's
    // changes the choices the tabs offer.
    explicit Host(const ResultTypeCatalogue &catalogue = EvaluationFixture::catalogue())
    {
        // The heading starts as dataset A's; tests may change its id before show, because show
        // reads it through a callback.
        heading = db.headingA();
        auto *tabs = new QTabWidget(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(tabs);
        pages = new EvaluationPages(db.user(), catalogue, &window);
        tabs->addTab(pages->financeTab(), QStringLiteral("Auswertung Finanz"));
        tabs->addTab(pages->populationTab(), QStringLiteral("Auswertung Bevölk."));
        // Room for the three finance grids and their choices; the zoom test compares a grid's
        // height with half of this window.
        window.resize(1100, 720);
    }

    // The callback returns the member as it stands at each call, so a changed id takes effect on
    // the next show or refresh; the wait makes sure the window is exposed before any widget is
    // clicked.
    void show()
    {
        pages->showDataset([this] { return heading; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    FinanceTab *finance() const { return pages->financeTab(); }
    PopulationTab *population() const { return pages->populationTab(); }

    // Declared first, so it exists when the constructor reads the heading and is destroyed last,
    // after the window and the pages it owns.
    EvaluationFixture db;
    DatasetHeading heading;
    QWidget window;
    // Owned by the window as its Qt parent; the pointer is only a handle.
    EvaluationPages *pages = nullptr;
};

// Files and printers for the time of a test: every "save as" answers with the next file of a
// temporary folder, and no printer is installed.
class OutputFiles
{
public:
    // Installs a chooser that records the suggested name and answers with ausgabe1, ausgabe2 and
    // so on, without suffix, and a printer check that reports no printer; the previous hooks are
    // kept for the destructor.
    OutputFiles()
    {
        m_previousChooser = PrintOutput::setFileChooser([this](QWidget *, const QString &, const QString &suggested,
                                                               const QString &) {
            m_suggested << suggested;
            return m_folder.filePath(QStringLiteral("ausgabe%1").arg(++m_count));
        });
        m_previousCheck = PrintOutput::setPrinterCheck([] { return false; });
    }
    // Puts the previous hooks back, so later tests get the program's own chooser and printer check
    // again.
    ~OutputFiles()
    {
        PrintOutput::setFileChooser(m_previousChooser);
        PrintOutput::setPrinterCheck(m_previousCheck);
    }

    // The file the last chooser call named, with the suffix the program added.
    QString last(const QString &suffix) const
    {
        // Uses the current count, so it names the file of the most recent chooser call; a later
        // save in the same test moves it on.
        return m_folder.filePath(QStringLiteral("ausgabe%1%2").arg(m_count).arg(suffix));
    }
    // Every suggested file name in call order; value(0) is the first.
    const QStringList &suggested() const { return m_suggested; }

private:
    QTemporaryDir m_folder;
    int m_count = 0;
    QStringList m_suggested;
    PrintOutput::FileChooser m_previousChooser;
    PrintOutput::PrinterCheck m_previousCheck;
};

// Looks a child up by object name and type; a missing one stops the whole run, as no later check
// could work without it.
template <typename T = QWidget>
T *named(const QObject *root, const QString &objectName)
{
    T *found = root->findChild<T *>(objectName);
    if (found == nullptr)
        qFatal("no %s", qPrintable(objectName));
    return found;
}

// Takes the first button below root whose accessible name matches exactly, so a label with a
// double space, such as "auf  eine Seite", must be written the same way.
QAbstractButton *buttonCalled(const QObject *root, const QString &accessibleName)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == accessibleName)
            return button;
    }
    qFatal("no button %s", qPrintable(accessibleName));
    // Not reached, since qFatal ends the process; it only satisfies the return type.
    return nullptr;
}

// Chooses an entry of a radio group as a user does: by the text shown.
void choose(const QObject *root, const QString &group, const QString &entry)
{
    // click() checks the radio button and emits its clicked and toggled signals, as a mouse click
    // does.
    for (QRadioButton *button : named<QGroupBox>(root, group)->findChildren<QRadioButton *>()) {
        if (button->text() == entry) {
            button->click();
            return;
        }
    }
    qFatal("no entry %s in %s", qPrintable(entry), qPrintable(group));
}

// An empty text means no entry of the group is checked.
QString checkedEntry(const QObject *root, const QString &group)
{
    for (QRadioButton *button : named<QGroupBox>(root, group)->findChildren<QRadioButton *>()) {
        if (button->isChecked())
            return button->text();
    }
    return {};
}

QStringList entries(const QObject *root, const QString &group)
{
    QStringList texts;
    for (QRadioButton *button : named<QGroupBox>(root, group)->findChildren<QRadioButton *>())
        texts << button->text();
    return texts;
}

// One text per model column, empty where the footer shows nothing, so the position of the label
// counts in comparisons.
QStringList footerOf(const FooterGrid *grid)
{
    QStringList texts;
    for (int c = 0; c < grid->view()->model()->columnCount(); ++c)
        texts << grid->footerText(c);
    return texts;
}

// Reads through the view's model, that is the formatted texts the grid shows.
QStringList columnOf(const FooterGrid *grid, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = grid->view()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Acts on the next modal dialog and closes it afterwards, also when a check in `act` failed.
void withNextModal(std::function<void(QWidget *)> act)
{
    // The handler owns the moved action; the dialog is closed only if the action left it open.
    onNextModal([act = std::move(act)](QWidget *modal) {
        act(modal);
        // Closing lets the dialog's event loop return to the click that opened it; without it the
        // test would wait on the open dialog.
        if (modal->isVisible())
            modal->close();
    });
}

QString pdfText(const QString &path)
{
    // -layout keeps columns side by side, and pdftotext ends each page with a form feed, which the
    // tests count as pages.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        qFatal("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 30 seconds; whatever was written by then is returned.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The ways a filter, grouping or area gets checked.
enum class CheckedBy { Mouse, Keyboard, AccessibleToggle, AccessiblePress, Program };

// Checks a radio button the given way, as a user, a screen reader or the program does.
void check(QRadioButton *button, CheckedBy way)
{
    switch (way) {
    case CheckedBy::Mouse:
        // On the round indicator: a button wider than its text takes no click at its far end.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->height() / 2, button->height() / 2));
        break;
    case CheckedBy::Keyboard:
        // Tab focus gives the button keyboard focus as tabbing would; Space then checks the
        // focused radio button.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        break;
    case CheckedBy::AccessibleToggle:
    case CheckedBy::AccessiblePress: {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
        QAccessibleActionInterface *actions = node != nullptr ? node->actionInterface() : nullptr;
        if (actions == nullptr)
            qFatal("%s has no accessible actions", qPrintable(button->text()));
        const QString action = way == CheckedBy::AccessibleToggle ? QAccessibleActionInterface::toggleAction()
                                                                  : QAccessibleActionInterface::pressAction();
        actions->doAction(action);
        // A pressed button clicks a moment later, as a mouse would.
        QTRY_VERIFY(button->isChecked());
        break;
    }
    case CheckedBy::Program:
        // setChecked emits toggled but not clicked, so this way passes only if the tab reacts to
        // the toggle.
        button->setChecked(true);
        break;
    }
}

// Like choose, but returns the button so a test can check it in any of the ways.
QRadioButton *entryOf(const QObject *root, const QString &group, const QString &entry)
{
    for (QRadioButton *button : named<QGroupBox>(root, group)->findChildren<QRadioButton *>()) {
        if (button->text() == entry)
            return button;
    }
    qFatal("no entry %s in %s", qPrintable(entry), qPrintable(group));
    return nullptr;
}

} // namespace

} // namespace zuva

// Registers the enum so it can be a QTest data column; the macro stands outside the namespace with
// the qualified name.
Q_DECLARE_METATYPE(zuva::CheckedBy)

namespace zuva {

// The two evaluation tabs in a window, used as a user does: choosing filters and areas, zooming,
// copying, printing into PDF files, saving CSV files and pictures, opening the chart.
class TestEvaluationPages : public QObject
{
    Q_OBJECT

private slots:
    // German number formats for the program, matching the decimal commas and dot grouping of the
    // expected texts.
    void initTestCase()
    {
        NumberFormats::apply(QLocale(QLocale::German, QLocale::Germany));
    }

    // Checks the state right after show: every catalogue entry plus "keine Einschränkung" as
    // choices, Gemeinde with every type preselected, and no grid zoomed.
    void startsWithTheInitialChoices()
    {
        Host host;
        host.show();
        FinanceTab *tab = host.finance();
        QCOMPARE(entries(tab, QStringLiteral("rgKostentraeger")),
                 (QStringList{"Gemeinde", "Gebührenpflichtige", "Land", "Verein d'Ortschaft", "keine Einschränkung"}));
        QCOMPARE(entries(tab, QStringLiteral("rgKostenTyp")),
                 (QStringList{"öffentliches Gut", "Kanal", "Kinder's Garten", "Finanzausgleich", "keine Einschränkung"}));
        QCOMPARE(entries(tab, QStringLiteral("rgGruppierung")), (QStringList{"Jahr, Typ, Kostenträger", "Jahr, Kostenträger"}));
        QCOMPARE(checkedEntry(tab, QStringLiteral("rgKostentraeger")), QStringLiteral("Gemeinde"));
        QCOMPARE(checkedEntry(tab, QStringLiteral("rgKostenTyp")), QStringLiteral("keine Einschränkung"));
        QCOMPARE(checkedEntry(tab, QStringLiteral("rgGruppierung")), QStringLiteral("Jahr, Typ, Kostenträger"));

        // Only the first cost bearer's rows, of every type.
        QCOMPARE(columnOf(named<FooterGrid>(tab, "GridAusgaben"), 3), QStringList(3, QStringLiteral("Gemeinde")));
        // Footer cells follow the five columns: the label under the cost bearer column, the sum
        // under Ausgabe.
        QCOMPARE(footerOf(named<FooterGrid>(tab, "GridAusgaben")), (QStringList{"", "", "", "Summe:", "1.350,15"}));
        QCOMPARE(footerOf(named<FooterGrid>(tab, "GridEinnahmen")), (QStringList{"", "", "", "Summe:", "825,00"}));
        // The balance footer puts revenue before expenditure, as its columns stand: 825,00 -
        // 1.350,15 = -525,15.
        QCOMPARE(footerOf(named<FooterGrid>(tab, "GridSaldo")),
                 (QStringList{"", "", "Summe:", "825,00", "1.350,15", "-525,15"}));
        QCOMPARE(named<FooterGrid>(tab, "GridSaldo")->footerAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Chart, copy, print, CSV and zoom-out act on a zoomed grid, so they stay disabled until
        // one is zoomed.
        for (const char *action : {"btChartFinanz", "btCopyZoomGrid", "btDruckeZoomGrid", "btCsvZoomGrid", "btZoomOut"})
            QVERIFY2(!named<QAbstractButton>(tab, action)->isEnabled(), action);
        // The population tab starts on the first area.
        QCOMPARE(checkedEntry(host.population(), QStringLiteral("rgGebiet1")), QStringLiteral("Baugebiet Zuzug"));
    }

    // A sum stands under its own column: the footer's cells line up with the grid's.
    void footerCellsStandUnderTheirColumns()
    {
        Host host;
        // The tab is shown only after the window: its grids are laid out while hidden.
        auto *tabs = host.window.findChild<QTabWidget *>();
        tabs->setCurrentIndex(1);
        host.show();
        tabs->setCurrentIndex(0);
        // Processing events lets the tab's layout and the footer positions settle before anything
        // is measured.
        QCoreApplication::processEvents();
        for (const char *name : {"GridAusgaben", "GridEinnahmen", "GridSaldo"}) {
            FooterGrid *grid = named<FooterGrid>(host.finance(), name);
            QTableView *view = grid->view();
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                // Maps the column's left edge from the view's viewport into the grid's
                // coordinates, where footerCellRect is given, so a vertical header or frame
                // shifting the columns would show here.
                const int left = view->viewport()->mapTo(grid, QPoint(view->columnViewportPosition(c), 0)).x();
                QVERIFY2(grid->footerCellRect(c).left() == left, qPrintable(QStringLiteral("%1, Spalte %2").arg(QLatin1String(name)).arg(c)));
                QCOMPARE(grid->footerCellRect(c).width(), view->columnWidth(c));
            }
        }
    }

    // Each choice of the tab against the ledger in the database, summed independently.
    void filtersShowTheLedger_data()
    {
        // Entries are the radio texts; saldoRows is the one count the query below does not
        // compute.
        QTest::addColumn<QString>("kostentraeger");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("gruppierung");
        QTest::addColumn<int>("saldoRows");
        QTest::newRow("Gemeinde") << "Gemeinde" << "keine Einschränkung" << "Jahr, Typ, Kostenträger" << 6;
        QTest::newRow("alles") << "keine Einschränkung" << "keine Einschränkung" << "Jahr, Typ, Kostenträger" << 10;
        QTest::newRow("Apostroph im Kostenträger") << "Verein d'Ortschaft" << "keine Einschränkung" << "Jahr, Kostenträger" << 1;
        QTest::newRow("Apostroph im Typ") << "keine Einschränkung" << "Kinder's Garten" << "Jahr, Typ, Kostenträger" << 2;
        QTest::newRow("Jahr, Kostenträger") << "keine Einschränkung" << "keine Einschränkung" << "Jahr, Kostenträger" << 7;
        // Land has only öffentliches Gut rows, so Kanal leaves every grid empty; the query's sum()
        // then gives NULL, read as 0 rows, while total() gives 0.0.
        QTest::newRow("Land und Kanal") << "Land" << "Kanal" << "Jahr, Typ, Kostenträger" << 0;
    }

    void filtersShowTheLedger()
    {
        QFETCH(QString, kostentraeger);
        QFETCH(QString, typ);
        QFETCH(QString, gruppierung);
        QFETCH(int, saldoRows);
        Host host;
        host.show();
        FinanceTab *tab = host.finance();
        choose(tab, QStringLiteral("rgKostentraeger"), kostentraeger);
        choose(tab, QStringLiteral("rgKostenTyp"), typ);
        choose(tab, QStringLiteral("rgGruppierung"), gruppierung);

        // An independent query over the Auswertung table with the same restrictions, its values
        // bound in the order of the placeholders.
        QString where = QStringLiteral("ZUVA = ?");
        QVariantList values{host.db.datasetA()};
        if (kostentraeger != QStringLiteral("keine Einschränkung")) {
            where += QStringLiteral(" AND Kostenträger = ?");
            values << kostentraeger;
        }
        if (typ != QStringLiteral("keine Einschränkung")) {
            where += QStringLiteral(" AND Typ = ?");
            values << typ;
        }
        // In SQLite a comparison is 0 or 1, so sum(Ausgabe <> 0) counts the non-zero expenditures
        // the grid lists, and total() adds the amounts, giving 0.0 rather than NULL when nothing
        // matches.
        QSqlQuery ledger = host.db.user().prepare(
            QStringLiteral("SELECT sum(Ausgabe <> 0), total(Ausgabe), sum(Einnahme <> 0), total(Einnahme) FROM Auswertung WHERE ")
            + where);
        for (int i = 0; i < values.size(); ++i)
            ledger.bindValue(i, values.at(i));
        SqlDatabase::run(ledger);
        QVERIFY(ledger.next());

        const FooterGrid *ausgaben = named<FooterGrid>(tab, "GridAusgaben");
        const FooterGrid *einnahmen = named<FooterGrid>(tab, "GridEinnahmen");
        const FooterGrid *saldo = named<FooterGrid>(tab, "GridSaldo");
        // Row counts and sums of the grids must equal the query's; the sums compare through the
        // same two-decimal formatting.
        QCOMPARE(ausgaben->view()->model()->rowCount(), ledger.value(0).toInt());
        QCOMPARE(ausgaben->footerText(4), NumberFormats::formatNumber(ledger.value(1).toDouble(), 2));
        QCOMPARE(einnahmen->view()->model()->rowCount(), ledger.value(2).toInt());
        QCOMPARE(einnahmen->footerText(4), NumberFormats::formatNumber(ledger.value(3).toDouble(), 2));
        QCOMPARE(saldo->view()->model()->rowCount(), saldoRows);
        // The balance footer repeats both totals in its own order: revenue in column 3,
        // expenditure in column 4.
        QCOMPARE(saldo->footerText(3), einnahmen->footerText(4));
        QCOMPARE(saldo->footerText(4), ausgaben->footerText(4));
        QCOMPARE(saldo->footerText(5),
                 NumberFormats::formatNumber(ledger.value(3).toDouble() - ledger.value(1).toDouble(), 2));
        if (kostentraeger != QStringLiteral("keine Einschränkung"))
            QCOMPARE(columnOf(ausgaben, 3), QStringList(ausgaben->view()->model()->rowCount(), kostentraeger));
        // Grouped by year and cost bearer, the balance's Typ column stays empty.
        if (gruppierung == QStringLiteral("Jahr, Kostenträger"))
            QCOMPARE(columnOf(saldo, 1), QStringList(saldoRows, QString()));
    }

    void zoomLastsThroughFilterChangesUntilClosing()
    {
        Host host;
        host.show();
        FinanceTab *tab = host.finance();
        FooterGrid *einnahmen = named<FooterGrid>(tab, "GridEinnahmen");
        named<QAbstractButton>(tab, "btZoomEinnahmen")->click();
        QVERIFY(einnahmen->isVisible());
        QVERIFY(!named<FooterGrid>(tab, "GridAusgaben")->isVisible());
        QVERIFY(!named<FooterGrid>(tab, "GridSaldo")->isVisible());
        QVERIFY(!named<QAbstractButton>(tab, "btZoomEinnahmen")->isVisible());
        for (const char *action : {"btChartFinanz", "btCopyZoomGrid", "btDruckeZoomGrid", "btCsvZoomGrid", "btZoomOut"})
            QVERIFY2(named<QAbstractButton>(tab, action)->isEnabled(), action);
        // The zoomed grid fills what the three grids took together.
        QTRY_VERIFY(einnahmen->height() > host.window.height() / 2);

        // A filter change refills the zoomed grid without ending the zoom; Gebührenpflichtige has
        // only the connection fee of 500,50.
        choose(tab, QStringLiteral("rgKostentraeger"), QStringLiteral("Gebührenpflichtige"));
        QVERIFY(einnahmen->isVisible());
        QVERIFY(!named<FooterGrid>(tab, "GridAusgaben")->isVisible());
        QCOMPARE(columnOf(einnahmen, 4), QStringList{"500,50"});

        // Zoom out brings all three grids back and disables itself again.
        named<QAbstractButton>(tab, "btZoomOut")->click();
        for (const char *grid : {"GridAusgaben", "GridEinnahmen", "GridSaldo"})
            QVERIFY2(named<FooterGrid>(tab, grid)->isVisible(), grid);
        QVERIFY(!named<QAbstractButton>(tab, "btZoomOut")->isEnabled());

        // Zoomed when the window closes: the next showing has the three grids in place again,
        // with the user's filter still chosen.
        named<QAbstractButton>(tab, "btZoomSaldo")->click();
        // closeViews empties the models before the window is hidden.
        host.pages->closeViews();
        host.window.hide();
        QCOMPARE(named<FooterGrid>(tab, "GridSaldo")->view()->model()->rowCount(), 0);
        // Dataset B on the next showing; under the kept filter, no expenditures of B show.
        host.heading.id = host.db.datasetB();
        host.show();
        for (const char *grid : {"GridAusgaben", "GridEinnahmen", "GridSaldo"})
            QVERIFY2(named<FooterGrid>(tab, grid)->isVisible(), grid);
        // The chart button needs a zoomed grid, so its disabled state shows the zoom was reset.
        QVERIFY(!named<QAbstractButton>(tab, "btChartFinanz")->isEnabled());
        QCOMPARE(checkedEntry(tab, QStringLiteral("rgKostentraeger")), QStringLiteral("Gebührenpflichtige"));
        QCOMPARE(named<FooterGrid>(tab, "GridAusgaben")->view()->model()->rowCount(), 0);
    }

    void refreshReadsTheLedgerAgain()
    {
        Host host;
        host.show();
        // A new Gemeinde expenditure of 1.000,00 in year 4; the grids keep the old sum until
        // refresh reads the ledger again.
        host.db.addLedgerRow(host.db.datasetA(), 4, QStringLiteral("Kanal"), QStringLiteral("neu berechnet"),
                             QStringLiteral("Gemeinde"), 0, 1000.0);
        QCOMPARE(named<FooterGrid>(host.finance(), "GridAusgaben")->footerText(4), QStringLiteral("1.350,15"));
        host.pages->refresh();
        QCOMPARE(named<FooterGrid>(host.finance(), "GridAusgaben")->footerText(4), QStringLiteral("2.350,15"));
    }

    void copiesTheQueryNotTheDisplay()
    {
        Host host;
        host.show();
        FinanceTab *tab = host.finance();
        choose(tab, QStringLiteral("rgKostenTyp"), QStringLiteral("Kanal"));
        // Copying needs a zoomed grid; zooming Saldo makes the balance the copied view.
        named<QAbstractButton>(tab, "btZoomSaldo")->click();
        named<QAbstractButton>(tab, "btCopyZoomGrid")->click();
        // Field order comes from the query, Ausgaben before Einnahmen, and numbers are plain, 300
        // where the grid shows 300,00.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Jahr\tTyp\tKostenträger\tAusgaben\tEinnahmen\tSaldo\r\n"
                                "1\tKanal\tGemeinde\t300\t0\t-300\r\n"
                                "3\tKanal\tGemeinde\t0\t0\t0\r\n"));
        // After copying, the three grids are shown again.
        QVERIFY(named<FooterGrid>(tab, "GridAusgaben")->isVisible());

        // Housing units copy without digit grouping: 1234,5 where the grid shows 1.234,5.
        named<QAbstractButton>(host.population(), "btCopyWE")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Jahr\tWohneinheiten\r\n1\t13,7\r\n2\t1234,5\r\n"));
        // Copies the residents of the chosen area, here Baugebiet Zuzug with its 40 % share.
        named<QAbstractButton>(host.population(), "SpeedButton4")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Jahr\tKindergartenkinder\tVolksschüler\tBewohner\r\n1\t1,6\t1,6\t4,8\r\n2\t3,2\t3,2\t9,6\r\n"));

        // A dataset without results: the field names only.
        host.heading.id = host.db.datasetC();
        // refresh reads the new id through the heading callback.
        host.pages->refresh();
        named<QAbstractButton>(tab, "btZoomAusgaben")->click();
        named<QAbstractButton>(tab, "btCopyZoomGrid")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Jahr\tTyp\tBezeichnung\tKostenträger\tAusgabe\r\n"));
    }

    void areaChoiceRefillsTheResidents_data()
    {
        QTest::addColumn<QString>("gebiet");
        QTest::addColumn<QStringList>("bewohner");
        QTest::newRow("Baugebiet Zuzug") << "Baugebiet Zuzug" << QStringList{"4,8", "9,6"};
        QTest::newRow("Baugebiet gesamt") << "Baugebiet gesamt" << QStringList{"12,0", "24,0"};
        QTest::newRow("Projekt Zuzug") << "Projekt Zuzug" << QStringList{"7,2", "12,0"};
        QTest::newRow("Projekt gesamt") << "Projekt gesamt" << QStringList{"18,0", "30,0"};
        QTest::newRow("Prognose ÖROK") << "Prognose ÖROK" << QStringList{"960,0", "1.056,0"};
    }

    void areaChoiceRefillsTheResidents()
    {
        QFETCH(QString, gebiet);
        QFETCH(QStringList, bewohner);
        Host host;
        host.show();
        PopulationTab *tab = host.population();
        // Baugebiet Zuzug is preselected, so it needs no click.
        if (gebiet != QStringLiteral("Baugebiet Zuzug"))
            choose(tab, QStringLiteral("rgGebiet1"), gebiet);
        QCOMPARE(columnOf(named<FooterGrid>(tab, "GridBeV1"), 3), bewohner);
        QCOMPARE(columnOf(named<FooterGrid>(tab, "GridWE"), 1), (QStringList{"13,7", "1.234,5"}));
        // The housing grid has no sums, so its footer stays hidden.
        QVERIFY(!named<FooterGrid>(tab, "GridWE")->isFooterVisible());
        // The choice stays for the next dataset.
        host.pages->closeViews();
        // A fresh heading of A with B's id, so only the id differs from the first showing.
        host.heading = host.db.headingA();
        host.heading.id = host.db.datasetB();
        host.show();
        QCOMPARE(checkedEntry(tab, QStringLiteral("rgGebiet1")), gebiet);
    }

    void chartShowsOneSeriesPerCostBearerOrType()
    {
        Host host;
        host.show();
        MessageRecorder messages;
        OutputFiles files;
        // The chart works only from a zoomed grid; zooming Ausgaben makes the bars expenditures.
        named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
        bool inspected = false;
        // The dialog runs modally, so its checks are queued before the click that opens it.
        withNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<FinanceChartDialog *>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Grafik: Auswertung Finanz"));
            QChart *chart = dialog->chart();
            QVERIFY(chart->title().contains(QStringLiteral("ZUVA: Auswertung Finanz")));
            QVERIFY(chart->title().contains(QStringLiteral("Sonnleiten: Nordhang")));
            auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0));
            QVERIFY(bars != nullptr);
            QStringList names;
            for (QBarSet *set : bars->barSets()) {
                names << set->label();
                for (int i = 0; i < set->count(); ++i)
                    QVERIFY2(set->at(i) <= 0.0, "expenditures are drawn below the zero line");
            }
            QCOMPARE(names, EvaluationFixture::catalogue().costBearers);
            // Gemeinde's year 1 bar: -(1.000,10 + 300,00).
            QCOMPARE(bars->barSets().at(0)->at(0), -1300.10);
            auto *years = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
            QVERIFY(years != nullptr);
            QCOMPARE(years->categories(), (QStringList{"1", "2", "3"}));
            QCOMPARE(years->titleText(), QStringLiteral("Prognosejahr"));
            QCOMPARE(chart->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Betrag"));

            // Changing the grouping rebuilds the series, so the bar series is looked up again.
            choose(dialog, QStringLiteral("rgGruppierung"), QStringLiteral("Typ"));
            bars = qobject_cast<QBarSeries *>(chart->series().value(0));
            names.clear();
            for (QBarSet *set : bars->barSets())
                names << set->label();
            QCOMPARE(names, EvaluationFixture::catalogue().types);

            // With OutputFiles' chooser, saving writes a PNG under the next temporary name.
            buttonCalled(dialog, QStringLiteral("Bild speichern..."))->click();
            QImage picture(files.last(QStringLiteral(".png")));
            QVERIFY(!picture.isNull());
            QVERIFY(picture.width() >= 640);
            // No printer is reported, so printing also goes through the chooser into a PDF, whose
            // text must hold the axis title.
            buttonCalled(dialog, QStringLiteral("Drucken..."))->click();
            const QString chartText = pdfText(files.last(QStringLiteral(".pdf")));

            QVERIFY2(chartText.contains(QStringLiteral("Prognosejahr")), qPrintable(chartText));
            inspected = true;
            buttonCalled(dialog, QStringLiteral("Schließen"))->click();
        });
        named<QAbstractButton>(host.finance(), "btChartFinanz")->click();
        // Set only if the dialog came up and every check before it passed.
        QVERIFY(inspected);
        QVERIFY(messages.errors().isEmpty());
        // After the dialog the tab shows the three grids again.
        QVERIFY(named<FooterGrid>(host.finance(), "GridSaldo")->isVisible());
    }

    void chartRefusesMoreThanEightSeries()
    {
        ResultTypeCatalogue catalogue = EvaluationFixture::catalogue();
        // Five more cost bearers give nine, one more than the chart draws.
        for (int i = 1; i <= 5; ++i)
            catalogue.costBearers << QStringLiteral("Träger %1").arg(i);
        Host host(catalogue);
        host.show();
        MessageRecorder messages;
        named<QAbstractButton>(host.finance(), "btZoomSaldo")->click();
        int shownSets = -1;
        bool stillOpen = false;
        withNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<FinanceChartDialog *>(modal);
            QVERIFY(dialog != nullptr);
            shownSets = static_cast<int>(qobject_cast<QBarSeries *>(dialog->chart()->series().value(0))->count());
            stillOpen = dialog->isVisible();
            // reject closes the dialog, which stayed open after the error message.
            dialog->reject();
        });
        named<QAbstractButton>(host.finance(), "btChartFinanz")->click();
        // The error is reported once, while the chart still shows the first eight series.
        QCOMPARE(messages.errors(), QStringList{"Zu viele Kostenträger definiert!"});
        QCOMPARE(shownSets, 8);
        QVERIFY(stillOpen);
        // The three grids are back after the dialog, error or not.
        QVERIFY(named<FooterGrid>(host.finance(), "GridAusgaben")->isVisible());
    }

    void printsIntoAPdfFile()
    {
        Host host;
        host.show();
        MessageRecorder messages;
        OutputFiles files;
        named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
        bool printed = false;
        withNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<GridPrintDialog *>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("drucke Auswahl"));
            // Default header and footer texts, written with page placeholders.
            QCOMPARE(inputCalled(dialog, QStringLiteral("Kopfzeile links"))->text(), QStringLiteral("&[Date]"));
            QCOMPARE(inputCalled(dialog, QStringLiteral("Kopfzeile Mitte"))->text(), QString());
            QCOMPARE(inputCalled(dialog, QStringLiteral("Kopfzeile rechts"))->text(), QStringLiteral("Seite: &[Page]"));
            QCOMPARE(inputCalled(dialog, QStringLiteral("Fußzeile links"))->text(), QStringLiteral("ZUVA"));
            // The one-page option starts unchecked.
            QVERIFY(!qobject_cast<QCheckBox *>(buttonCalled(dialog, QStringLiteral("auf  eine Seite")))->isChecked());
            // Typed into the right footer, which starts empty; both placeholders are expanded in
            // the printout.
            QTest::keyClicks(inputCalled(dialog, QStringLiteral("Fußzeile rechts")), QStringLiteral("Blatt &[Page] von &[Pages]"));
            buttonCalled(dialog, QStringLiteral("Druck"))->click();
            printed = true;
            buttonCalled(dialog, QStringLiteral("Schließen"))->click();
        });
        named<QAbstractButton>(host.finance(), "btDruckeZoomGrid")->click();
        QVERIFY(printed);
        QVERIFY2(messages.errors().isEmpty(), qPrintable(messages.errors().join(QLatin1Char('\n'))));
        // The suggested name carries the dataset id and the view.
        QVERIFY(files.suggested().value(0).endsWith(QStringLiteral("ZUVA_%1_Ausgaben.pdf").arg(host.db.datasetA())));

        const QString text = pdfText(files.last(QStringLiteral(".pdf")));
        // &[Date] expands to today's short date in the current locale.
        const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        const QStringList expected = {today, QStringLiteral("Seite: 1"), QString::number(host.db.datasetA()),
                                      QStringLiteral("40301 Sonnleiten"), QStringLiteral("Nordhang"), QStringLiteral("ZUVA"),
                                      QStringLiteral("Blatt 1 von 1"), QStringLiteral("Bezeichnung"),
                                      QStringLiteral("Kostenträger"), QStringLiteral("Straße Errichtung"),
                                      QStringLiteral("1.000,10"), QStringLiteral("Summe:"), QStringLiteral("1.350,15")};
        for (const QString &piece : expected)
            QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" fehlt in:\n") + text));
        // pdftotext ends each page with a form feed, so one means a single page.
        QCOMPARE(text.count(QLatin1Char('\f')), 1);
        QVERIFY(named<FooterGrid>(host.finance(), "GridSaldo")->isVisible());

        // The same dialog for the next print of the window, with the user's texts.
        GridPrintDialog *dialog = host.pages->printDialog();
        QVERIFY(dialog != nullptr);
        bool kept = false;
        withNextModal([&](QWidget *modal) {
            kept = modal == dialog
                   && inputCalled(modal, QStringLiteral("Fußzeile rechts"))->text() == QStringLiteral("Blatt &[Page] von &[Pages]");
            buttonCalled(modal, QStringLiteral("Schließen"))->click();
        });
        // A print button of the population tab reopens the same dialog object, still holding the
        // typed footer.
        named<QAbstractButton>(host.population(), "BitBtn7")->click();
        QVERIFY(kept);
    }

    void chosenFontsReachThePrintout()
    {
        Host host;
        host.show();
        OutputFiles files;
        PrintSettings settings;
        withNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<GridPrintDialog *>(modal);
            QVERIFY(dialog != nullptr);
            // The font dialog opens modally from within the print dialog, so its handler is queued
            // inside the outer one.
            withNextModal([](QWidget *fonts) {
                auto *fontDialog = qobject_cast<QFontDialog *>(fonts);
                QVERIFY(fontDialog != nullptr);
                fontDialog->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 14));
                fontDialog->accept();
            });
            named<QAbstractButton>(dialog, "btKFont")->click();
            // Taken after the header font was chosen and before printing.
            settings = dialog->printSettings();
            buttonCalled(dialog, QStringLiteral("Druck"))->click();
            buttonCalled(dialog, QStringLiteral("Schließen"))->click();
        });
        named<QAbstractButton>(host.population(), "btDruckWE")->click();
        QCOMPARE(settings.headerFont.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(settings.headerFont.pointSize(), 14);
        // The footer font stays at 8 points.
        QCOMPARE(settings.footerFont.pointSize(), 8);
        QProcess fonts;
        // pdffonts lists the fonts embedded in the PDF, where the family is written without its
        // space.
        fonts.start(QStandardPaths::findExecutable(QStringLiteral("pdffonts")), {files.last(QStringLiteral(".pdf"))});
        QVERIFY(fonts.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(fonts.readAllStandardOutput()).contains(QStringLiteral("DejaVuSerif")));
        // The residents' printout carries the same heading as the finance grids.
        const QString text = pdfText(files.last(QStringLiteral(".pdf")));
        QVERIFY(text.contains(QStringLiteral("40301 Sonnleiten")));
        QVERIFY(text.contains(QStringLiteral("1.234,5")));
    }

    void longGridsGoOverSeveralPages()
    {
        Host host;
        // 150 expenditures of 10,00, summing 1.500,00, are too many rows for one page.
        host.heading.id = host.db.addExpenditures(std::vector<double>(150, 10.0));
        host.show();
        MessageRecorder messages;
        OutputFiles files;
        named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
        withNextModal([&](QWidget *modal) {
            buttonCalled(modal, QStringLiteral("Druck"))->click();
            buttonCalled(modal, QStringLiteral("Schließen"))->click();
        });
        named<QAbstractButton>(host.finance(), "btDruckeZoomGrid")->click();
        const QString text = pdfText(files.last(QStringLiteral(".pdf")));
        const int pages = static_cast<int>(text.count(QLatin1Char('\f')));
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int page = 1; page <= pages; ++page)
            QVERIFY(text.contains(QStringLiteral("Seite: %1").arg(page)));
        // The heading once, the column titles on every page, the sums after the last row.
        QCOMPARE(text.count(QStringLiteral("Nordhang")), 1);
        QCOMPARE(text.count(QStringLiteral("Kostenträger")), pages);
        QCOMPARE(text.count(QStringLiteral("Summe:")), 1);
        // Sections split at form feeds; as the text ends with one, index pages - 1 is the last
        // page.
        QVERIFY(text.section(QLatin1Char('\f'), pages - 1, pages - 1).contains(QStringLiteral("1.500,00")));
        QVERIFY(messages.errors().isEmpty());
    }

    void onePageNarrowsWideColumns_data()
    {
        QTest::addColumn<bool>("onePage");
        QTest::addColumn<int>("pages");
        // A label column of 2 400 pixels: without the option it takes a page of its own, between
        // the columns before and after it.
        QTest::newRow("ohne") << false << 3;
        QTest::newRow("auf eine Seite") << true << 1;
    }

    void onePageNarrowsWideColumns()
    {
        QFETCH(bool, onePage);
        QFETCH(int, pages);
        Host host;
        host.show();
        OutputFiles files;
        // Widened before zooming; the printout takes the grid's column widths.
        named<FooterGrid>(host.finance(), "GridAusgaben")->view()->setColumnWidth(2, 2400);
        named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
        withNextModal([&](QWidget *modal) {
            if (onePage)
                buttonCalled(modal, QStringLiteral("auf  eine Seite"))->click();
            // PDF-Datei... writes the printout to a file through the chooser.
            buttonCalled(modal, QStringLiteral("PDF-Datei..."))->click();
            buttonCalled(modal, QStringLiteral("Schließen"))->click();
        });
        named<QAbstractButton>(host.finance(), "btDruckeZoomGrid")->click();
        const QString text = pdfText(files.last(QStringLiteral(".pdf")));
        QCOMPARE(static_cast<int>(text.count(QLatin1Char('\f'))), pages);
        QVERIFY(text.contains(QStringLiteral("1.350,15")));
    }

    // The preview is a second modal opened from the print dialog; the two rows of housing units
    // fit on one page.
    void previewShowsThePages()
    {
        Host host;
        host.show();
        int previewPages = 0;
        withNextModal([&](QWidget *modal) {
            withNextModal([&](QWidget *preview) {
                if (auto *widget = preview->findChild<QPrintPreviewWidget *>())
                    previewPages = widget->pageCount();
                preview->close();
            });
            buttonCalled(modal, QStringLiteral("Vorschau"))->click();
            buttonCalled(modal, QStringLiteral("Schließen"))->click();
        });
        named<QAbstractButton>(host.population(), "btDruckWE")->click();
        QCOMPARE(previewPages, 1);
    }

    void savesCsvFiles()
    {
        Host host;
        host.show();
        MessageRecorder messages;
        OutputFiles files;
        named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
        named<QAbstractButton>(host.finance(), "btCsvZoomGrid")->click();
        QVERIFY(files.suggested().value(0).endsWith(QStringLiteral("ZUVA_%1_Ausgaben.csv").arg(host.db.datasetA())));
        QFile file(files.last(QStringLiteral(".csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file follows the grid: its rows and two-decimal amounts, the footer as a last row,
        // semicolons, CR LF and a UTF-8 byte order mark, but no digit grouping.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                            "Jahr;Typ;Bezeichnung;Kostenträger;Ausgabe\r\n"
                                            "1;Kanal;Kanal Errichtung;Gemeinde;300,00\r\n"
                                            "1;öffentliches Gut;Straße Errichtung;Gemeinde;1000,10\r\n"
                                            "2;öffentliches Gut;Straße Erhaltung;Gemeinde;50,05\r\n"
                                            ";;;Summe:;1350,15\r\n"));
        file.close();
        // Saving ends the zoom.
        QVERIFY(named<FooterGrid>(host.finance(), "GridSaldo")->isVisible());

        // The residents' CSV needs no zoom and keeps one decimal.
        named<QAbstractButton>(host.population(), "btCsvBewohner")->click();
        QFile residents(files.last(QStringLiteral(".csv")));
        QVERIFY(residents.open(QIODevice::ReadOnly));
        QCOMPARE(residents.readAll(), QByteArray("\xEF\xBB\xBF"
                                                 "Jahr;Kindergartenkinder;Volksschüler;Bewohner\r\n"
                                                 "1;1,6;1,6;4,8\r\n"
                                                 "2;3,2;3,2;9,6\r\n"));
        QVERIFY(messages.errors().isEmpty());
    }

    void databaseErrorsAreReported()
    {
        Host host;
        MessageRecorder messages;
        // Dropping the view before show breaks only the municipality's forecast; the first area
        // does not read it, so showing reports nothing.
        host.db.user().exec(QStringLiteral("DROP VIEW Bewohner_gBvB"));
        host.show();
        QVERIFY(messages.errors().isEmpty());
        // Choosing the forecast reports one error naming the missing view and leaves the residents
        // grid empty.
        choose(host.population(), QStringLiteral("rgGebiet1"), QStringLiteral("Prognose ÖROK"));
        QCOMPARE(messages.errors().size(), 1);
        QVERIFY(messages.errors().first().contains(QStringLiteral("Bewohner_gBvB")));
        QCOMPARE(named<FooterGrid>(host.population(), "GridBeV1")->view()->model()->rowCount(), 0);
        // The other views go on working.
        choose(host.finance(), QStringLiteral("rgKostentraeger"), QStringLiteral("Land"));
        QCOMPARE(named<FooterGrid>(host.finance(), "GridAusgaben")->footerText(4), QStringLiteral("200,20"));
    }

    // Five ways times four groups give twenty rows, each naming the grid and column that must show
    // the choice.
    void everyChoiceCountsHoweverItIsChecked_data()
    {
        QTest::addColumn<CheckedBy>("way");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("shown");
        const struct
        {
            const char *name;
            CheckedBy way;
        } ways[] = {{"Maus", CheckedBy::Mouse},
                    {"Tastatur", CheckedBy::Keyboard},
                    {"Bedienhilfe umschalten", CheckedBy::AccessibleToggle},
                    {"Bedienhilfe drücken", CheckedBy::AccessiblePress},
                    {"Programm", CheckedBy::Program}};
        for (const auto &way : ways) {
            QTest::addRow("%s: Kostenträger", way.name)
                << way.way << "rgKostentraeger" << "Land" << "GridAusgaben" << 4 << QStringList{"200,20"};
            QTest::addRow("%s: Typ", way.name)
                << way.way << "rgKostenTyp" << "Kanal" << "GridAusgaben" << 4 << QStringList{"300,00"};
            // Under the preselected Gemeinde, grouping by year and cost bearer leaves one balance
            // row per year.
            QTest::addRow("%s: Gruppierung", way.name)
                << way.way << "rgGruppierung" << "Jahr, Kostenträger" << "GridSaldo" << 0
                << QStringList{"1", "2", "3"};
            QTest::addRow("%s: Gebiet", way.name)
                << way.way << "rgGebiet1" << "Prognose ÖROK" << "GridBeV1" << 3 << QStringList{"960,0", "1.056,0"};
        }
    }

    // A screen reader's action, the keyboard and the program check a choice without a mouse
    // click; the grids follow all the same, and read the ledger once per choice.
    void everyChoiceCountsHoweverItIsChecked()
    {
        QFETCH(CheckedBy, way);
        QFETCH(QString, group);
        QFETCH(QString, entry);
        QFETCH(QString, grid);
        QFETCH(int, column);
        QFETCH(QStringList, shown);
        Host host;
        host.show();
        const bool population = group == QStringLiteral("rgGebiet1");
        QWidget *tab = population ? static_cast<QWidget *>(host.population()) : host.finance();
        // refreshed counts readings of the finance ledger; an area choice must cause none.
        QSignalSpy reads(&host.pages->financeViews(), &FinanceViews::refreshed);
        QSignalSpy changes(tab, population ? SIGNAL(gebietChanged()) : SIGNAL(filterChanged()));
        // The tab must be current, so mouse and keyboard reach the button.
        host.window.findChild<QTabWidget *>()->setCurrentWidget(tab);

        check(entryOf(tab, group, entry), way);
        QCOMPARE(checkedEntry(tab, group), entry);
        QCOMPARE(columnOf(named<FooterGrid>(tab, grid), column), shown);
        QCOMPARE(changes.size(), 1);
        // Opening the views empties them first and fills them then: two signals per reading.
        QCOMPARE(reads.size(), population ? 0 : 2);
        // Checking the chosen entry again changes nothing and reads nothing.
        check(entryOf(tab, group, entry), CheckedBy::Program);
        QCOMPARE(changes.size(), 1);
    }

    void chartGroupingFollowsAScreenReader()
    {
        Host host;
        host.show();
        named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
        QStringList labels;
        withNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<FinanceChartDialog *>(modal);
            QVERIFY(dialog != nullptr);
            // The dialog's grouping follows an accessible toggle too, and the series are rebuilt
            // by type.
            check(entryOf(dialog, QStringLiteral("rgGruppierung"), QStringLiteral("Typ")), CheckedBy::AccessibleToggle);
            QCOMPARE(dialog->grouping(), ChartGrouping::Typ);
            if (auto *bars = qobject_cast<QBarSeries *>(dialog->chart()->series().value(0))) {
                for (QBarSet *set : bars->barSets())
                    labels << set->label();
            }
        });
        named<QAbstractButton>(host.finance(), "btChartFinanz")->click();
        QCOMPARE(labels, EvaluationFixture::catalogue().types);
    }

    // The tabs, the chart and the print dialog as a screen reader walks them: every control
    // named, no two alike, and the footer sums read with their column.
    void screenReaderTellsEveryControlApart()
    {
        Host host;
        host.show();
        auto *tabs = host.window.findChild<QTabWidget *>();
        QStringList faults;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const AccessibilityWalk walk(&host.window);
            faults += walk.namingFaults();
            QVERIFY(!walk.elements().empty());
        }
        tabs->setCurrentIndex(0);
        QStringList sums;
        const AccessibilityWalk finance(&host.window);
        // Only sums whose footer cell is visible count; the order is that of the grids, the
        // balance's revenue before its expenditure.
        for (const AccessibleElement &sum : finance.footerSums()) {
            if (sum.visible)
                sums << sum.name;
        }
        QCOMPARE(sums, (QStringList{"Summe Ausgabe: 1.350,15", "Summe Einnahme: 825,00", "Summe Einnahmen: 825,00",
                                    "Summe Ausgaben: 1.350,15", "Summe Saldo: -525,15"}));

        for (const char *dialog : {"btChartFinanz", "btDruckeZoomGrid"}) {
            bool walked = false;
            // Each dialog needs a zoomed grid, and closing one ends the zoom, so the zoom is
            // repeated for each.
            named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
            withNextModal([&](QWidget *modal) {
                const AccessibilityWalk walk(modal);
                faults += walk.namingFaults();
                walked = !walk.elements().empty();
            });
            named<QAbstractButton>(host.finance(), dialog)->click();
            QVERIFY2(walked, dialog);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void everyControlHasAnAccessibleName()
    {
        Host host;
        host.show();
        QStringList unnamed = unnamedControls(&host.window);
        named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
        withNextModal([&](QWidget *modal) {
            unnamed += unnamedControls(modal);
            modal->close();
        });
        // The print dialog first, then the chart; each needs a fresh zoom.
        named<QAbstractButton>(host.finance(), "btDruckeZoomGrid")->click();
        named<QAbstractButton>(host.finance(), "btZoomAusgaben")->click();
        withNextModal([&](QWidget *modal) {
            unnamed += unnamedControls(modal);
            modal->close();
        });
        named<QAbstractButton>(host.finance(), "btChartFinanz")->click();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

private:
    // Takes the first line edit below root with that accessible name; a missing one stops the run.
    static QLineEdit *inputCalled(const QObject *root, const QString &accessibleName)
    {
        for (QLineEdit *input : root->findChildren<QLineEdit *>()) {
            if (input->accessibleName() == accessibleName)
                return input;
        }
        qFatal("no input %s", qPrintable(accessibleName));
        return nullptr;
    }

    // Buttons, inputs, grids and groups without an accessible name; the tab bar's own scroll
    // buttons and the grids' corner buttons belong to Qt.
    static QStringList unnamedControls(const QWidget *root)
    {
        QStringList unnamed;
        const QList<QWidget *> widgets = root->findChildren<QWidget *>();
        for (const QWidget *widget : widgets) {
            const bool control = qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
                                 || qobject_cast<const QTableView *>(widget) || qobject_cast<const QGroupBox *>(widget);
            if (!control || qobject_cast<const QTabBar *>(widget->parentWidget())
                || QByteArray(widget->metaObject()->className()) == "QTableCornerButton")
                continue;
            // Class and object name are reported, so the control without a name can be found in
            // the code.
            if (widget->accessibleName().isEmpty())
                unnamed << QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                       widget->objectName());
        }
        return unnamed;
    }
};

} // namespace zuva

// A full application object, as these tests build and show widgets.
QTEST_MAIN(zuva::TestEvaluationPages)
#include "test_evaluation_pages.moc"
