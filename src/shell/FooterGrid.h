#pragma once

#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QStandardItemModel;
class QTableView;

namespace zuva {

// A grid with one footer row under it, as the editor's and the evaluation's grids have: the
// footer's cells stand under the grid's columns, follow their widths and the horizontal scroll,
// and hold texts that their owner writes (sums, "Summe:"). The footer is not part of the model,
// so sorting, filtering or editing the rows never moves it.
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

    // The narrow header at the left that marks the current row, without row numbers.
    void setRowIndicator(bool shown);
    // Sets the accessible name of the grid and of its footer ("<name>: Summenzeile").
    void setAccessibleCaption(const QString &caption);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncColumns();
    void syncGeometry();

    QTableView *m_view = nullptr;
    QTableView *m_footer = nullptr;
    QStandardItemModel *m_footerModel = nullptr;
};

} // namespace zuva
