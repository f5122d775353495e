// The sensitivity window on the shipped reference data and example dataset, driven as a user does:
// choose the step, the figure, the cost bearer and the rate; copy, save and print; and its button
// in the editor.
#include "DatasetReader.h"
#include "EditorWindow.h"
#include "ExampleDataset.h"
#include "GridPrintDialog.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "NumberFormats.h"
#include "PrintOutput.h"
#include "SensitivityTableModel.h"
#include "SensitivityWindow.h"
#include "SqlMasterData.h"
#include "WindowTestStore.h"

#include <QAbstractItemModelTester>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace zuva {

// QtTest calls initTestCase once, then init, one slot and cleanup for each slot, so each slot gets
// a fresh store, example dataset and shown window.
class TestSensitivityWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void gridListsEveryInputAndChartTheLargestSpans();
    void choicesChangeTheFiguresWithoutANewRun();
    void stepIsTypedInTheUsersLocale();
    void everyControlHasAnAccessibleName();
    void clipboardCsvAndPictureShowWhatTheWindowShows();
    void printUsesTheGridAsShown();
    void editorButtonOpensTheWindowForItsDataset();

private:
    // Buttons are found by accessible name, the first match wins, and nullptr comes back when none
    // matches.
    QPushButton *button(QWidget *window, const QString &name) const;

    // Lives as long as the test object, as the settings folder set in initTestCase points into it.
    QTemporaryDir m_config;
    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<SqlMasterData> m_master;
    std::unique_ptr<SensitivityWindow> m_window;
    qint64 m_id = 0;
    PrintOutput::FileChooser m_previousChooser;
    // The path the installed file chooser returns for any save; empty until a test sets it.
    QString m_chosenFile;
};

void TestSensitivityWindow::initTestCase()
{
    // The rate and cost bearer last chosen come from the settings: a folder of the test's own.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    // German formats: grouping with a dot ("30.000") and the decimal comma typed as "12,5".
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Germany));
    // Every save goes to m_chosenFile without a dialog; the previous chooser is kept in
    // m_previousChooser.
    m_previousChooser = PrintOutput::setFileChooser(
        [this](QWidget *, const QString &, const QString &, const QString &) { return m_chosenFile; });
}

