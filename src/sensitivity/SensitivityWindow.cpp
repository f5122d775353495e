/*
 * Shows a dialog for one dataset: it runs sensitivityRuns() when opened and whenever the step
 * changes, and keeps the resulting ledgers in m_runs. Figure, cost bearer and rate only recompute
 * the figures from those ledgers through showFigures(). showFigures() hands the figures to the
 * table model, updates the base line and redraws the tornado chart from the model's sorted rows.
 * Print, clipboard and CSV all go through snapshot() of the model; the picture is taken from the
 * chart view.
 */
#include "SensitivityWindow.h"

#include "CaptionButton.h"
#include "ChartOutput.h"
#include "ClipboardText.h"
#include "CsvExport.h"
#include "DecisionFigures.h"
#include "FigureSettings.h"
#include "GridPrintDialog.h"
#include "Kostentraegerwahl.h"
#include "NamedComboBox.h"
#include "NumberFormats.h"
#include "PrintOutput.h"
#include "SensitivityTableModel.h"
#include "UserMessages.h"
#include "ZuvaError.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zuva {

namespace {

// A saved picture has twice the pixels of the screen, sharp enough for a report.

// A caption as a chart's row label: without its closing ':'.
QString label(const QString &caption)
{
    // Trimming first lets a caption with spaces after its colon lose the colon too: "Wasserleitung
    // (Lfm): " becomes "Wasserleitung (Lfm)".
    QString text = caption.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

QLabel *captionFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *caption = new QLabel(text, parent);
    // With the buddy set, the caption's & mnemonic moves focus to the control.
    caption->setBuddy(buddy);
    return caption;
}

} // namespace

