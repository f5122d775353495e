#pragma once

#include "DatasetHeading.h"
#include "FinanceQueries.h"
#include "FinanceTab.h"
#include "GridPrintDialog.h"
#include "PopulationTab.h"
#include "ResultTypeCatalogue.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace zuva {

class DataSet;
class FinanceViews;
class PopulationViews;
class SqlDatabase;
struct GridSnapshot;

// The evaluation of an editor window: the tabs "Auswertung Finanz" and "Auswertung Bevölk.", and
// what their buttons do (chart, print dialog, clipboard, CSV file). One per editor window; it
// owns the window's single print dialog (FfrmDruckGrid), created on the first print. Filter,
// grouping and area choices and the print dialog's settings stay for every dataset the window
// shows later. Failures are reported in a message box; the window goes on.
class EvaluationPages : public QObject
{
    Q_OBJECT

public:
    // `window` is the editor window: parent of the dialogs, owner of this object.
    EvaluationPages(SqlDatabase &user, const ResultTypeCatalogue &catalogue, QWidget *window);
    ~EvaluationPages() override;

    // The pages to put into the editor's tab widget, which then owns them.
    FinanceTab *financeTab() const { return m_financeTab; }
    PopulationTab *populationTab() const { return m_populationTab; }

    // The dataset the editor shows: `heading` gives its ID, PG, PG_Name, Beschreibung, Projekt
    // and auAnteilZuzug as the user sees them now, whenever a query, a print or the chart needs
    // them. Opens the views for it (OeffneDatensatz).
    void showDataset(std::function<DatasetHeading()> heading);
    // Reads the views again, after every calculation (rgKostentraegerClick and rgGebietClick).
    void refresh();
    // The window closes: the views are closed and a zoomed grid goes back to its place (ZoomAus).
    void closeViews();

    // The print dialog, once a print has created it.
    GridPrintDialog *printDialog() const { return m_printDialog; }
    const FinanceViews &financeViews() const { return *m_financeViews; }
    const PopulationViews &populationViews() const { return *m_populationViews; }

private:
    void rgKostentraegerClick();
    void rgGebietClick();
    void showChart(FinanceView view);
    void copyFinance(FinanceView view);
    void copyPopulation(PopulationGrid which);
    void printGrid(const GridSnapshot &grid);
    void saveCsv(const GridSnapshot &grid);
    bool copy(const DataSet &dataSet);
    void reportError(const std::exception &error);

    SqlDatabase &m_user;
    ResultTypeCatalogue m_catalogue;
    QWidget *m_window;
    FinanceViews *m_financeViews = nullptr;
    PopulationViews *m_populationViews = nullptr;
    QPointer<FinanceTab> m_financeTab;
    QPointer<PopulationTab> m_populationTab;
    QPointer<GridPrintDialog> m_printDialog;
    std::function<DatasetHeading()> m_heading;
};

} // namespace zuva
