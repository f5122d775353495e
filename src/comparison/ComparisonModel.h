#pragma once

#include "ComparedDataset.h"
#include "DecisionFigures.h"
#include "GridSnapshot.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace zuva {

// The grid of the comparison: one row per decision figure, a column with the figures' names, one
// column per dataset and a last column "Summe" with the datasets taken as one area. The ledger is
// given once (setDatasets); choosing another cost bearer or rate only computes the figures again.
// Cells offer the value behind their text (DataSetModel's roles), so the printout, the CSV file and
// the clipboard are made from the same snapshot.
class ComparisonModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Figure {
        Einnahmen,
        Ausgaben,
        Saldo,
        Barwert,
        Ausgleichsjahr,
        TiefsterSaldo,
        TiefsterSaldoJahr,
        Wohneinheiten,
        Bewohner,
        SaldoJeWohneinheit,
        BarwertJeWohneinheit,
        SaldoJeBewohner,
        BarwertJeBewohner,
        FigureCount
    };

    // What a cell of a dataset that has not been calculated says; it never shows zeros.
    static const QString NichtBerechnet;
    // No break-even year: the cumulative balance is negative at the end.
    static const QString Nie;
    // No value: no housing units or residents, or a balance that never goes below 0.
    static const QString KeinWert;

    explicit ComparisonModel(QObject *parent = nullptr);

    // The figure's name in the first column, and what it means (its tooltip).
    static QString caption(Figure figure);
    static QString explanation(Figure figure);

    void setDatasets(std::vector<ComparedDataset> datasets);
    // One of Kostentraegerwahlen; another text is ignored.
    void setKostentraegerwahl(const QString &wahl);
    // Percent per year, 0 to 100; another value is ignored.
    void setZinssatz(double prozent);

    const QString &kostentraegerwahl() const { return m_wahl; }
    double zinssatz() const { return m_zinssatz; }
    const std::vector<ComparedDataset> &datasets() const { return m_datasets; }
    // The figures of the dataset at `index` (none when it is not calculated) and of the sum.
    const std::optional<DecisionFigures> &figures(std::size_t index) const { return m_figures.at(index); }
    const std::optional<DecisionFigures> &sumFigures() const { return m_sum; }
    // The datasets that have not been calculated, in column order.
    std::vector<qint64> notCalculated() const;

    // The model column of a dataset, and of the sum.
    static int datasetColumn(std::size_t index) { return static_cast<int>(index) + 1; }
    int sumColumn() const { return static_cast<int>(m_datasets.size()) + 1; }

    // Cost bearer and rate as the grid's caption, the chart's title and the printout name them.
    QString choiceText() const;
    // The grid as shown, for printing, the CSV file and the clipboard; `widths` are the screen
    // widths of the columns (missing ones count 80 pixels).
    GridSnapshot snapshot(const std::vector<int> &widths = {}) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Cell
    {
        QString text;
        QVariant value;
        int decimals = -1;
    };

    void recompute();
    static Cell cell(const std::optional<DecisionFigures> &figures, Figure figure);
    const std::optional<DecisionFigures> *figuresOfColumn(int column) const;

    std::vector<ComparedDataset> m_datasets;
    std::vector<std::optional<DecisionFigures>> m_figures;
    std::optional<DecisionFigures> m_sum;
    QString m_wahl;
    double m_zinssatz = StandardZinssatz;
};

} // namespace zuva