// The dataset is kept as the window's own member, and every step change recalculates from it.
SensitivityWindow::SensitivityWindow(DatasetInput dataset, MasterData &master, DatasetHeading heading, QWidget *parent)
    : QDialog(parent), m_dataset(std::move(dataset)), m_master(master), m_heading(std::move(heading))
{
    setWindowTitle(QStringLiteral("Sensitivität"));
    setAccessibleName(QStringLiteral("Sensitivität"));

    m_step = new QDoubleSpinBox(this);
    m_step->setObjectName(QStringLiteral("edSchritt"));
    m_step->setAccessibleName(QStringLiteral("Schritt (%)"));
    m_step->setDecimals(1);
    // The range and the single decimal keep every step the box allows within what
    // istGueltigerSchritt accepts: above 0 and at most 100.
    m_step->setRange(0.1, 100.0);
    m_step->setValue(StandardSchritt);
    // The engine runs again only when the step is complete, not for every digit typed.
    m_step->setKeyboardTracking(false);

    nameComboBoxesByCaption();
    m_figure = new QComboBox(this);
    m_figure->setObjectName(QStringLiteral("cbKennzahl"));
    m_figure->setAccessibleName(QStringLiteral("Kennzahl"));
    m_figure->addItems({QStringLiteral("Barwert"), QStringLiteral("Saldo")});

    m_bearer = new QComboBox(this);
    m_bearer->setObjectName(QStringLiteral("cbKostentraeger"));
    m_bearer->setAccessibleName(QStringLiteral("Kostenträger"));
    for (const std::string_view wahl : Kostentraegerwahlen)
        m_bearer->addItem(QString::fromUtf8(wahl.data(), static_cast<qsizetype>(wahl.size())));
    // Preselects the saved cost bearer; for a non-editable box, setCurrentText leaves the first
    // entry selected when the saved text is not among the choices.
    m_bearer->setCurrentText(FigureSettings::kostentraegerwahl());

    m_rate = new QDoubleSpinBox(this);
    m_rate->setObjectName(QStringLiteral("edZinssatz"));
    m_rate->setAccessibleName(QStringLiteral("Zinssatz (%)"));
    m_rate->setDecimals(2);
    m_rate->setRange(KleinsterZinssatz, GroessterZinssatz);
    m_rate->setValue(FigureSettings::zinssatz());
    // As with the step: figures are rebuilt once the rate is complete, not for each digit.
    m_rate->setKeyboardTracking(false);

    m_base = new QLabel(this);
    m_base->setObjectName(QStringLiteral("lbBasis"));
    m_base->setAccessibleName(QStringLiteral("Basis"));
    m_base->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *controls = new QHBoxLayout();
    controls->addWidget(captionFor(QStringLiteral("&Schritt (%):"), m_step, this));
    controls->addWidget(m_step);
    controls->addSpacing(12);
    controls->addWidget(captionFor(QStringLiteral("&Kennzahl:"), m_figure, this));
    controls->addWidget(m_figure);
    controls->addSpacing(12);
    controls->addWidget(captionFor(QStringLiteral("K&ostenträger:"), m_bearer, this));
    controls->addWidget(m_bearer);
    controls->addSpacing(12);
    controls->addWidget(captionFor(QStringLiteral("&Zinssatz (%):"), m_rate, this));
    controls->addWidget(m_rate);
    controls->addStretch(1);

    m_chart = new QChart();
    m_chart->setLocalizeNumbers(true);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    QFont titleFont = m_chart->titleFont();
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_chartView = new QChartView(m_chart, this);
    m_chartView->setObjectName(QStringLiteral("Tornado"));
    m_chartView->setAccessibleName(QStringLiteral("Tornado-Diagramm"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(560, 460);

    m_model = new SensitivityTableModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("GridSensitivitaet"));
    m_table->setAccessibleName(QStringLiteral("Eingaben"));
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(SensitivityTableModel::Eingabe, 260);
    m_table->setColumnWidth(SensitivityTableModel::Feld, 170);
    for (int column = SensitivityTableModel::Wert; column <= SensitivityTableModel::Spanne; ++column)
        m_table->setColumnWidth(column, column >= SensitivityTableModel::ErgebnisNiedrig ? 120 : 90);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_chartView);
    splitter->addWidget(m_table);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // Neither the chart nor the table can be dragged away entirely.
    splitter->setChildrenCollapsible(false);

    auto *printButton = captionButton(QStringLiteral("Drucken / PDF..."), this);
    auto *copyButton = captionButton(QStringLiteral("In Zwischenablage"), this);
    auto *csvButton = captionButton(QStringLiteral("CSV speichern..."), this);
    auto *pictureButton = captionButton(QStringLiteral("Bild speichern..."), this);
    pictureButton->setToolTip(QStringLiteral("das Diagramm als PNG-Bild speichern"));
    auto *closeButton = captionButton(QStringLiteral("Schließen"), this);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(printButton);
    buttons->addWidget(copyButton);
    buttons->addWidget(csvButton);
    buttons->addWidget(pictureButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_base);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(printButton, &QPushButton::clicked, this, &SensitivityWindow::print);
    connect(copyButton, &QPushButton::clicked, this, &SensitivityWindow::copyToClipboard);
    connect(csvButton, &QPushButton::clicked, this, &SensitivityWindow::saveCsv);
    connect(pictureButton, &QPushButton::clicked, this, &SensitivityWindow::savePicture);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // An error from a new step is shown in a message box instead of leaving the slot; m_runs and
    // the grid keep the previous step's results because the runs throw before anything is
    // replaced.
    connect(m_step, &QDoubleSpinBox::valueChanged, this, [this] {
        try {
            recalculate();
        } catch (const std::exception &error) {
            reportError(error);
        }
    });
    // Figure, cost bearer and rate need no new runs: the kept ledgers are only refigured.
    connect(m_figure, &QComboBox::currentIndexChanged, this, &SensitivityWindow::showFigures);
    connect(m_bearer, &QComboBox::currentIndexChanged, this, &SensitivityWindow::showFigures);
    connect(m_rate, &QDoubleSpinBox::valueChanged, this, &SensitivityWindow::showFigures);

    // Called outside a try, so a failing base run here leaves the constructor as an exception to
    // the caller.
    recalculate();
    resize(1100, 900);
}

SensitivityWindow::~SensitivityWindow() = default;

SensitivityFigure SensitivityWindow::figure() const
{
    // Index 1 is "Saldo" as added above; any other index, including -1, means Barwert.
    return m_figure->currentIndex() == 1 ? SensitivityFigure::Saldo : SensitivityFigure::Barwert;
}

QString SensitivityWindow::kostentraegerwahl() const
{
    return m_bearer->currentText();
}

