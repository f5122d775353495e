#pragma once

#include "DatasetHeading.h"
#include "DatasetInput.h"
#include "GridSnapshot.h"
#include "Sensitivity.h"

#include <QDialog>

#include <memory>

class QChart;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTableView;

namespace zuva {

class GridPrintDialog;
class MasterData;
class SensitivityTableModel;

// "Sensitivität": how the balance of one dataset follows each input of the form. A tornado chart of
// the 15 inputs with the largest span (bars from the base figure to the figure at the low and at
// the high value) and a grid of every input; the step, the figure, the cost bearer and the rate are
// chosen above them. The dataset comes as the calculation input (the values as typed, stored or
// not); nothing is written to any database.
class SensitivityWindow : public QDialog
{
    Q_OBJECT

public:
    // The largest number of inputs the chart shows.
    static constexpr int ChartInputs = 15;

    // Calculates at once with the step of 10 % and the cost bearer and rate last chosen for the
    // decision figures. `master` must outlive the window. A dataset whose run fails throws ZuvaError.
    SensitivityWindow(DatasetInput dataset, MasterData &master, DatasetHeading heading, QWidget *parent = nullptr);
    ~SensitivityWindow() override;

    const SensitivityRuns &runs() const { return m_runs; }
    SensitivityTableModel *model() const { return m_model; }
    QChart *chart() const { return m_chart; }
    // The grid as shown, for the printout, the clipboard and the CSV file.
    GridSnapshot snapshot() const;

    // What the controls choose.
    SensitivityFigure figure() const;
    QString kostentraegerwahl() const;
    double zinssatz() const;

    // The actions of the buttons.
    void print();
    void copyToClipboard();
    void saveCsv();
    void savePicture();

private:
    // Runs the engine again for the step chosen (the other choices need no new run).
    void recalculate();
    void showFigures();
    void fillChart();
    QString figureCaption() const;
    void reportError(const std::exception &error);

    DatasetInput m_dataset;
    MasterData &m_master;
    DatasetHeading m_heading;
    SensitivityRuns m_runs;
    SensitivityTableModel *m_model = nullptr;
    QDoubleSpinBox *m_step = nullptr;
    QComboBox *m_figure = nullptr;
    QComboBox *m_bearer = nullptr;
    QDoubleSpinBox *m_rate = nullptr;
    QLabel *m_base = nullptr;
    QChart *m_chart = nullptr;
    QChartView *m_chartView = nullptr;
    QTableView *m_table = nullptr;
    GridPrintDialog *m_printDialog = nullptr;
};

} // namespace zuva
