// The comparison window driven as a user does, on a copy of the shipped reference data: the
// example dataset calculated once and a copy of it not calculated.

#include "CalculationService.h"
#include "ComparisonModel.h"
#include "ComparisonReader.h"
#include "ComparisonWindow.h"
#include "DataSetModel.h"
#include "DatasetListModel.h"
#include "DatasetListWindow.h"
#include "DecisionFigures.h"
#include "ExampleDataset.h"
#include "FigureSettings.h"
#include "LedgerTotalsReader.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "NumberEdit.h"
#include "NumberFormats.h"
#include "PrintOutput.h"
#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "Typing.h"
#include "WindowTestStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace zuva {

// Each test gets a fresh store from init(), builds its window through makeWindow() where it needs
// one, and cleanup() tears the members down in reverse order, so no state passes from one test to
// the next except the temporary config folder.
class TestComparisonWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; the German number formats set here are why every expected number
    // uses a decimal comma, as in "3,00" and "5,50".
    void initTestCase();
    // Runs before every test: clears remembered choices, installs both datasets and calculates
    // only the first.
    void init();
    // Runs after every test, even a failed one, so the next test never sees the previous window or
    // store.
    void cleanup();

    void showsTheFiguresOfTheCalculatedAndMarksTheOther();
    void bearerAndRateRefreshAtOnceAndAreRemembered();
    // Supplies one row per refused input: the text typed and the exact error message expected for
    // it.
    void refusesABadRateAndKeepsThePreviousOne_data();
    void refusesABadRateAndKeepsThePreviousOne();
    void calculateFillsTheColumnOfTheDatasetNotCalculated();
    void copyAndCsvHoldWhatTheGridShows();
    void printoutPictureAndChartPrintShowTheComparison();
    void listOpensTheComparisonOfTheSelectedDatasets();
    void everyControlHasAnAccessibleName();
    void tabKeyWalksFromTheChoicesToTheGrid();
    void datasetsDeletedMeanwhileAreReportedAndLeftOut();

private:
    // Opens the window on both datasets, calculated first, and waits until it is the active window
    // so key clicks reach it.
    void makeWindow();
    // Looks buttons up by accessible name, not by object name or position.
    QAbstractButton *button(const QString &name) const;
    // Returns the displayed text, not the raw value, so comparisons include the German formatting.
    QString cell(ComparisonModel::Figure figure, int column) const;
    // Computes the expected figures straight from the ledger totals, apart from the window's
    // model, for a given bearer and rate.
    std::optional<DecisionFigures> libraryFigures(qint64 id, const char *wahl, double rate) const;

    // Lives for the whole test run; its path becomes XDG_CONFIG_HOME in initTestCase.
    QTemporaryDir m_config;
    // Destroyed last in cleanup, after the window that works on its user and master databases.
    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ComparisonWindow> m_window;
    // Both IDs are set anew by init() for each test.
    qint64 m_calculated = 0;
    qint64 m_notCalculated = 0;
};

void TestComparisonWindow::initTestCase()
{
    // The remembered choices go to a folder of the test's own, never to the user's settings.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    // Makes QStandardPaths use test locations instead of the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    // Rate text is parsed and shown with these formats, so "2.5" is refused while "5,5" is taken.
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Germany));
}