double SensitivityWindow::zinssatz() const
{
    return m_rate->value();
}

void SensitivityWindow::recalculate()
{
    // The wait cursor is restored on both the normal and the throwing path, so a failed run does
    // not leave it set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SensitivityRuns runs = sensitivityRuns(m_dataset, m_master, m_step->value());
        // The model points at m_runs, so it is reset to nothing before m_runs is overwritten and
        // the view never reads entries being replaced; showFigures() points it back.
        m_model->show(nullptr, {});
        m_runs = std::move(runs);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    showFigures();
}

QString SensitivityWindow::figureCaption() const
{
    // Saldo ignores the rate, so only the Barwert caption names it, formatted with two decimals.
    if (figure() == SensitivityFigure::Saldo)
        return QStringLiteral("Saldo, %1").arg(kostentraegerwahl());
    return QStringLiteral("Barwert zu %1 %, %2").arg(NumberFormats::formatNumber(zinssatz(), 2), kostentraegerwahl());
}

void SensitivityWindow::showFigures()
{
    // The rate matters for the present value only.
    m_rate->setEnabled(figure() == SensitivityFigure::Barwert);
    // The UTF-8 bytes live in wahl for the whole sensitivityFigures call, which only sees them as
    // a string_view.
    const QByteArray wahl = kostentraegerwahl().toUtf8();
    m_model->show(&m_runs, sensitivityFigures(m_runs, figure(), std::string_view(wahl.constData(), std::size_t(wahl.size())),
                                              zinssatz()));
    // The base figure is shown with cents and the step with one decimal, matching the spin box.
    m_base->setText(QStringLiteral("Basis (%1): %2 €, Schritt %3 %")
                        .arg(figureCaption(), NumberFormats::formatNumber(m_model->figures().basis, 2),
                             NumberFormats::formatNumber(m_runs.schritt, 1)));
    fillChart();
}

void SensitivityWindow::fillChart()
{
    // removeAllSeries deletes the old series; removeAxis only detaches an axis, so each one is
    // deleted here.
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    // The title is rich text: the line break is <br>, and captions and dataset names are escaped
    // so characters such as < show literally.
    m_chart->setTitle(QStringLiteral("Sensitivität: %1<br>%2 – %3")
                          .arg(figureCaption().toHtmlEscaped(), m_heading.pgName.toHtmlEscaped(),
                               m_heading.beschreibung.toHtmlEscaped()));

    const SensitivityFigures &figures = m_model->figures();
    std::vector<const SensitivityRow *> shown;
    for (const SensitivityRow &row : figures.zeilen) {
        // Rows are sorted with spans first, so the first row without a span ends the chart's
        // inputs; at most ChartInputs rows are taken.
        if (static_cast<int>(shown.size()) == ChartInputs || !row.spanne)
            break;
        shown.push_back(&row);
    }
    // The largest span at the top: a bar axis lists its categories from the bottom up.
    std::reverse(shown.begin(), shown.end());

    auto *low = new QBarSet(QStringLiteral("bei niedrigem Wert"));
    auto *high = new QBarSet(QStringLiteral("bei hohem Wert"));
    low->setColor(QColor(0x2b, 0x6c, 0xb0));
    high->setColor(QColor(0xd9, 0x7a, 0x1e));
    QStringList categories;
    double extent = 0.0;
    for (const SensitivityRow *row : shown) {
        const SensitivityEntry &entry = m_runs.eingaben[row->eingabe];
        QString category = label(entry.input.caption);
        // Categories name rows, so each must be unique.
        if (categories.contains(category))
            category += QStringLiteral(" (%1)").arg(entry.input.column);
        categories << category;
        // Bars show the change against the base: with a base of 100000 and a low result of 95000,
        // the low bar runs to -5000.
        const double lowDelta = *row->ergebnisNiedrig - figures.basis;
        const double highDelta = *row->ergebnisHoch - figures.basis;
        low->append(lowDelta);
        high->append(highDelta);
        // extent tracks the largest bar in either direction, so the axis can be symmetric around
        // 0.
        extent = std::max({extent, std::fabs(lowDelta), std::fabs(highDelta)});
    }
    auto *series = new QHorizontalBarSeries();
    series->append(low);
    series->append(high);
    series->setBarWidth(0.8);
    m_chart->addSeries(series);

    auto *inputs = new QBarCategoryAxis();
    inputs->append(categories);
    // Fifteen captions one above the other: a small font keeps every one of them readable.
    QFont labels = inputs->labelsFont();
    labels.setPointSize(8);
    inputs->setLabelsFont(labels);
    m_chart->addAxis(inputs, Qt::AlignLeft);
    series->attachAxis(inputs);
    auto *change = new QValueAxis();
    // A tenth of margin on each side: an extent of 5000 gives an axis from -5500 to 5500; with no
    // bars or only zero changes it spans -1 to 1.
    const double range = extent > 0.0 ? extent * 1.1 : 1.0;
    change->setRange(-range, range);
    // Whole euros on the axis ticks; the title repeats the base, also without cents.
    change->setLabelFormat(QStringLiteral("%.0f"));
    change->setTitleText(QStringLiteral("Änderung gegenüber der Basis %1 € (€)")
                             .arg(NumberFormats::formatNumber(figures.basis, 0)));
    m_chart->addAxis(change, Qt::AlignBottom);
    series->attachAxis(change);
}

