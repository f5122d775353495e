#pragma once

#include "FinanceChartData.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QChart;
class QChartView;

namespace zuva {

class SqlDatabase;

// "Grafik: Auswertung Finanz" (TfrmChartFinanz): the dataset's expenditures, revenues or balance
// as bars over the forecast years, one series per cost bearer or per result type (at most
// eight). Opened modally for one showing; prints the chart or saves it as a PNG picture.
class FinanceChartDialog : public QDialog
{
    Q_OBJECT

public:
    // `titleLine` is the second line of the chart title: the municipality's name and the
    // dataset's description.
    FinanceChartDialog(SqlDatabase &user, qint64 zuva, ChartValue value, QStringList kostentraeger, QStringList typen,
                       const QString &titleLine, QWidget *parent = nullptr);

    QChart *chart() const { return m_chart; }
    ChartGrouping grouping() const;

    // rgGruppierungClick: draws the series of the chosen grouping. More names than series, or a
    // database error, are reported after the series read so far are drawn.
    void zeigeGruppierung();
    // btDruckenClick: the platform's print dialog, or where no printer is installed a PDF file
    // the user chooses; prints the chart as it is now.
    void drucken();
    // Saves the chart as a PNG picture in a file the user chooses.
    void bildSpeichern();

protected:
    void showEvent(QShowEvent *event) override;

private:
    SqlDatabase &m_user;
    qint64 m_zuva;
    ChartValue m_value;
    QStringList m_kostentraeger;
    QStringList m_typen;
    QButtonGroup *m_gruppierung = nullptr;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    bool m_shown = false;
};

} // namespace zuva