void TestComparisonWindow::init()
{
    // Clearing the settings makes every test start at the defaults the tests expect: bearer
    // "Gemeinde" and rate 3,00.
    QSettings(QStringLiteral("ZUVA"), QStringLiteral("ZUVA - Lumora")).clear();
    m_db = std::make_unique<WindowTestStore>(QStringLiteral(ZUVA_BIN_DIR "/ZUVA_Master.db"));
    // The same example is installed twice, giving two IDs with the same inputs until the second is
    // changed below.
    m_calculated = ExampleDataset::install(m_db->store(), QStringLiteral(ZUVA_BIN_DIR "/example"));
    m_notCalculated = ExampleDataset::install(m_db->store(), QStringLiteral(ZUVA_BIN_DIR "/example"));
    // This description is what the notice must show for the dataset not calculated, as "ID n:
    // Variante dicht".
    m_db->setColumn(m_notCalculated, QStringLiteral("Beschreibung"), QStringLiteral("Variante dicht"));
    // A denser variant: more multi-storey housing.
    m_db->user().exec(QStringLiteral("UPDATE [Bebauung] SET [bbAnteil] = [bbAnteil] * 2 WHERE [ZUVA] = ? AND [bbTyp] = 'GWB'"),
                      {m_notCalculated});
    // Only the first dataset is calculated; the second keeps zero Auswertung rows, which
    // calculateFillsTheColumnOfTheDatasetNotCalculated checks before clicking.
    SqlMasterData master(m_db->master());
    CalculationService::calculate(m_db->user(), master, m_calculated);
    // Collects the error messages the code under test reports; tests read them through errors()
    // and reset them with clear().
    m_messages = std::make_unique<MessageRecorder>();
}

void TestComparisonWindow::cleanup()
{
    // The window goes first because it holds the store's user and master databases.
    m_window.reset();
    m_messages.reset();
    m_db.reset();
}

