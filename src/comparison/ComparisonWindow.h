#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QPushButton;
class QRectF;
class QTableView;

namespace zuva {

class ComparisonModel;
class GridPrintDialog;
class NumberEdit;
class SqlDatabase;
class SqlMasterData;

// "ZUVA - Lumora: Vergleich": the decision figures of several datasets side by side, with their
// sum as one area, and their cumulative balances as lines over the years. The user chooses the
// cost bearer and the discount rate; both are remembered for the next comparison. The window only
// reads, except through "Berechnen", which calculates the datasets not yet calculated.
class ComparisonWindow : public QWidget
{
    Q_OBJECT

public:
    ComparisonWindow(SqlDatabase &user, SqlDatabase &master, QWidget *parent = nullptr);
    ~ComparisonWindow() override;

    // Reads the datasets and shows their figures. An ID the database no longer has is reported and
    // left out; false when none is left (the window then stays hidden).
    bool open(const std::vector<qint64> &ids);
    // Reads the datasets shown again (after a calculation, or another program's changes).
    void refresh();

    // The opener the dataset list is given: a new window for every comparison, freed when closed.
    static void openWindow(SqlDatabase &user, SqlDatabase &master, const std::vector<qint64> &ids, QWidget *parent);

    ComparisonModel &model() { return *m_model; }
    QChart *chart() const { return m_chart; }

    // The commands of the buttons.
    void chooseKostentraegerwahl(const QString &wahl);
    void calculateMissing();
    void printGrid();
    void copyGrid();
    void saveCsv();
    void printChart();
    void savePicture();

private:
    QWidget *createControls();
    void applyRate();
    void commitRate();
    void showFigures();
    void drawChart();
    void updateNotice();
    void fitColumns();
    QString fileStem() const;

    SqlDatabase &m_user;
    SqlDatabase &m_master;
    std::unique_ptr<SqlMasterData> m_masterData;
    std::vector<qint64> m_ids;
    ComparisonModel *m_model = nullptr;
    QComboBox *m_wahl = nullptr;
    NumberEdit *m_rate = nullptr;
    // The rate last taken; it comes back when a typed rate is refused.
    double m_acceptedRate = 0.0;
    QLabel *m_notice = nullptr;
    QPushButton *m_calculate = nullptr;
    QTableView *m_grid = nullptr;
    QChart *m_chart = nullptr;
    QChartView *m_chartView = nullptr;
    // Axes, lines and marks stay and take new points: building them anew would cost more than the
    // figures themselves.
    QValueAxis *m_years = nullptr;
    QValueAxis *m_amounts = nullptr;
    std::vector<QLineSeries *> m_lines;
    QScatterSeries *m_breakEven = nullptr;
    QLabel *m_status = nullptr;
    GridPrintDialog *m_printDialog = nullptr;
};

} // namespace zuva
