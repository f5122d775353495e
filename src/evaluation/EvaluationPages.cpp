/*
 * Connects the two evaluation tabs to the dataset the editor shows and carries out what their
 * buttons ask for. The constructor creates the finance and population views and tabs and wires
 * each tab signal to a private slot or lambda. Print and CSV requests take a snapshot of the
 * chosen grid and pass it to printGrid or saveCsv. The dataset is known only through the heading
 * callback set by showDataset; while it is empty, queries, the chart and printing do nothing, and
 * closeViews empties it again. The actions that run queries, copy, chart or write a file catch
 * std::exception and show it through reportError.
 */
#include "EvaluationPages.h"

#include "CsvExport.h"
#include "DataSetModel.h"
#include "FinanceChartDialog.h"
#include "FinanceViews.h"
#include "KopiereInZwischenablage.h"
#include "PopulationViews.h"
#include "PrintOutput.h"
#include "UserMessages.h"

#include <QRegularExpression>

#include <exception>

namespace zuva {

// The views get this object as parent, so they go with it; the tabs start without a parent, which
// is why the destructor checks them.
EvaluationPages::EvaluationPages(SqlDatabase &user, const ResultTypeCatalogue &catalogue, QWidget *window)
    : QObject(window), m_user(user), m_catalogue(catalogue), m_window(window),
      m_financeViews(new FinanceViews(this)), m_populationViews(new PopulationViews(this))
{
    // Without a parent until the editor puts them into its tab widget.
    m_financeTab = new FinanceTab(*m_financeViews, m_catalogue);
    m_populationTab = new PopulationTab(*m_populationViews);

    connect(m_financeTab, &FinanceTab::filterChanged, this, &EvaluationPages::rgKostentraegerClick);
    connect(m_financeTab, &FinanceTab::chartRequested, this, &EvaluationPages::showChart);
    connect(m_financeTab, &FinanceTab::copyRequested, this, &EvaluationPages::copyFinance);
    // After the print dialog closes, the zoomed finance grid goes back to its place, whatever the
    // user did in the dialog.
    connect(m_financeTab, &FinanceTab::printRequested, this, [this](FinanceView view) {
        printGrid(m_financeTab->snapshot(view));
        m_financeTab->ZoomAus();
    });
    connect(m_financeTab, &FinanceTab::csvRequested, this, [this](FinanceView view) {
        saveCsv(m_financeTab->snapshot(view));
        m_financeTab->ZoomAus();
    });
    connect(m_populationTab, &PopulationTab::gebietChanged, this, &EvaluationPages::rgGebietClick);
    connect(m_populationTab, &PopulationTab::copyRequested, this, &EvaluationPages::copyPopulation);
    connect(m_populationTab, &PopulationTab::printRequested, this,
            [this](PopulationGrid which) { printGrid(m_populationTab->snapshot(which)); });
    connect(m_populationTab, &PopulationTab::csvRequested, this,
            [this](PopulationGrid which) { saveCsv(m_populationTab->snapshot(which)); });
}

// QPointer turns null once a tab has been deleted elsewhere, so a page already gone is skipped; a
// page with a parent is left to that parent.
EvaluationPages::~EvaluationPages()
{
    // Pages that no tab widget has taken are still ours.
    if (m_financeTab && m_financeTab->parent() == nullptr)
        delete m_financeTab;
    if (m_populationTab && m_populationTab->parent() == nullptr)
        delete m_populationTab;
}

void EvaluationPages::showDataset(std::function<DatasetHeading()> heading)
{
    // The callback is kept, not its result, so every later query, print or chart sees the heading
    // as it is at that moment.
    m_heading = std::move(heading);
    refresh();
}

void EvaluationPages::refresh()
{
    rgKostentraegerClick();
    rgGebietClick();
}

void EvaluationPages::closeViews()
{
    // With the callback empty, later filter changes, prints and charts find no dataset and do
    // nothing until showDataset is called again.
    m_heading = nullptr;
    m_financeTab->ZoomAus();
    m_financeViews->close();
    m_populationViews->close();
}

void EvaluationPages::rgKostentraegerClick()
{
    // No dataset shown yet (FPrepared): the choices are kept for the next one.
    if (!m_heading)
        return;
    try {
        // Only the dataset's ID is needed here; the heading is asked anew on each call.
        m_financeViews->open(m_user, m_heading().id, m_financeTab->filter());
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void EvaluationPages::rgGebietClick()
{
    if (!m_heading)
        return;
    try {
        // The population views take the whole heading, not only its ID, together with the chosen
        // area.
        m_populationViews->open(m_user, m_heading(), m_populationTab->gebietIndex());
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void EvaluationPages::showChart(FinanceView view)
{
    if (m_heading) {
        // Read once, so the chart's ID and its title line come from the same moment.
        const DatasetHeading dataset = m_heading();
        try {
            // The chart value follows the zoomed view, and the series names come from the
            // catalogue's cost bearers and types, not from the tab's filter.
            FinanceChartDialog dialog(m_user, dataset.id, FinanceChartData::valueFor(view), m_catalogue.costBearers,
                                      m_catalogue.types, dataset.pgName + QStringLiteral(": ") + dataset.beschreibung,
                                      m_window);
            dialog.exec();
        } catch (const std::exception &error) {
            reportError(error);
        }
    }
    // Runs also when no dataset is shown or the chart failed, so the zoomed grid returns in every
    // case.
    m_financeTab->ZoomAus();
}

void EvaluationPages::copyFinance(FinanceView view)
{
    // A copy that fails leaves the grid zoomed, so that the user can try again.
    if (copy(m_financeViews->dataSet(view)))
        m_financeTab->ZoomAus();
}

void EvaluationPages::copyPopulation(PopulationGrid which)
{
    // Any value other than Wohneinheiten selects the Bewohner grid.
    const DataSetModel *model =
        which == PopulationGrid::Wohneinheiten ? m_populationViews->wohneinheiten() : m_populationViews->bewohner();
    copy(model->dataSet());
}

// Returns whether the clipboard copy succeeded; copyFinance uses it to decide on ZoomAus,
// copyPopulation ignores it.
bool EvaluationPages::copy(const DataSet &dataSet)
{
    try {
        KopiereInZwischenablage(dataSet);
        return true;
    } catch (const std::exception &error) {
        reportError(error);
        return false;
    }
}

void EvaluationPages::printGrid(const GridSnapshot &grid)
{
    if (!m_heading)
        return;
    const DatasetHeading dataset = m_heading();
    // Made on the first print and reused afterwards, so its settings stay; if it has been deleted,
    // QPointer is null and a new one is made.
    if (!m_printDialog)
        m_printDialog = new GridPrintDialog(m_window);
    // A dataset without a municipality number shows none rather than 0.
    m_printDialog->setHeading(QString::number(dataset.id), dataset.pg != 0 ? QString::number(dataset.pg) : QString(),
                              dataset.pgName, dataset.beschreibung);
    m_printDialog->setGrid(grid);
    m_printDialog->exec();
}

void EvaluationPages::saveCsv(const GridSnapshot &grid)
{
    // Without a shown dataset the suggested name carries the ID 0.
    const qint64 id = m_heading ? m_heading().id : 0;
    QString name = QStringLiteral("ZUVA %1 %2").arg(QString::number(id), grid.caption);
    // Example: ID 42 and caption "Saldo (Jahr)" give "ZUVA 42 Saldo Jahr" here and
    // "ZUVA_42_Saldo_Jahr.csv" after the next line.
    name.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|()€]")));
    name = name.simplified().replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".csv");
    QString path = PrintOutput::chooseSaveFile(m_window, QStringLiteral("Tabelle als CSV-Datei speichern"),
                                               PrintOutput::suggestedPath(name), QStringLiteral("CSV-Dateien (*.csv)"));
    // An empty path writes nothing.
    if (path.isEmpty())
        return;
    // The test ignores case, so "x.CSV" stays as it is while "x" becomes "x.csv".
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QLatin1String(".csv");
    try {
        CsvExport::write(grid, path);
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void EvaluationPages::reportError(const std::exception &error)
{
    // The exception text is read as UTF-8.
    UserMessages::error(m_window, QString::fromUtf8(error.what()));
}

} // namespace zuva