void TestSensitivityWindow::init()
{
    m_db = std::make_unique<WindowTestStore>(QStringLiteral(ZUVA_BIN_DIR "/ZUVA_Master.db"));
    m_messages = std::make_unique<MessageRecorder>();
    m_id = ExampleDataset::install(m_db->store(), QStringLiteral(ZUVA_BIN_DIR "/example"));
    m_master = std::make_unique<SqlMasterData>(m_db->master());
    DatasetHeading heading;
    heading.id = m_id;
    heading.pgName = QStringLiteral("Beispielgemeinde");
    heading.beschreibung = QStringLiteral("Beispiel");
    m_window = std::make_unique<SensitivityWindow>(DatasetReader::load(m_db->user(), m_id), *m_master, heading);
    m_window->show();
    // Tests interact only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSensitivityWindow::cleanup()
{
    // Torn down in reverse order of creation: the window refers to the master data, which wraps
    // the store's master database.
    m_window.reset();
    m_master.reset();
    m_messages.reset();
    m_db.reset();
}

QPushButton *TestSensitivityWindow::button(QWidget *window, const QString &name) const
{
    for (QPushButton *candidate : window->findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    return nullptr;
}

void TestSensitivityWindow::gridListsEveryInputAndChartTheLargestSpans()
{
    SensitivityTableModel *model = m_window->model();
    // Checks the model's consistency now and on each later change, reporting failures through
    // QtTest.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(std::size_t(model->rowCount()), sensitivityInputs().size());
    const SensitivityFigures &figures = model->figures();

    // The gross area, 30 000 m² in the example, varied to 27 000 and 33 000 m².
    int grossRow = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, SensitivityTableModel::Feld).data().toString() == QLatin1String("bgFlBaulandBrutto"))
            grossRow = row;
    }
    QVERIFY(grossRow >= 0);
    QCOMPARE(model->index(grossRow, SensitivityTableModel::Wert).data().toString(), QStringLiteral("30.000"));
    QCOMPARE(model->index(grossRow, SensitivityTableModel::WertNiedrig).data().toString(), QStringLiteral("27.000"));
    QCOMPARE(model->index(grossRow, SensitivityTableModel::WertHoch).data().toString(), QStringLiteral("33.000"));

    // Inputs of 0 come last and say so.
    const int last = model->rowCount() - 1;
    QCOMPARE(model->index(last, SensitivityTableModel::Hinweis).data().toString(), QStringLiteral("Wert 0: keine Spanne"));
    QVERIFY(model->index(last, SensitivityTableModel::Spanne).data().toString().isEmpty());

    // The chart: 15 inputs, the largest span at the top, bars from the base to each figure.
    const auto series = m_window->chart()->series();
    QCOMPARE(series.size(), 1);
    auto *bars = qobject_cast<QHorizontalBarSeries *>(series.front());
    QVERIFY(bars != nullptr);
    QCOMPARE(bars->count(), 2);
    const QBarSet *low = bars->barSets().at(0);
    const QBarSet *high = bars->barSets().at(1);
    // One bar per charted input in each set.
    QCOMPARE(low->count(), SensitivityWindow::ChartInputs);
    const SensitivityRow &largest = figures.zeilen.front();
    // Index ChartInputs - 1, the last category, is the top of a horizontal bar chart and holds the
    // largest span.
    const int top = SensitivityWindow::ChartInputs - 1;
    // Bars are drawn from the base: the low figure minus the base value.
    QCOMPARE(low->at(top), *largest.ergebnisNiedrig - figures.basis);
    QCOMPARE(high->at(top), *largest.ergebnisHoch - figures.basis);
    const auto axes = m_window->chart()->axes(Qt::Vertical);
    QCOMPARE(axes.size(), 1);
    const QStringList categories = qobject_cast<QBarCategoryAxis *>(axes.front())->categories();
    // The chart's top label must be the start of the first grid row's input text.
    QVERIFY(model->index(0, SensitivityTableModel::Eingabe).data().toString().startsWith(categories.back()));
}

void TestSensitivityWindow::choicesChangeTheFiguresWithoutANewRun()
{
    // Controls are found by object name; a renamed widget makes the QVERIFY below fail.
    auto *figure = m_window->findChild<QComboBox *>(QStringLiteral("cbKennzahl"));
    auto *bearer = m_window->findChild<QComboBox *>(QStringLiteral("cbKostentraeger"));
    auto *rate = m_window->findChild<QDoubleSpinBox *>(QStringLiteral("edZinssatz"));
    auto *base = m_window->findChild<QLabel *>(QStringLiteral("lbBasis"));
    QVERIFY(figure && bearer && rate && base);
    QCOMPARE(bearer->currentText(), QStringLiteral("Gemeinde"));
    QCOMPARE(rate->value(), 3.0);
    const SensitivityEntry *firstEntry = &m_window->runs().eingaben.front();

    // Index 0 is Barwert and 1 Saldo; the rate can be set only for Barwert, so a Saldo choice
    // keeps the rate set before it, as the last one keeps 12.5.
    const struct { int figure; const char *bearer; double rate; } choices[] = {
        {1, "Gemeinde", 3.0}, {0, "keine Einschränkung", 0.0}, {0, "Land", 12.5}, {1, "sonstige", 12.5}};
    for (const auto &c : choices) {
        figure->setCurrentIndex(c.figure);
        bearer->setCurrentText(QString::fromUtf8(c.bearer));
        if (rate->isEnabled())
            rate->setValue(c.rate);
        QCOMPARE(rate->isEnabled(), c.figure == 0);
        const QByteArray wahl = QByteArray(c.bearer);
        // The expected base value is computed from the runs already held, not from a new run.
        const double expected = sensitivityFigure(m_window->runs().basis,
                                                  c.figure == 0 ? SensitivityFigure::Barwert : SensitivityFigure::Saldo,
                                                  std::string_view(wahl.constData(), std::size_t(wahl.size())),
                                                  rate->value());
        QCOMPARE(m_window->model()->figures().basis, expected);
        // The label shows the base value with two decimal places in the German format.
        QVERIFY2(base->text().contains(NumberFormats::formatNumber(expected, 2)), qPrintable(base->text()));
        QVERIFY(base->text().contains(QString::fromUtf8(c.bearer)));
    }
    // The same runs throughout.
    QCOMPARE(&m_window->runs().eingaben.front(), firstEntry);
}

