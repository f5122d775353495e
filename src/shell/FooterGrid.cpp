#include "FooterGrid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

namespace zuva {

namespace {

constexpr int RowIndicatorWidth = 14;
// Room between a cell's border and its text, as the grid's own cells have.
constexpr int CellPadding = 4;

} // namespace

// The footer row: drawn cell by cell where the grid's header places the columns.
class FooterRow : public QWidget
{
public:
    explicit FooterRow(FooterGrid &grid) : QWidget(&grid), m_grid(grid)
    {
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        setFixedHeight(fontMetrics().height() + 2 * CellPadding + 2);
        setFocusPolicy(Qt::NoFocus);
    }

    // The cell of `column` in this row's coordinates; empty for a hidden column.
    QRect cellRect(int column) const
    {
        const QHeaderView *header = m_grid.m_view->horizontalHeader();
        if (column < 0 || column >= header->count() || header->isSectionHidden(column))
            return {};
        return QRect(viewportLeft() + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPalette colours = palette();
        painter.fillRect(rect(), colours.color(QPalette::Window));
        const QColor lines(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, m_grid.m_view));
        painter.setPen(lines.isValid() ? lines : colours.color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));

        // The row indicator's part stays a plain header cell, as in the grid above.
        const QHeaderView *rows = m_grid.m_view->verticalHeader();
        if (!rows->isHidden()) {
            QStyleOptionHeader option;
            option.initFrom(this);
            option.rect = QRect(viewportLeft() - rows->width(), 1, rows->width(), height() - 2);
            option.orientation = Qt::Vertical;
            option.position = QStyleOptionHeader::OnlyOneSection;
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        }

        painter.setClipRect(visibleSpan());
        const QHeaderView *header = m_grid.m_view->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            const QRect full = cellRect(column);
            if (!full.intersects(visibleSpan()))
                continue;
            painter.setPen(lines.isValid() ? lines : colours.color(QPalette::Mid));
            painter.drawLine(full.right(), 0, full.right(), height() - 1);
            if (column < m_grid.m_cells.size() && !m_grid.m_cells.at(column).text.isEmpty()) {
                painter.setPen(colours.color(QPalette::WindowText));
                painter.drawText(full.adjusted(CellPadding, 0, -CellPadding, 0), int(m_grid.m_cells.at(column).alignment),
                                 m_grid.m_cells.at(column).text);
            }
        }
    }

private:
    // Where the grid's viewport begins, in this row's coordinates.
    int viewportLeft() const { return m_grid.m_view->viewport()->mapTo(&m_grid, QPoint(0, 0)).x() - x(); }
    QRect visibleSpan() const { return QRect(viewportLeft(), 0, m_grid.m_view->viewport()->width(), height()); }

    FooterGrid &m_grid;
};

FooterGrid::FooterGrid(QWidget *parent) : QWidget(parent)
{
    m_view = new QTableView(this);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_footer = new FooterRow(*this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    // The footer is drawn anew whenever the columns it stands under may have moved.
    QHeaderView *header = m_view->horizontalHeader();
    FooterRow *footer = m_footer;
    auto redraw = [footer] { footer->update(); };
    connect(header, &QHeaderView::sectionResized, m_footer, redraw);
    connect(header, &QHeaderView::sectionMoved, m_footer, redraw);
    connect(header, &QHeaderView::sectionCountChanged, m_footer, redraw);
    connect(header, &QHeaderView::geometriesChanged, m_footer, redraw);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, redraw);
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, m_footer, redraw);
    setRowIndicator(true);
}

void FooterGrid::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
    m_footer->update();
}

void FooterGrid::setFooterText(int column, const QString &text, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    if (column >= m_cells.size())
        m_cells.resize(column + 1);
    m_cells[column] = {text, alignment};
    footerChanged();
}

QString FooterGrid::footerText(int column) const
{
    return column >= 0 && column < m_cells.size() ? m_cells.at(column).text : QString();
}

Qt::Alignment FooterGrid::footerAlignment(int column) const
{
    return column >= 0 && column < m_cells.size() ? m_cells.at(column).alignment
                                                  : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FooterGrid::clearFooter()
{
    m_cells.clear();
    footerChanged();
}

void FooterGrid::footerChanged()
{
    // A screen reader hears the footer's texts in their order: "Summe: 1.234,50".
    QStringList texts;
    for (const Cell &cell : std::as_const(m_cells)) {
        if (!cell.text.isEmpty())
            texts << cell.text;
    }
    m_footer->setAccessibleDescription(texts.join(QLatin1Char(' ')));
    m_footer->update();
}

void FooterGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool FooterGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

QRect FooterGrid::footerCellRect(int column) const
{
    const QRect cell = m_footer->cellRect(column);
    return cell.isEmpty() ? QRect() : cell.translated(m_footer->pos());
}

void FooterGrid::setRowIndicator(bool shown)
{
    QHeaderView *rows = m_view->verticalHeader();
    rows->setVisible(shown);
    if (shown) {
        rows->setFixedWidth(RowIndicatorWidth);
        rows->setSectionResizeMode(QHeaderView::Fixed);
        rows->setHighlightSections(true);
    }
    m_footer->update();
}

void FooterGrid::setAccessibleCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    m_view->setAccessibleName(caption);
    m_footer->setAccessibleName(caption + QStringLiteral(": Summenzeile"));
    // The grid's corner button is a control too, and is named like every other.
    if (auto *corner = m_view->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->setAccessibleName(caption + QStringLiteral(": Ecke"));
}

} // namespace zuva
