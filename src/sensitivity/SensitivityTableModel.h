#pragma once

#include "Sensitivity.h"

#include <QAbstractTableModel>

namespace zuva {

// The grid of the sensitivity window: one row per input in the order of the figures (largest span
// first), with the display text in the user's locale and, for the printout, the clipboard and the
// CSV file, the raw number and its decimals (the roles of DataSetModel).
class SensitivityTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Eingabe, Feld, Wert, WertNiedrig, WertHoch, ErgebnisNiedrig, ErgebnisHoch, Spanne, Hinweis, ColumnCount };

    explicit SensitivityTableModel(QObject *parent = nullptr);

    // `runs` must live as long as the model shows them.
    void show(const SensitivityRuns *runs, SensitivityFigures figures);
    const SensitivityFigures &figures() const { return m_figures; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // What the last column says about a row: a step cut at the edge of a share's range, an input of
    // 0, or why a run failed.
    static QString hinweis(const SensitivityEntry &entry);

private:
    // The number in a cell and its decimal places; none for an empty cell.
    std::optional<std::pair<double, int>> number(const SensitivityRow &row, int column) const;

    const SensitivityRuns *m_runs = nullptr;
    SensitivityFigures m_figures;
};

} // namespace zuva