void TestSensitivityWindow::stepIsTypedInTheUsersLocale()
{
    auto *step = m_window->findChild<QDoubleSpinBox *>(QStringLiteral("edSchritt"));
    QVERIFY(step);
    step->setFocus();
    step->selectAll();
    // Typed with a decimal comma; Enter commits the step and starts a new run.
    QTest::keyClicks(step, QStringLiteral("12,5"));
    QTest::keyClick(step, Qt::Key_Enter);
    QCOMPARE(m_window->runs().schritt, 12.5);
    for (const SensitivityEntry &entry : m_window->runs().eingaben) {
        if (entry.input.column == QLatin1String("bgFlBaulandBrutto")) {
            // 30000 at 12.5 %: 30000 × 0.875 = 26250 and 30000 × 1.125 = 33750.
            QCOMPARE(entry.niedrig, 26250.0);
            QCOMPARE(entry.hoch, 33750.0);
        }
    }
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("lbBasis"))->text().contains(QStringLiteral("Schritt 12,5 %")));
    QVERIFY(m_messages->errors().isEmpty());
}

void TestSensitivityWindow::everyControlHasAnAccessibleName()
{
    const QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    int controls = 0;
    for (QWidget *widget : widgets) {
        // Buttons, combo boxes, spin boxes, item views and the chart view count as controls.
        const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
                             || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractItemView *>(widget)
                             || qobject_cast<QGraphicsView *>(widget);
        // Hidden widgets, parentless ones and header views are not counted.
        if (!control || !widget->isVisibleTo(m_window.get()) || widget->parent() == nullptr
            || qobject_cast<QHeaderView *>(widget))
            continue;
        ++controls;
        QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
    }
    // At least 11 named controls must have been checked, so the loop cannot pass on an empty
    // window.
    QVERIFY(controls >= 11);
    for (const char *name : {"Drucken / PDF...", "In Zwischenablage", "CSV speichern...", "Bild speichern...", "Schließen"})
        QVERIFY2(button(m_window.get(), QString::fromUtf8(name)), name);
}

void TestSensitivityWindow::clipboardCsvAndPictureShowWhatTheWindowShows()
{
    // The grid as shown, the reference for clipboard and file output.
    const GridSnapshot grid = m_window->snapshot();
    QCOMPARE(std::size_t(grid.rows.size()), sensitivityInputs().size());

    button(m_window.get(), QStringLiteral("In Zwischenablage"))->click();
    // Lines end in CRLF; one header line plus one per row.
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), int(grid.rows.size()) + 1);
    QVERIFY(lines.front().startsWith(QStringLiteral("Eingabe\tFeld\tWert\tWert niedrig\tWert hoch\tErgebnis niedrig")));
    // Numbers in their plain form: the German decimal comma, no grouping.
    const QStringList first = lines.at(1).split(QLatin1Char('\t'));
    QCOMPARE(first.size(), int(SensitivityTableModel::ColumnCount));
    // The first row's span has a comma and no grouping dot.
    QVERIFY(!first.at(SensitivityTableModel::Spanne).contains(QLatin1Char('.')));
    QVERIFY(first.at(SensitivityTableModel::Spanne).contains(QLatin1Char(',')));

    QTemporaryDir out;
    // Saved without an extension; the files are then looked for with .csv and .png added.
    m_chosenFile = out.filePath(QStringLiteral("sensitivitaet"));
    button(m_window.get(), QStringLiteral("CSV speichern..."))->click();
    QFile csv(m_chosenFile + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList csvLines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(csvLines.size(), lines.size());
    QVERIFY(csvLines.at(1).contains(first.at(SensitivityTableModel::Feld)));

    button(m_window.get(), QStringLiteral("Bild speichern..."))->click();
    const QImage picture(m_chosenFile + QStringLiteral(".png"));
    QVERIFY(!picture.isNull());
    // The picture must be at least 560 pixels wide.
    QVERIFY(picture.width() >= 560);
    QVERIFY(m_messages->errors().isEmpty());
}

