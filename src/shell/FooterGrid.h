#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

class QAbstractItemModel;
class QTableView;

namespace zuva {

class FooterRow;

// A grid with one footer row under it, as the editor's and the evaluation's grids have: the
// footer's cells stand under the grid's columns, follow their widths and the horizontal scroll,
// and hold texts that their owner writes (sums, "Summe:"). The footer is not part of the model,
// so sorting, filtering or editing the rows never moves it; it takes its cells' places from the
// grid's own header each time it is drawn, so it cannot lag behind the grid. Screen readers
// read the footer as a group of labels, one per sum, each named after the row's caption and its
// column ("Summe Einnahme: 1.234,50"); a footer text ending in ':' is the row's caption.
class FooterGrid : public QWidget
{
    Q_OBJECT

public:
    explicit FooterGrid(QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    void setModel(QAbstractItemModel *model);

    // The text of the footer cell under `column`; right-aligned unless told otherwise.
    void setFooterText(int column, const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    QString footerText(int column) const;
    Qt::Alignment footerAlignment(int column) const;
    void clearFooter();
    // A grid without a footer row (the footer is shown by default).
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    // Where the footer cell of `column` stands, in this widget's coordinates (empty when the
    // column is hidden); a column scrolled out of sight lies outside the grid's viewport.
    QRect footerCellRect(int column) const;

    // The narrow header at the left that marks the current row, without row numbers.
    void setRowIndicator(bool shown);
    // Sets the accessible name of the grid and of its footer ("<name>: Summenzeile").
    void setAccessibleCaption(const QString &caption);

private:
    struct Cell
    {
        QString text;
        Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    };

    void footerChanged();

    QTableView *m_view = nullptr;
    FooterRow *m_footer = nullptr;
    QVector<Cell> m_cells;
    QString m_caption;

    friend class FooterRow;
};

} // namespace zuva