void TestComparisonWindow::makeWindow()
{
    m_window = std::make_unique<ComparisonWindow>(m_db->user(), m_db->master());
    // open() returns false only when none of the IDs exist, as the last test shows.
    QVERIFY(m_window->open({m_calculated, m_notCalculated}));
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

QAbstractButton *TestComparisonWindow::button(const QString &name) const
{
    // Returns the first match; a second button with the same accessible name would never be found.
    for (QAbstractButton *candidate : m_window->findChildren<QAbstractButton *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    // qFatal ends the whole test program, not just the current test.
    qFatal("Keine Schaltfläche %s", qPrintable(name));
}

QString TestComparisonWindow::cell(ComparisonModel::Figure figure, int column) const
{
    // Rows are indexed by the Figure value; column 1 is the calculated dataset, 2 the one not
    // calculated and 3 the sum.
    return m_window->findChild<QTableView *>()->model()->index(figure, column).data().toString();
}

std::optional<DecisionFigures> TestComparisonWindow::libraryFigures(qint64 id, const char *wahl, double rate) const
{
    LedgerTotalsReader reader(m_db->user());
    // The figures are built from the ledger totals the calculation stored, so an uncalculated
    // dataset has no useful totals here.
    return kennzahlen(reader.read(id), wahl, rate);
}

void TestComparisonWindow::showsTheFiguresOfTheCalculatedAndMarksTheOther()
{
    makeWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("ZUVA - Lumora: Vergleich"));
    // Gemeinde and 3.0 are the defaults left by clearing the settings in init().
    const std::optional<DecisionFigures> expected = libraryFigures(m_calculated, "Gemeinde", 3.0);
    QVERIFY(expected);
    QCOMPARE(cell(ComparisonModel::Saldo, 1), NumberFormats::formatNumber(expected->saldo, 2));
    QCOMPARE(cell(ComparisonModel::Barwert, 1), NumberFormats::formatNumber(expected->barwert, 2));
    // A dataset that never breaks even shows "nie" instead of a year.
    QCOMPARE(cell(ComparisonModel::Ausgleichsjahr, 1),
             expected->ausgleichsjahr ? QString::number(*expected->ausgleichsjahr) : QStringLiteral("nie"));
    // Every figure row of the uncalculated column shows the same marker text.
    for (int row = 0; row < ComparisonModel::FigureCount; ++row)
        QCOMPARE(cell(static_cast<ComparisonModel::Figure>(row), 2), QStringLiteral("nicht berechnet"));
    // The sum of one calculated dataset is that dataset.
    QCOMPARE(cell(ComparisonModel::Barwert, 3), cell(ComparisonModel::Barwert, 1));

    // The button is offered because at least one opened dataset is not calculated.
    QVERIFY(button(QStringLiteral("Berechnen"))->isVisible());
    // Falls back to the first label if none carries the accessible name "Hinweis".
    auto *notice = m_window->findChild<QLabel *>();
    for (QLabel *label : m_window->findChildren<QLabel *>()) {
        if (label->accessibleName() == QStringLiteral("Hinweis"))
            notice = label;
    }
    QVERIFY2(notice->text().contains(QStringLiteral("ID %1: Variante dicht").arg(m_notCalculated)), qPrintable(notice->text()));

    // One line for the calculated dataset (no line of zeros for the other), and the break-even mark.
    const QList<QAbstractSeries *> series = m_window->chart()->series();
    // Exactly two series: the line of the calculated dataset and the scatter of break-even marks.
    QCOMPARE(series.size(), 2);
    auto *line = qobject_cast<QLineSeries *>(series[0]);
    QVERIFY(line != nullptr);
    QCOMPARE(line->name(), m_window->model().datasets()[0].title());
    QVERIFY(line->name().startsWith(QStringLiteral("ID %1: ").arg(m_calculated)));
    // One chart point per year of the expected figures.
    QCOMPARE(line->count(), int(expected->jahre.size()));
    QCOMPARE(line->at(line->count() - 1).y(), expected->jahre.back().kumuliert);
    auto *marks = qobject_cast<QScatterSeries *>(series[1]);
    QVERIFY(marks != nullptr);
    // The scatter holds one mark when there is a break-even year and none otherwise.
    QCOMPARE(marks->count(), expected->ausgleichsjahr ? 1 : 0);
    QVERIFY(m_window->chart()->title().contains(QStringLiteral("Kostenträger: Gemeinde, Zinssatz: 3,00 % p. a.")));
}

void TestComparisonWindow::bearerAndRateRefreshAtOnceAndAreRemembered()
{
    makeWindow();
    // The first combo box found is the bearer choice.
    auto *bearer = m_window->findChild<QComboBox *>();
    QCOMPARE(bearer->currentText(), QStringLiteral("Gemeinde"));
    bearer->setFocus();
    // One Down key moves from "Gemeinde" to "Gebührenpflichtige"; the grid and chart change
    // without the combo losing focus.
    QTest::keyClick(bearer, Qt::Key_Down);
    QCOMPARE(bearer->currentText(), QStringLiteral("Gebührenpflichtige"));
    const std::optional<DecisionFigures> fees = libraryFigures(m_calculated, "Gebührenpflichtige", 3.0);
    QCOMPARE(cell(ComparisonModel::Saldo, 1), NumberFormats::formatNumber(fees->saldo, 2));
    QVERIFY(m_window->chart()->title().contains(QStringLiteral("Kostenträger: Gebührenpflichtige")));

    auto *rate = m_window->findChild<NumberEdit *>();
    // The Barwert check below runs before leave(), so it shows that figures follow the typing and
    // do not wait for the field to be left.
    typeInto(rate, QStringLiteral("5,5"));
    // Each keystroke that leaves a valid rate shows its figures at once.
    const std::optional<DecisionFigures> atRate = libraryFigures(m_calculated, "Gebührenpflichtige", 5.5);
    QCOMPARE(cell(ComparisonModel::Barwert, 1), NumberFormats::formatNumber(atRate->barwert, 2));
    // Leaving the field commits the rate, which updates the chart title and the stored setting.
    leave(rate);
    QVERIFY(m_messages->errors().isEmpty());
    QVERIFY(m_window->chart()->title().contains(QStringLiteral("Zinssatz: 5,50 % p. a.")));

    // Both choices are written to the settings while the window is still open.
    QCOMPARE(FigureSettings::kostentraegerwahl(), QStringLiteral("Gebührenpflichtige"));
    QCOMPARE(FigureSettings::zinssatz(), 5.5);
    m_window.reset();
    // A new window reads the remembered choices and shows the same figures as before.
    makeWindow();
    QCOMPARE(m_window->findChild<QComboBox *>()->currentText(), QStringLiteral("Gebührenpflichtige"));
    // The remembered 5.5 is shown with two decimals.
    QCOMPARE(m_window->findChild<NumberEdit *>()->text(), QStringLiteral("5,50"));
    QCOMPARE(cell(ComparisonModel::Barwert, 1), NumberFormats::formatNumber(atRate->barwert, 2));
}

void TestComparisonWindow::refusesABadRateAndKeepsThePreviousOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("no number") << QStringLiteral("drei") << NumberEdit::refusalMessage(QStringLiteral("drei"));
    QTest::newRow("empty") << QString() << NumberEdit::refusalMessage(QString());
    // A number outside 0 to 100 gets the range message with the value formatted to two decimals,
    // "150" giving "150,00".
    QTest::newRow("above 100") << QStringLiteral("150")
                               << QStringLiteral("Der Zinssatz muss zwischen 0 und 100 % liegen; „150,00“ ist nicht möglich.");
    QTest::newRow("below 0") << QStringLiteral("-1")
                             << QStringLiteral("Der Zinssatz muss zwischen 0 und 100 % liegen; „-1,00“ ist nicht möglich.");
    // With the German formats the dot is no decimal separator, so "2.5" counts as no number at
    // all.
    QTest::newRow("a dot in Germany") << QStringLiteral("2.5") << NumberEdit::refusalMessage(QStringLiteral("2.5"));
}