void TestSensitivityWindow::printUsesTheGridAsShown()
{
    int printedRows = -1;
    QString caption;
    // Runs when the next modal window opens: records the grid it prints, then closes it so click()
    // returns.
    onNextModal([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<GridPrintDialog *>(modal)) {
            printedRows = int(dialog->grid().rows.size());
            caption = dialog->grid().caption;
        }
        modal->close();
    });
    button(m_window.get(), QStringLiteral("Drucken / PDF..."))->click();
    QCOMPARE(printedRows, m_window->model()->rowCount());
    // The figure shown at start is the present value.
    QVERIFY2(caption.contains(QStringLiteral("Barwert")), qPrintable(caption));
}

void TestSensitivityWindow::editorButtonOpensTheWindowForItsDataset()
{
    // Only the editor and the windows it opens are on screen.
    m_window.reset();
    EditorWindow editor(m_db->user(), m_db->master());
    editor.setValID(m_id);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QPushButton *open = button(&editor, QStringLiteral("Sensitivität..."));
    QVERIFY(open);

    // A value typed and not stored: opening the sensitivity neither stores nor loses it.
    QLineEdit *rate = nullptr;
    // The editable field whose accessible description is the column name.
    for (QLineEdit *candidate : editor.findChildren<QLineEdit *>()) {
        if (candidate->accessibleDescription() == QLatin1String("gsHebesatz") && !candidate->isReadOnly())
            rate = candidate;
    }
    QVERIFY(rate);
    rate->setFocus();
    rate->selectAll();
    // Typed but not posted, so only the editor's record holds 600.
    QTest::keyClicks(rate, QStringLiteral("600"));
    // SQLite's total_changes() counts rows changed on this connection; an unchanged count
    // afterwards shows the window stored nothing.
    const qlonglong changesBefore = m_db->user().scalar(QStringLiteral("SELECT total_changes()")).toLongLong();

    int rows = -1;
    double base = 0.0;
    onNextModal([&](QWidget *modal) {
        if (auto *window = qobject_cast<SensitivityWindow *>(modal)) {
            rows = window->model()->rowCount();
            base = window->model()->figures().basis;
        }
        modal->close();
    });
    open->click();
    QCOMPARE(std::size_t(rows), sensitivityInputs().size());
    QVERIFY(base != 0.0);
    QVERIFY(m_messages->errors().isEmpty());
    QCOMPARE(m_db->user().scalar(QStringLiteral("SELECT total_changes()")).toLongLong(), changesBefore);
    QCOMPARE(editor.record().value(QStringLiteral("gsHebesatz")).toDouble(), 600.0);
    // The database keeps the example's 500 while the editor still shows 600.
    QCOMPARE(m_db->column(m_id, QStringLiteral("gsHebesatz")).toDouble(), 500.0);
    // Discards the unstored edit before the editor closes.
    editor.record().cancel();
    editor.close();
}

} // namespace zuva

// Creates the application and runs the slots; the moc include provides the Q_OBJECT code of this
// file.
QTEST_MAIN(zuva::TestSensitivityWindow)
#include "test_sensitivity_window.moc"
