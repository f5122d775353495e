/*
 * Builds the comparison window: a row with the cost-bearer choice, the rate and the grid's
 * commands, then a notice with a calculate button, then a grid of figures above a chart of
 * cumulative balances, and the chart's commands at the bottom. open reads the datasets through
 * ComparisonReader and hands them to ComparisonModel. showFigures then fits the grid, redraws the
 * chart and updates the notice; refresh and a finished calculation take the same path. The
 * cost-bearer choice and the rate change only the model and the chart, and are written to
 * FigureSettings once accepted. The chart's axes, lines and break-even marks are created once and
 * take new points on each drawing.
 */
#include "ComparisonWindow.h"

#include "CaptionButton.h"
#include "ChartOutput.h"
#include "ComparisonModel.h"
#include "ComparisonReader.h"
#include "CsvExport.h"
#include "FigureSettings.h"
#include "GridPrintDialog.h"
#include "KopiereInZwischenablage.h"
#include "Kostentraegerwahl.h"
#include "NumberEdit.h"
#include "NumberFormats.h"
#include "PrintOutput.h"
#include "SqlMasterData.h"
#include "UserMessages.h"
#include "WindowCalculation.h"

#include <QChart>
#include <QChartView>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zuva {

namespace {

// Pictures are saved at twice the size of the chart on screen, sharp enough for a report.
// A dataset column never grows wider than this (pixels); its title is broken into lines instead.
constexpr int WidestColumn = 230;
// From this many lines on, the chart's legend names them by their IDs alone.
constexpr std::size_t ShortLegendFrom = 5;
// Characters per line of a column title on screen.
constexpr int TitleLineLength = 26;
// The lines of the chart: distinguishable in colour and in a grey print, one per dataset (at most
// 12); the sum is drawn black and dashed.
const QColor LineColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
                              QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                              QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                              QColor(0x17, 0xbe, 0xcf), QColor(0x39, 0x3b, 0x79), QColor(0x63, 0x79, 0x39)};

// The grid on screen: the titles of the dataset columns broken into short lines, so that a long
// description neither widens its column nor is cut off. Printout, file and clipboard keep the
// model's one-line titles.
class WrappedTitles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Every header except the horizontal display text is passed on as the source gives it. The
    // horizontal titles are split at spaces and packed greedily into lines of at most
    // TitleLineLength characters, so a word longer than that stands alone on its own line and is
    // not cut.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QVariant value = QIdentityProxyModel::headerData(section, orientation, role);
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return value;
        QStringList lines;
        // Runs of spaces give no empty words, so a double space leaves no empty line; an empty
        // title gives an empty result.
        for (const QString &word : value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word joins the last line when the line, one space and the word together fit. A
            // line of 20 characters takes a 5-character word (20 + 1 + 5 = 26), but a 6-character
            // word starts a new line.
            if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= TitleLineLength)
                lines.last() += QLatin1Char(' ') + word;
            else
                lines << word;
        }
        // The header shows the newline-joined text as several lines.
        return lines.join(QLatin1Char('\n'));
    }
};
// The size the window opens with, where the screen has room for it.
constexpr QSize InitialSize(1200, 760);