void TestComparisonWindow::refusesABadRateAndKeepsThePreviousOne()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    makeWindow();
    const QString barwert = cell(ComparisonModel::Barwert, 1);
    auto *rate = m_window->findChild<NumberEdit *>();
    typeInto(rate, typed);
    leave(rate);
    // Gives queued events a short time to run before the checks.
    QTest::qWait(20);

    // Exactly one message, so a refusal is not reported twice.
    QCOMPARE(m_messages->errors(), QStringList{message});
    // The field goes back to the previous rate, and model, grid and settings all keep 3.0.
    QCOMPARE(rate->text(), QStringLiteral("3,00"));
    QCOMPARE(m_window->model().zinssatz(), 3.0);
    QCOMPARE(cell(ComparisonModel::Barwert, 1), barwert);
    QCOMPARE(FigureSettings::zinssatz(), 3.0);
}

void TestComparisonWindow::calculateFillsTheColumnOfTheDatasetNotCalculated()
{
    makeWindow();
    QCOMPARE(m_db->childRows(QStringLiteral("Auswertung"), m_notCalculated), 0);
    // Calculation runs on the click; the checks right after it need no waiting.
    QTest::mouseClick(button(QStringLiteral("Berechnen")), Qt::LeftButton);
    QVERIFY2(m_messages->errors().isEmpty(), qPrintable(m_messages->errors().join(QLatin1Char('\n'))));
    // After the calculation the window is enabled again and no override cursor is left behind.
    QVERIFY(m_window->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // The calculation wrote more than 100 Auswertung rows for the second dataset.
    QVERIFY(m_db->childRows(QStringLiteral("Auswertung"), m_notCalculated) > 100);
    const std::optional<DecisionFigures> dense = libraryFigures(m_notCalculated, "Gemeinde", 3.0);
    QVERIFY(dense);
    QCOMPARE(cell(ComparisonModel::Saldo, 2), NumberFormats::formatNumber(dense->saldo, 2));
    QCOMPARE(cell(ComparisonModel::Wohneinheiten, 2), NumberFormats::formatNumber(dense->wohneinheiten, 1));
    // Once every opened dataset is calculated the button is hidden.
    QVERIFY(!button(QStringLiteral("Berechnen"))->isVisible());

    // Now the sum is the two areas taken as one, and has a line of its own.
    LedgerTotalsReader reader(m_db->user());
    const LedgerTotals first = reader.read(m_calculated);
    const LedgerTotals second = reader.read(m_notCalculated);
    // The expected sum treats both ledger totals as one area, not as an addition of the two
    // columns.
    const std::optional<DecisionFigures> sum = kennzahlenDerSumme({&first, &second}, "Gemeinde", 3.0);
    QCOMPARE(cell(ComparisonModel::Barwert, 3), NumberFormats::formatNumber(sum->barwert, 2));
    QCOMPARE(cell(ComparisonModel::Ausgleichsjahr, 3),
             sum->ausgleichsjahr ? QString::number(*sum->ausgleichsjahr) : QStringLiteral("nie"));
    QStringList lines;
    for (QAbstractSeries *series : m_window->chart()->series()) {
        // QScatterSeries derives from QLineSeries, so the second test keeps break-even marks out
        // of the count.
        if (qobject_cast<QLineSeries *>(series) && !qobject_cast<QScatterSeries *>(series))
            lines << series->name();
    }
    // Two dataset lines plus the sum line, the sum coming last.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.last(), QStringLiteral("Summe"));
}

void TestComparisonWindow::copyAndCsvHoldWhatTheGridShows()
{
    makeWindow();
    QTest::mouseClick(button(QStringLiteral("Kopieren")), Qt::LeftButton);
    // The copied text uses CRLF between rows and tabs between cells.
    const QStringList copied = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    QCOMPARE(copied.size(), ComparisonModel::FigureCount + 2);
    const QAbstractItemModel *grid = m_window->findChild<QTableView *>()->model();
    QCOMPARE(copied[0].split(QLatin1Char('\t')).at(1), m_window->model().headerData(1, Qt::Horizontal).toString());
    // Row 0 is the header, so the row of a figure is found at 1 plus its Figure value.
    const QStringList saldo = copied[1 + ComparisonModel::Saldo].split(QLatin1Char('\t'));
    QCOMPARE(saldo[0], QStringLiteral("Saldo gesamt"));
    // The copied number, read back with QLocale(), must equal the unrounded raw value the grid
    // keeps, not only its display.
    QCOMPARE(QLocale().toDouble(saldo[1]), grid->index(ComparisonModel::Saldo, 1).data(DataSetModel::RawValueRole).toDouble());
    QCOMPARE(saldo[2], QStringLiteral("nicht berechnet"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("vergleich"));
    // The chooser returns the path without extension; the save adds ".csv", which is why the file
    // opened below has it.
    PrintOutput::FileChooser previous =
        PrintOutput::setFileChooser([&path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    QTest::mouseClick(button(QStringLiteral("CSV speichern...")), Qt::LeftButton);
    // The previous chooser is restored so later tests get the real one.
    PrintOutput::setFileChooser(previous);
    QFile file(path + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList csv = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    for (int row = 0; row < ComparisonModel::FigureCount; ++row) {
        // The CSV uses semicolons, and row + 1 skips its header line.
        const QStringList fields = csv[row + 1].split(QLatin1Char(';'));
        // Each field equals the grid text with the '.' grouping removed, so "1.234,56" is written
        // as "1234,56".
        for (int column = 0; column < grid->columnCount(); ++column)
            QCOMPARE(fields[column], grid->index(row, column).data().toString().remove(QLatin1Char('.')));
    }
}

void TestComparisonWindow::printoutPictureAndChartPrintShowTheComparison()
{
    makeWindow();
    QTemporaryDir folder;
    QStringList written;
    // Makes the printer check report false until it is restored below.
    const PrintOutput::PrinterCheck previousCheck = PrintOutput::setPrinterCheck([] { return false; });
    // Records each suggested file name, placed in the temporary folder, so the three outputs can
    // be checked in order.
    const PrintOutput::FileChooser previousChooser = PrintOutput::setFileChooser(
        [&](QWidget *, const QString &, const QString &suggested, const QString &) {
            written << folder.filePath(QFileInfo(suggested).fileName());
            return written.last();
        });
    // The dialog opened by "Drucken..." is answered by clicking its "PDF-Datei..." button and then
    // closed.
    onNextModal([](QWidget *dialog) {
        for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
            if (candidate->accessibleName() == QStringLiteral("PDF-Datei..."))
                candidate->click();
        }
        dialog->close();
    });
    // The three clicks fill written in this order: PDF printout, PNG picture, chart PDF.
    QTest::mouseClick(button(QStringLiteral("Drucken...")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Bild speichern...")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Grafik drucken...")), Qt::LeftButton);
    PrintOutput::setFileChooser(previousChooser);
    PrintOutput::setPrinterCheck(previousCheck);
    QVERIFY(m_messages->errors().isEmpty());

    QCOMPARE(written.size(), 3);
    // Picture and chart file names contain both IDs joined by an underscore.
    const QString ids = QStringLiteral("%1_%2").arg(m_calculated).arg(m_notCalculated);
    QVERIFY2(written[0].endsWith(QStringLiteral(".pdf")), qPrintable(written[0]));
    QCOMPARE(QFileInfo(written[1]).fileName(), QStringLiteral("ZUVA_Vergleich_%1_Grafik.png").arg(ids));
    QCOMPARE(QFileInfo(written[2]).fileName(), QStringLiteral("ZUVA_Vergleich_%1_Grafik.pdf").arg(ids));

    QProcess pdftotext;
    // Needs pdftotext on the path; "-" makes it write the extracted text to standard output.
    pdftotext.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                    {QStringLiteral("-layout"), written[0], QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("Barwert des Saldos")), qPrintable(printed));
    // The printout shows the same formatted Barwert as the grid.
    QVERIFY(printed.contains(cell(ComparisonModel::Barwert, 1)));
    QVERIFY(printed.contains(QStringLiteral("nicht berechnet")));
    QVERIFY(printed.contains(QStringLiteral("Kostenträger: Gemeinde, Zinssatz: 3,00 % p. a.")));

    const QImage picture(written[1]);
    QVERIFY(!picture.isNull());
    // The saved picture is more than 600 pixels wide.
    QVERIFY(picture.width() > 600);
    QVERIFY(QFileInfo(written[2]).size() > 1000);
}

void TestComparisonWindow::listOpensTheComparisonOfTheSelectedDatasets()
{
    DatasetListWindow list(m_db->user(), m_db->master(), m_db->editorFactory());
    // The opener gives the list as parent, which is why findChild on the list finds the comparison
    // window.
    list.setComparisonOpener([this, &list](const std::vector<qint64> &ids) {
        ComparisonWindow::openWindow(m_db->user(), m_db->master(), ids, &list);
    });
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto *grid = list.findChild<QTableView *>();
    // Column 3 of each dataset's row is used as a click target.
    const QRect first = grid->visualRect(list.model().index(list.model().rowOf(m_calculated), 3));
    const QRect second = grid->visualRect(list.model().index(list.model().rowOf(m_notCalculated), 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    // A plain click and then a Ctrl click select both datasets.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    for (QPushButton *candidate : list.findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == QStringLiteral("Vergleichen..."))
            QTest::mouseClick(candidate, Qt::LeftButton);
    }

    auto *opened = list.findChild<ComparisonWindow *>();
    QVERIFY(opened != nullptr);
    QVERIFY(opened->isVisible());
    // The datasets appear in the order of the rows.
    QCOMPARE(opened->model().datasets().size(), std::size_t(2));
    QCOMPARE(opened->model().datasets()[0].id, m_calculated);
    QCOMPARE(opened->model().datasets()[1].id, m_notCalculated);
    // Closing frees it.
    QPointer<ComparisonWindow> watched(opened);
    opened->close();
    // QTRY_VERIFY keeps polling, since the window is freed only after close() returns.
    QTRY_VERIFY(watched.isNull());

    // Ending the program (closing the list) closes the comparisons too.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    for (QPushButton *candidate : list.findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == QStringLiteral("Vergleichen..."))
            QTest::mouseClick(candidate, Qt::LeftButton);
    }
    QPointer<ComparisonWindow> again(list.findChild<ComparisonWindow *>());
    QVERIFY(!again.isNull() && again->isVisible());
    // Closing the list must succeed and then frees the comparison window opened from it.
    QVERIFY(list.close());
    QTRY_VERIFY(again.isNull());
}

void TestComparisonWindow::everyControlHasAnAccessibleName()
{
    makeWindow();
    QStringList unnamed;
    // Covers every descendant widget, including those inside layouts and the chart view.
    for (QWidget *child : m_window->findChildren<QWidget *>()) {
        const bool isControl = qobject_cast<QAbstractButton *>(child) || qobject_cast<QAbstractItemView *>(child)
                               || qobject_cast<QComboBox *>(child) || qobject_cast<QLineEdit *>(child);
        // Parts of Qt's own widgets (the grid's corner button, the combo's list) are Qt's.
        if (isControl && (qobject_cast<QAbstractItemView *>(child->parentWidget())
                          || qobject_cast<QComboBox *>(child->parentWidget()) || child->parentWidget()->inherits("QComboBoxPrivateContainer")))
            continue;
        // Class name and object name identify each unnamed control in the failure message.
        if (isControl && child->accessibleName().isEmpty())
            unnamed << QString::fromLatin1(child->metaObject()->className()) + QLatin1Char(' ') + child->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QCOMPARE(m_window->findChild<QComboBox *>()->accessibleName(), QStringLiteral("Kostenträger"));
    QCOMPARE(m_window->findChild<NumberEdit *>()->accessibleName(), QStringLiteral("Zinssatz (% p. a.)"));
}

void TestComparisonWindow::tabKeyWalksFromTheChoicesToTheGrid()
{
    makeWindow();
    m_window->findChild<QComboBox *>()->setFocus();
    QStringList walked;
    // Seven Tab presses, starting at the bearer combo box.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->accessibleName();
    }
    // The order runs from the choices through the buttons to the grid and the chart.
    QCOMPARE(walked, (QStringList{QStringLiteral("Zinssatz (% p. a.)"), QStringLiteral("Drucken..."),
                                  QStringLiteral("Kopieren"), QStringLiteral("CSV speichern..."),
                                  QStringLiteral("Berechnen"), QStringLiteral("Kennzahlen"),
                                  QStringLiteral("Grafik: kumulierter Saldo")}));
    QVERIFY(m_messages->errors().isEmpty());
}

void TestComparisonWindow::datasetsDeletedMeanwhileAreReportedAndLeftOut()
{
    // The window is built but never shown; open() alone is tested.
    ComparisonWindow window(m_db->user(), m_db->master());
    // 9999 is not a stored ID; open() still succeeds with the one dataset left.
    QVERIFY(window.open({m_calculated, 9999}));
    QCOMPARE(m_messages->errors(), QStringList{QStringLiteral("Der Datensatz mit der ID 9999 ist nicht mehr vorhanden.")});
    QCOMPARE(window.model().datasets().size(), std::size_t(1));

    m_messages->clear();
    // When no ID remains, open() fails and one message lists all missing IDs in the plural form.
    QVERIFY(!window.open({9998, 9999}));
    QCOMPARE(m_messages->errors(),
             QStringList{QStringLiteral("Die Datensätze mit den IDs 9998, 9999 sind nicht mehr vorhanden.")});
}

} // namespace zuva

// QTEST_MAIN creates the QApplication and runs the private slots in declaration order.
QTEST_MAIN(zuva::TestComparisonWindow)
#include "test_comparison_window.moc"
