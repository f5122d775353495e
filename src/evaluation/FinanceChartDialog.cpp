/*
 * Shows the finance chart dialog: a grouping choice, print and picture buttons and a Qt Charts bar
 * chart. The constructor only builds widgets; data are first read in showEvent and again each time
 * a grouping button becomes checked, both through zeigeGruppierung. zeigeGruppierung loads the
 * series with FinanceChartData::load, replaces the chart's series and axes, aligns all series on
 * one list of years and shows a load error after drawing. Printing and saving pass the chart view
 * to ChartOutput with a file name built from the dataset ID.
 */
#include "FinanceChartDialog.h"

#include "ChartOutput.h"

#include "CaptionButton.h"
#include "PrintOutput.h"
#include "UserMessages.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

namespace zuva {

namespace {

// Pictures are saved at twice the size of the chart on screen, sharp enough for a report.

} // namespace

FinanceChartDialog::FinanceChartDialog(SqlDatabase &user, qint64 zuva, ChartValue value, QStringList kostentraeger,
                                       QStringList typen, const QString &titleLine, QWidget *parent)
    : QDialog(parent), m_user(user), m_zuva(zuva), m_value(value), m_kostentraeger(std::move(kostentraeger)),
      m_typen(std::move(typen))
{
    setWindowTitle(QStringLiteral("Grafik: Auswertung Finanz"));
    setAccessibleName(QStringLiteral("Grafik: Auswertung Finanz"));
    setModal(true);

    auto *groupBox = new QGroupBox(QStringLiteral("Gruppierung"), this);
    groupBox->setObjectName(QStringLiteral("rgGruppierung"));
    groupBox->setAccessibleName(QStringLiteral("Gruppierung"));
    // The ids 0 and 1 follow the order of the entries; grouping() reads id 1 as Typ.
    m_gruppierung = new QButtonGroup(groupBox);
    auto *groups = new QHBoxLayout(groupBox);
    const QStringList entries = {QStringLiteral("Kostenträger"), QStringLiteral("Typ")};
    for (int i = 0; i < entries.size(); ++i) {
        auto *button = new QRadioButton(entries.at(i), groupBox);
        button->setAccessibleName(entries.at(i));
        m_gruppierung->addButton(button, i);
        groups->addWidget(button);
    }
    // Checked before the signal is connected, so building the dialog reads no data.
    m_gruppierung->button(0)->setChecked(true);
    // A grouping counts however it was chosen; only the button checked now draws.
    connect(m_gruppierung, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            zeigeGruppierung();
    });

    auto *printButton = captionButton(QStringLiteral("Drucken..."), this);
    printButton->setObjectName(QStringLiteral("btDrucken"));
    auto *pictureButton = captionButton(QStringLiteral("Bild speichern..."), this);
    pictureButton->setToolTip(QStringLiteral("die Grafik als PNG-Bild speichern"));
    auto *closeButton = captionButton(QStringLiteral("&Schließen"), this);
    closeButton->setObjectName(QStringLiteral("btSchliessen"));
    connect(printButton, &QPushButton::clicked, this, &FinanceChartDialog::drucken);
    connect(pictureButton, &QPushButton::clicked, this, &FinanceChartDialog::bildSpeichern);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    m_chart = new QChart();
    // The title is rich text because of the line break, so the title line is escaped; a
    // description containing "<" shows as text.
    m_chart->setTitle(QStringLiteral("ZUVA: Auswertung Finanz<br>") + titleLine.toHtmlEscaped());
    QFont titleFont = m_chart->titleFont();
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_chart->setTitleBrush(Qt::black);
    m_chart->setLocalizeNumbers(true);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(QStringLiteral("Grafik"));
    m_view->setMinimumSize(640, 420);

    auto *top = new QHBoxLayout();
    top->addWidget(groupBox);
    top->addStretch(1);
    top->addWidget(printButton, 0, Qt::AlignTop);
    top->addWidget(pictureButton, 0, Qt::AlignTop);
    top->addWidget(closeButton, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
}

ChartGrouping FinanceChartDialog::grouping() const
{
    // Any id other than 1, including -1 when nothing is checked, means Kostenträger.
    return m_gruppierung->checkedId() == 1 ? ChartGrouping::Typ : ChartGrouping::Kostentraeger;
}

void FinanceChartDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag makes only the first showing load the data; showing again keeps the chart.
    if (m_shown)
        return;
    m_shown = true;
    zeigeGruppierung();
}

void FinanceChartDialog::zeigeGruppierung()
{
    const ChartGrouping chosen = grouping();
    const ChartData chartData = FinanceChartData::load(m_user, m_zuva, m_value, chosen,
                                                  chosen == ChartGrouping::Kostentraeger ? m_kostentraeger : m_typen);

    // Series and axes are all removed, and the axes deleted, so each redraw starts empty and axes
    // do not pile up.
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }

    // The years that have a bar in any series, ascending; a series without a row in a year has
    // no bar there.
    std::set<int> years;
    // Example: series A with bars in 2025 and 2027 and B with one in 2026 give the years 2025,
    // 2026, 2027; A gets 0 in 2026.
    for (const ChartSeries &series : chartData.series) {
        for (const auto &bar : series.bars)
            years.insert(bar.first);
    }
    // Both start at 0, so the amount axis always includes zero.
    double lowest = 0.0;
    double highest = 0.0;
    auto *bars = new QBarSeries();
    for (const ChartSeries &series : chartData.series) {
        const std::map<int, double> byYear(series.bars.begin(), series.bars.end());
        auto *set = new QBarSet(series.name);
        for (const int year : years) {
            const auto found = byYear.find(year);
            // A year missing from a series is drawn as a bar of 0, keeping all sets the same
            // length as the category axis.
            const double value = found != byYear.end() ? found->second : 0.0;
            *set << value;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        bars->append(set);
    }
    m_chart->addSeries(bars);

    auto *yearAxis = new QBarCategoryAxis();
    for (const int year : years)
        yearAxis->append(QString::number(year));
    yearAxis->setTitleText(QStringLiteral("Prognosejahr"));
    m_chart->addAxis(yearAxis, Qt::AlignBottom);
    bars->attachAxis(yearAxis);

    auto *amountAxis = new QValueAxis();
    amountAxis->setTitleText(QStringLiteral("Betrag"));
    amountAxis->setLabelFormat(QStringLiteral("%.0f"));
    // If every value is equal, e.g. all 0, the range becomes 0 to 1 instead of an empty one.
    if (lowest == highest)
        highest = lowest + 1.0;
    amountAxis->setRange(lowest, highest);
    // Rounds the range ends to round numbers, which can widen the range.
    amountAxis->applyNiceNumbers();
    m_chart->addAxis(amountAxis, Qt::AlignLeft);
    bars->attachAxis(amountAxis);

    // Shown after drawing, so the series read before the error are already visible.
    if (!chartData.error.isEmpty())
        UserMessages::error(this, chartData.error);
}

void FinanceChartDialog::drucken()
{
    // Example: dataset 42 suggests "ZUVA_42_Grafik.pdf".
    ChartOutput::print(*m_view, this, QStringLiteral("Grafik: Auswertung Finanz"),
                       QStringLiteral("ZUVA_%1_Grafik.pdf").arg(m_zuva));
}

void FinanceChartDialog::bildSpeichern()
{
    ChartOutput::savePicture(*m_view, this, QStringLiteral("Grafik als PNG-Bild speichern"),
                             QStringLiteral("ZUVA_%1_Grafik.png").arg(m_zuva));
}

} // namespace zuva