// Uses the view's size, so the text needs no terminating null.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// For messages: the IDs {3, 7} give "3, 7".
QString idList(const std::vector<qint64> &ids)
{
    QStringList texts;
    for (const qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

// A label that names the input after it, read aloud with it.
QLabel *captionFor(const QString &caption, QWidget *input, QWidget *parent)
{
    // As the buddy, the label's & mnemonic moves the focus to the input.
    auto *label = new QLabel(caption, parent);
    label->setBuddy(input);
    // The spoken name drops every ampersand and one trailing colon, so "&Zinssatz (% p. a.):" is
    // read as "Zinssatz (% p. a.)".
    QString spoken = caption;
    spoken.remove(QLatin1Char('&'));
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    input->setAccessibleName(spoken);
    return label;
}

} // namespace

ComparisonWindow::ComparisonWindow(SqlDatabase &user, SqlDatabase &master, QWidget *parent)
    : QWidget(parent, Qt::Window), m_user(user), m_master(master)
{
    setWindowTitle(QStringLiteral("ZUVA - Lumora: Vergleich"));
    setAccessibleName(QStringLiteral("Vergleich"));

    // The model gets the remembered choice and rate before createControls runs, because
    // createControls reads both from the model.
    m_model = new ComparisonModel(this);
    m_model->setKostentraegerwahl(FigureSettings::kostentraegerwahl());
    m_model->setZinssatz(FigureSettings::zinssatz());

    // Created in the order the tab key walks: the choices and the grid's commands, "Berechnen",
    // the grid, the chart and its commands.
    QWidget *controls = createControls();
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->setAccessibleName(QStringLiteral("Hinweis"));
    m_calculate = captionButton(QStringLiteral("Berechnen"), this);
    m_calculate->setToolTip(QStringLiteral("die nicht berechneten Datensätze berechnen"));
    auto *noticeBar = new QHBoxLayout();
    noticeBar->addWidget(m_notice, 1);
    noticeBar->addWidget(m_calculate);

    m_grid = new QTableView(this);
    // Only the screen sees wrapped titles; the model and its snapshots keep the plain ones.
    auto *shown = new WrappedTitles(this);
    shown->setSourceModel(m_model);
    m_grid->setModel(shown);
    m_grid->setAccessibleName(QStringLiteral("Kennzahlen"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // The arrow keys move through the figures; the tab key goes on to the chart.
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setVisible(false);
    // The row height is the font height plus 8 pixels; fitColumns multiplies it by the row count
    // to size the grid.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // The chart has no parent of its own and is handed to the chart view below, which takes
    // ownership of it.
    m_chart = new QChart();
    QFont titleFont = m_chart->titleFont();
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_chart->setTitleBrush(Qt::black);
    // Axis labels follow the locale's number format.
    m_chart->setLocalizeNumbers(true);
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_years = new QValueAxis();
    m_years->setTitleText(QStringLiteral("Prognosejahr"));
    // "%.0f" shows whole years and whole euros.
    m_years->setLabelFormat(QStringLiteral("%.0f"));
    m_amounts = new QValueAxis();
    m_amounts->setTitleText(QStringLiteral("Saldo kumuliert in €"));
    m_amounts->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(m_years, Qt::AlignBottom);
    m_chart->addAxis(m_amounts, Qt::AlignLeft);
    // The break-even marks are added before any line. drawChart adds them again after new lines so
    // that they stay drawn on top.
    m_breakEven = new QScatterSeries();
    m_breakEven->setName(QStringLiteral("Ausgleichsjahr"));
    m_breakEven->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_breakEven->setMarkerSize(11);
    m_breakEven->setColor(Qt::white);
    m_breakEven->setBorderColor(Qt::black);
    // The series is added to the chart before its axes are attached, because attachAxis needs both
    // the series and the axis in the chart.
    m_chart->addSeries(m_breakEven);
    m_breakEven->attachAxis(m_years);
    m_breakEven->attachAxis(m_amounts);
    m_chartView = new QChartView(m_chart, this);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setAccessibleName(QStringLiteral("Grafik: kumulierter Saldo"));
    m_chartView->setMinimumHeight(260);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_grid);
    splitter->addWidget(m_chartView);
    // The grid has a fixed height (see fitColumns), so every extra pixel goes to the chart.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    m_status = new QLabel(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    // The chart's own commands sit under it, beside "Schließen", so the chart keeps every pixel.
    auto *picture = captionButton(QStringLiteral("&Bild speichern..."), this);
    picture->setToolTip(QStringLiteral("die Grafik als PNG-Bild speichern"));
    auto *printChartButton = captionButton(QStringLiteral("&Grafik drucken..."), this);
    printChartButton->setToolTip(QStringLiteral("die Grafik drucken oder als PDF-Datei speichern"));
    auto *closeButton = captionButton(QStringLiteral("&Schließen"), this);
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(m_status, 1);
    bottom->addWidget(picture);
    bottom->addWidget(printChartButton);
    bottom->addSpacing(16);
    bottom->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(controls);
    layout->addLayout(noticeBar);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    connect(m_calculate, &QPushButton::clicked, this, &ComparisonWindow::calculateMissing);
    connect(picture, &QPushButton::clicked, this, &ComparisonWindow::savePicture);
    connect(printChartButton, &QPushButton::clicked, this, &ComparisonWindow::printChart);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // Without a screen, InitialSize is used as it is. Otherwise it is shrunk to the available
    // area: 1024×700 gives 1024×700, and 1920×1040 leaves 1200×760.
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect(QPoint(0, 0), InitialSize);
    resize(InitialSize.boundedTo(available.size()));
}

ComparisonWindow::~ComparisonWindow() = default;

// Must run after m_model exists, because it reads the model's current choice and rate.
QWidget *ComparisonWindow::createControls()
{
    auto *bar = new QWidget(this);
    m_wahl = new QComboBox(bar);
    for (const std::string_view wahl : Kostentraegerwahlen)
        m_wahl->addItem(fromView(wahl));
    // The current text is set before the signal is connected below, so this initial choice does
    // not call chooseKostentraegerwahl.
    m_wahl->setCurrentText(m_model->kostentraegerwahl());
    auto *wahlLabel = captionFor(QStringLiteral("&Kostenträger:"), m_wahl, bar);

    m_rate = new NumberEdit(2, bar);
    m_rate->setEmptyAllowed(false);
    m_rate->setValue(m_model->zinssatz());
    // Wide enough for "000,00" plus 24 pixels.
    m_rate->setMaximumWidth(m_rate->fontMetrics().horizontalAdvance(QStringLiteral("000,00")) + 24);
    m_rate->setToolTip(QStringLiteral("Zinssatz für den Barwert in Prozent pro Jahr, von 0 bis 100"));
    // commitRate restores this value when a typed rate is refused.
    m_acceptedRate = m_model->zinssatz();
    auto *rateLabel = captionFor(QStringLiteral("&Zinssatz (% p. a.):"), m_rate, bar);

    auto *print = captionButton(QStringLiteral("&Drucken..."), bar);
    print->setToolTip(QStringLiteral("die Tabelle drucken oder als PDF-Datei speichern"));
    // "Kostenträger" has the K.
    auto *copy = captionButton(QStringLiteral("K&opieren"), bar);
    copy->setToolTip(QStringLiteral("die Tabelle in die Zwischenablage kopieren"));
    auto *csv = captionButton(QStringLiteral("&CSV speichern..."), bar);
    csv->setToolTip(QStringLiteral("die Tabelle als CSV-Datei speichern"));

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(wahlLabel);
    row->addWidget(m_wahl);
    row->addSpacing(16);
    row->addWidget(rateLabel);
    row->addWidget(m_rate);
    row->addStretch(1);
    row->addWidget(print);
    row->addWidget(copy);
    row->addWidget(csv);

    connect(m_wahl, &QComboBox::currentTextChanged, this, &ComparisonWindow::chooseKostentraegerwahl);
    // Every edit is applied at once through applyRate; the value is confirmed or refused only when
    // editing finishes, in commitRate.
    connect(m_rate, &NumberEdit::valueEdited, this, &ComparisonWindow::applyRate);
    connect(m_rate, &QLineEdit::editingFinished, this, &ComparisonWindow::commitRate);
    connect(print, &QPushButton::clicked, this, &ComparisonWindow::printGrid);
    connect(copy, &QPushButton::clicked, this, &ComparisonWindow::copyGrid);
    connect(csv, &QPushButton::clicked, this, &ComparisonWindow::saveCsv);
    return bar;
}

void ComparisonWindow::openWindow(SqlDatabase &user, SqlDatabase &master, const std::vector<qint64> &ids,
                                  QWidget *parent)
{
    auto *window = new ComparisonWindow(user, master, parent);
    // A shown window frees itself when it is closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->open(ids)) {
        // A window that failed to open was never shown, so it is deleted here rather than on
        // close.
        delete window;
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// Returns false when the read throws (after showing the error) or when no requested dataset is
// left. Missing IDs are reported, but the window still opens with the others.
bool ComparisonWindow::open(const std::vector<qint64> &ids)
{
    ComparisonReader::Result read;
    try {
        read = ComparisonReader::read(m_user, ids);
    } catch (const std::exception &error) {
        UserMessages::error(this, QString::fromStdString(error.what()));
        return false;
    }
    // The message is singular for one missing ID and plural for several, e.g. "IDs 3, 7".
    if (!read.missing.empty())
        UserMessages::error(this, read.missing.size() == 1
                                      ? QStringLiteral("Der Datensatz mit der ID %1 ist nicht mehr vorhanden.")
                                            .arg(read.missing.front())
                                      : QStringLiteral("Die Datensätze mit den IDs %1 sind nicht mehr vorhanden.")
                                            .arg(idList(read.missing)));
    if (read.datasets.empty())
        return false;
    // m_ids keeps only the datasets found, so later rereads ask for those alone.
    m_ids.clear();
    for (const ComparedDataset &dataset : read.datasets)
        m_ids.push_back(dataset.id);
    m_model->setDatasets(std::move(read.datasets));
    showFigures();
    return true;
}

// When the read throws, the error is shown and showFigures is skipped, so the previous figures
// stay. read.missing is not reported here; the model takes only the datasets found.
void ComparisonWindow::refresh()
{
    try {
        ComparisonReader::Result read = ComparisonReader::read(m_user, m_ids);
        m_model->setDatasets(std::move(read.datasets));
    } catch (const std::exception &error) {
        UserMessages::error(this, QString::fromStdString(error.what()));
        return;
    }
    showFigures();
}

void ComparisonWindow::showFigures()
{
    // The grid is sized first, then the chart is drawn in the height that remains, and the notice
    // comes last.
    fitColumns();
    drawChart();
    updateNotice();
}

// Column 0 keeps its full content width. Every dataset column is capped at WidestColumn, and its
// wrapped title takes the height instead.
void ComparisonWindow::fitColumns()
{
    m_grid->resizeColumnsToContents();
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_grid->setColumnWidth(column, std::min(m_grid->columnWidth(column), WidestColumn));
    // Every figure in view without scrolling; the chart takes the rest of the height.
    const int rowsHeight = m_model->rowCount() * m_grid->verticalHeader()->defaultSectionSize();
    // The height covers both frame edges, the header, all rows, room for a horizontal scroll bar
    // and 2 pixels more.
    const int height = 2 * m_grid->frameWidth() + m_grid->horizontalHeader()->sizeHint().height() + rowsHeight
                       + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    // With equal minimum and maximum heights, the splitter cannot resize the grid.
    m_grid->setMinimumHeight(height);
    m_grid->setMaximumHeight(height);
}

void ComparisonWindow::updateNotice()
{
    // The notice and the "Berechnen" button are shown only while the model reports uncalculated
    // datasets.
    const std::vector<qint64> missing = m_model->notCalculated();
    const bool any = !missing.empty();
    m_notice->setVisible(any);
    m_calculate->setVisible(any);
    if (!any)
        return;
    // The titles of the datasets without results, in the model's order, joined by semicolons.
    QStringList titles;
    for (const ComparedDataset &dataset : m_model->datasets()) {
        if (!dataset.berechnet())
            titles << dataset.title();
    }
    m_notice->setText(QStringLiteral("Nicht berechnet: %1. Diese Datensätze haben keine Ergebnisse und zählen in "
                                     "der Summe nicht mit; „Berechnen“ berechnet sie.")
                          .arg(titles.join(QStringLiteral("; "))));
}

void ComparisonWindow::drawChart()
{
    // The title is rich text because of the <br>, so the choice text is escaped to be shown
    // literally.
    m_chart->setTitle(QStringLiteral("Kumulierter Saldo je Jahr<br>") + m_model->choiceText().toHtmlEscaped());

    // Up to ShortLegendFrom lines the legend names each with its description at the right of the
    // chart; more lines are named by their IDs below it, which the grid's titles explain.
    std::size_t calculated = 0;
    // Only datasets that have figures get a line.
    for (std::size_t i = 0; i < m_model->datasets().size(); ++i)
        calculated += m_model->figures(i) ? 1 : 0;
    // Five calculated datasets give ID names and a legend at the bottom; four give descriptions
    // and a legend on the right.
    const bool shortNames = calculated >= ShortLegendFrom;
    const Qt::Alignment legendSide = shortNames ? Qt::AlignBottom : Qt::AlignRight;
    if (m_chart->legend()->alignment() != legendSide)
        m_chart->legend()->setAlignment(legendSide);
    // Each pair holds a legend name and a pointer to the figures held by the model, which must not
    // change while the chart is drawn.
    std::vector<std::pair<QString, const DecisionFigures *>> lines;
    for (std::size_t i = 0; i < m_model->datasets().size(); ++i) {
        const ComparedDataset &dataset = m_model->datasets()[i];
        if (m_model->figures(i))
            lines.emplace_back(shortNames ? QStringLiteral("ID %1").arg(dataset.id) : dataset.title(), &*m_model->figures(i));
    }
    // The sum is a line of its own where it differs from a single dataset's.
    const bool withSum = lines.size() > 1 && m_model->sumFigures();
    // The sum is appended last, which isSum relies on to find it.
    if (withSum)
        lines.emplace_back(QStringLiteral("Summe"), &*m_model->sumFigures());

    // As many lines as there are to draw, each keeping its colour from one drawing to the next.
    while (m_lines.size() > lines.size()) {
        // removeSeries hands the series back to the caller, hence the delete.
        m_chart->removeSeries(m_lines.back());
        delete m_lines.back();
        m_lines.pop_back();
    }
    // Recorded before the loop below, which makes the sizes equal.
    const bool adding = m_lines.size() < lines.size();
    while (m_lines.size() < lines.size()) {
        auto *series = new QLineSeries();
        m_chart->addSeries(series);
        series->attachAxis(m_years);
        series->attachAxis(m_amounts);
        m_lines.push_back(series);
    }
    if (adding) {
        // The marks stay drawn above the lines.
        m_chart->removeSeries(m_breakEven);
        m_chart->addSeries(m_breakEven);
        m_breakEven->attachAxis(m_years);
        m_breakEven->attachAxis(m_amounts);
    }

    // firstYear and lastYear take the first year seen and then widen. lowest and highest start at
    // 0, so the amount axis always includes zero.
    std::int64_t firstYear = 0;
    std::int64_t lastYear = 0;
    double lowest = 0.0;
    double highest = 0.0;
    bool anyYear = false;
    QList<QPointF> marks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const DecisionFigures &figures = *lines[i].second;
        QLineSeries *series = m_lines[i];
        // Setting a name or pen lays the chart out anew; only what changed is set.
        if (series->name() != lines[i].first)
            series->setName(lines[i].first);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(figures.jahre.size()));
        for (const YearFigures &year : figures.jahre) {
            points.append(QPointF(static_cast<double>(year.jahr), year.kumuliert));
            // anyYear becomes true only after the first year, so that year is taken as it is and
            // not compared with the initial 0.
            firstYear = anyYear ? std::min(firstYear, year.jahr) : year.jahr;
            lastYear = anyYear ? std::max(lastYear, year.jahr) : year.jahr;
            anyYear = true;
            lowest = std::min(lowest, year.kumuliert);
            highest = std::max(highest, year.kumuliert);
            // A mark is set on the line's point at its break-even year, if that year is among its
            // years.
            if (figures.ausgleichsjahr && *figures.ausgleichsjahr == year.jahr)
                marks.append(QPointF(static_cast<double>(year.jahr), year.kumuliert));
        }
        // One call replaces all points, avoiding a redraw per point.
        series->replace(points);
        // True for the last line only when a sum was appended.
        const bool isSum = withSum && i + 1 == lines.size();
        // Colours follow the index; with 12 colours the thirteenth line (index 12) takes the first
        // colour again.
        QPen pen(isSum ? QColor(Qt::black) : LineColours[i % std::size(LineColours)]);
        pen.setWidth(2);
        pen.setStyle(isSum ? Qt::DashLine : Qt::SolidLine);
        if (series->pen() != pen)
            series->setPen(pen);
    }
    m_breakEven->replace(marks);
    // The break-even entry disappears from the legend when no line reaches its break-even year.
    for (QLegendMarker *marker : m_chart->legend()->markers(m_breakEven))
        marker->setVisible(!marks.isEmpty());

    // With no years at all, the axis still shows 1 to 20.
    if (!anyYear) {
        firstYear = 1;
        lastYear = 20;
    }
    // A single year, e.g. 2030, gives the range 2030 to 2031 so that the axis is not empty.
    if (lastYear == firstYear)
        ++lastYear;
    // Up to 25 years (a span of 24) get one tick per year, e.g. 1 to 20 gives 20 ticks.
    m_years->setRange(static_cast<double>(firstYear), static_cast<double>(lastYear));
    // A tick for every year as long as they fit; otherwise round steps.
    if (lastYear - firstYear <= 24)
        m_years->setTickCount(static_cast<int>(lastYear - firstYear) + 1);
    else
        m_years->applyNiceNumbers();
    // A flat line, e.g. all zeros, gives 0 to 1.
    if (lowest == highest)
        highest = lowest + 1.0;
    m_amounts->setRange(lowest, highest);
    // The range is rounded outward to round steps.
    m_amounts->applyNiceNumbers();
}

void ComparisonWindow::chooseKostentraegerwahl(const QString &wahl)
{
    // When the combo takes the new text, it emits currentTextChanged, which calls this method
    // again with matching text; the work is then done once, on that call.
    if (m_wahl->currentText() != wahl) {
        // Keeps the combo in step when the choice comes from elsewhere (a test, a script).
        m_wahl->setCurrentText(wahl);
        return;
    }
    // The chart is redrawn here; the notice and the column widths stay as they are.
    m_model->setKostentraegerwahl(wahl);
    FigureSettings::setKostentraegerwahl(wahl);
    drawChart();
}

void ComparisonWindow::applyRate()
{
    // Every keystroke that leaves a rate from 0 to 100 shows its figures at once; a rate outside
    // is refused when the input is left.
    const QVariant value = m_rate->value();
    // An empty input is ignored while typing.
    if (value.isNull())
        return;
    const double rate = value.toDouble();
    // A rate outside the range or equal to the current one leaves the model and the chart
    // untouched.
    if (!istGueltigerZinssatz(rate) || rate == m_model->zinssatz())
        return;
    m_model->setZinssatz(rate);
    drawChart();
}

void ComparisonWindow::commitRate()
{
    // A text that is no number has been refused by the input itself, its previous value is back.
    if (!m_rate->commit())
        return;
    // The rest runs only for a value the input has accepted as a number.
    const QVariant value = m_rate->value();
    // A null value becomes -1.0, so an empty input goes down the refusal path.
    const double rate = value.isNull() ? -1.0 : value.toDouble();
    if (istGueltigerZinssatz(rate)) {
        // An accepted rate becomes the value to return to and is remembered for the next
        // comparison.
        m_acceptedRate = rate;
        FigureSettings::setZinssatz(rate);
        return;
    }
    // The text is read before setValue overwrites it, so the message quotes what was typed.
    const QString typed = m_rate->text();
    m_rate->setValue(m_acceptedRate);
    // The model may hold an intermediate rate from typing: typing "150" applies 1 and 15 through
    // applyRate before 150 is refused. This restores the accepted rate.
    m_model->setZinssatz(m_acceptedRate);
    drawChart();
    UserMessages::error(this, QStringLiteral("Der Zinssatz muss zwischen %1 und %2 % liegen; „%3“ ist nicht möglich.")
                                  .arg(NumberFormats::formatNumber(KleinsterZinssatz, 0),
                                       NumberFormats::formatNumber(GroessterZinssatz, 0), typed));
    // The focus comes back only when the input can take it.
    if (m_rate->isVisible()) {
        m_rate->setFocus(Qt::OtherFocusReason);
        m_rate->selectAll();
    }
}

void ComparisonWindow::calculateMissing()
{
    const std::vector<qint64> missing = m_model->notCalculated();
    if (missing.empty())
        return;
    try {
        // The master data is opened on the first calculation and kept for later ones; a failure to
        // open it shows an error and calculates nothing.
        if (!m_masterData)
            m_masterData = std::make_unique<SqlMasterData>(m_master);
    } catch (const std::exception &error) {
        UserMessages::error(this, QString::fromStdString(error.what()));
        return;
    }
    // The callback rereads the same IDs after the calculation and shows the new figures through
    // showFigures.
    WindowCalculation::run(*this, *m_status, m_user, *m_masterData, missing, [this] {
        ComparisonReader::Result read = ComparisonReader::read(m_user, m_ids);
        m_model->setDatasets(std::move(read.datasets));
        showFigures();
    });
}

// IDs 3 and 7 give "ZUVA_Vergleich_3_7".
QString ComparisonWindow::fileStem() const
{
    QStringList ids;
    for (const ComparedDataset &dataset : m_model->datasets())
        ids << QString::number(dataset.id);
    return QStringLiteral("ZUVA_Vergleich_") + ids.join(QLatin1Char('_'));
}

void ComparisonWindow::printGrid()
{
    // The printout uses the column widths shown on screen, including the capped ones.
    std::vector<int> widths;
    for (int column = 0; column < m_model->columnCount(); ++column)
        widths.push_back(m_grid->columnWidth(column));
    // The dialog is created on first use and reused afterwards.
    if (m_printDialog == nullptr)
        m_printDialog = new GridPrintDialog(this);
    QStringList ids;
    for (const ComparedDataset &dataset : m_model->datasets())
        ids << QString::number(dataset.id);
    m_printDialog->setHeading(QStringLiteral("Vergleich"), QString(), QStringLiteral("Datensätze ") + ids.join(QStringLiteral(", ")),
                              m_model->choiceText());
    m_printDialog->setGrid(m_model->snapshot(widths));
    m_printDialog->exec();
}

void ComparisonWindow::copyGrid()
{
    try {
        // The snapshot is taken without column widths.
        KopiereInZwischenablage(m_model->snapshot());
    } catch (const std::exception &error) {
        UserMessages::error(this, QString::fromStdString(error.what()));
    }
}

void ComparisonWindow::saveCsv()
{
    QString path = PrintOutput::chooseSaveFile(this, QStringLiteral("Tabelle als CSV-Datei speichern"),
                                               PrintOutput::suggestedPath(fileStem() + QStringLiteral(".csv")),
                                               QStringLiteral("CSV-Dateien (*.csv)"));
    // An empty path writes nothing.
    if (path.isEmpty())
        return;
    // Compared case-insensitively, so "x.CSV" keeps its ending.
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QLatin1String(".csv");
    std::vector<int> widths;
    for (int column = 0; column < m_model->columnCount(); ++column)
        widths.push_back(m_grid->columnWidth(column));
    try {
        CsvExport::write(m_model->snapshot(widths), path);
    } catch (const std::exception &error) {
        UserMessages::error(this, QString::fromStdString(error.what()));
    }
}

void ComparisonWindow::printChart()
{
    // The chart is printed from its view, under a suggested PDF file name built from the IDs.
    ChartOutput::print(*m_chartView, this, QStringLiteral("Vergleich: kumulierter Saldo"),
                       fileStem() + QStringLiteral("_Grafik.pdf"));
}

void ComparisonWindow::savePicture()
{
    // The suggested file name ends in "_Grafik.png" after the IDs.
    ChartOutput::savePicture(*m_chartView, this, QStringLiteral("Grafik als PNG-Bild speichern"),
                             fileStem() + QStringLiteral("_Grafik.png"));
}

} // namespace zuva