GridSnapshot SensitivityWindow::snapshot() const
{
    std::vector<int> columns;
    std::vector<int> widths;
    // Every column in model order with the width the user currently sees, so printout, clipboard
    // and CSV follow the table's layout.
    for (int column = 0; column < SensitivityTableModel::ColumnCount; ++column) {
        columns.push_back(column);
        widths.push_back(m_table->columnWidth(column));
    }
    // The caption repeats what the window shows above the grid, with the base figure in cents.
    const QString caption = QStringLiteral("Sensitivität %1, Schritt %2 %, Basis %3 €")
                                .arg(figureCaption(), NumberFormats::formatNumber(m_runs.schritt, 1),
                                     NumberFormats::formatNumber(m_model->figures().basis, 2));
    return GridSnapshot::take(*m_model, columns, widths, {}, caption);
}

void SensitivityWindow::print()
{
    // The print dialog is created on first use and reused after that, as a child of this window.
    if (!m_printDialog)
        m_printDialog = new GridPrintDialog(this);
    // A PG of 0 is passed as an empty text rather than "0".
    m_printDialog->setHeading(QString::number(m_heading.id), m_heading.pg != 0 ? QString::number(m_heading.pg) : QString(),
                              m_heading.pgName, m_heading.beschreibung);
    m_printDialog->setGrid(snapshot());
    m_printDialog->exec();
}

void SensitivityWindow::copyToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Without a clipboard the user gets a message and nothing is copied.
    if (clipboard == nullptr) {
        UserMessages::error(this, QStringLiteral("Die Zwischenablage steht nicht zur Verfügung."));
        return;
    }
    clipboard->setText(ClipboardText::fromSnapshot(snapshot()), QClipboard::Clipboard);
}

void SensitivityWindow::saveCsv()
{
    QString path = PrintOutput::chooseSaveFile(
        this, QStringLiteral("Tabelle als CSV-Datei speichern"),
        PrintOutput::suggestedPath(QStringLiteral("ZUVA_%1_Sensitivitaet.csv").arg(m_heading.id)),
        QStringLiteral("CSV-Dateien (*.csv)"));
    // An empty path ends the save without writing anything or showing a message.
    if (path.isEmpty())
        return;
    // Case-insensitive, so "Daten.CSV" is kept as it is and "Daten" becomes "Daten.csv".
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QLatin1String(".csv");
    // A write error is shown to the user instead of being thrown out of the button's slot.
    try {
        CsvExport::write(snapshot(), path);
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void SensitivityWindow::savePicture()
{
    // The suggested file name is built from the dataset ID, like the CSV's.
    ChartOutput::savePicture(*m_chartView, this, QStringLiteral("Diagramm als PNG-Bild speichern"),
                             QStringLiteral("ZUVA_%1_Sensitivitaet.png").arg(m_heading.id));
}

void SensitivityWindow::reportError(const std::exception &error)
{
    // The exception text is read as UTF-8, so umlauts in messages such as the step error stay
    // intact.
    UserMessages::error(this, QString::fromUtf8(error.what()));
}

} // namespace zuva
