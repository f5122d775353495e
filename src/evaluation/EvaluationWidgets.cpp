/*
 * Builds the tool buttons and table settings both evaluation tabs share, so they look and behave
 * alike. iconButton makes a flat button with a 20-pixel picture whose hint serves as tooltip and
 * accessible name; prepareGrid makes a table read-only with single whole-row selection and sizes
 * each column by its declared character width or its title, whichever is wider.
 */
#include "EvaluationWidgets.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace zuva {

QToolButton *EvaluationWidgets::iconButton(const QIcon &icon, const QString &hint, const QString &objectName,
                                           QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    return button;
}

void EvaluationWidgets::prepareGrid(QTableView *table, const std::vector<GridColumn> &columns)
{
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Room for the sort-free header's text and its margins on either side.
    constexpr int Padding = 16;
    const QFontMetrics cells = table->fontMetrics();
    const QFontMetrics titles = header->fontMetrics();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Example: widthChars 15 with an average character width of 7 gives 105; a title 60 wide
        // loses, so the column gets 105 + 16 = 121 pixels.
        const int values = columns[c].widthChars * cells.averageCharWidth();
        const int title = titles.horizontalAdvance(columns[c].field);
        table->setColumnWidth(static_cast<int>(c), std::max(values, title) + Padding);
    }
}

} // namespace zuva
