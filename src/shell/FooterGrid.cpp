/*
 * Wraps a QTableView with a footer row below it, whose cells line up under the view's columns, and
 * presents the footer's sums to screen readers. FooterGrid keeps the cell texts and alignments
 * indexed by logical column; FooterRow paints them at positions read from the view's horizontal
 * header and viewport, and is repainted whenever header geometry or scrolling changes. A factory,
 * installed once, gives FooterRow an accessible interface that shows each sum cell as its own
 * static-text child, made on first use and kept per column. Setting or clearing a footer text
 * refreshes the row's description, repaints it and, when a screen reader listens, announces the
 * change.
 */
#include "FooterGrid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

namespace zuva {

namespace {

// Pixel width of the vertical header when the row indicator is shown; the footer reserves the same
// width for its indicator cell.
constexpr int RowIndicatorWidth = 14;
// Room between a cell's border and its text, as the grid's own cells have.
constexpr int CellPadding = 4;

} // namespace

// The footer row: drawn cell by cell where the grid's header places the columns.
class FooterRow : public QWidget
{
    Q_OBJECT

public:
    explicit FooterRow(FooterGrid &grid) : QWidget(&grid), m_grid(grid)
    {
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        // One line of text, padding above and below, and 2 pixels for the top and bottom border
        // lines drawn in paintEvent.
        setFixedHeight(fontMetrics().height() + 2 * CellPadding + 2);
        setFocusPolicy(Qt::NoFocus);
    }

    // The cell of `column` in this row's coordinates; empty for a hidden column.
    QRect cellRect(int column) const
    {
        const QHeaderView *header = m_grid.m_view->horizontalHeader();
        if (column < 0 || column >= header->count() || header->isSectionHidden(column))
            return {};
        // sectionViewportPosition already includes the horizontal scroll, so a column scrolled off
        // to the left gets an x left of the viewport.
        return QRect(viewportLeft() + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
    }

    // The columns whose footer cell holds a sum, in the order the user sees them. A text ending
    // in ':' ("Summe:") is the row's caption, not a sum; a hidden column's sum is not shown.
    QVector<int> sumColumns() const
    {
        const QHeaderView *header = m_grid.m_view->horizontalHeader();
        QVector<int> columns;
        for (int visual = 0; visual < header->count(); ++visual) {
            // Walks the visual order and maps it to logical columns, because m_cells is indexed by
            // logical column while screen readers must hear the columns as displayed.
            const int column = header->logicalIndex(visual);
            if (column < 0 || column >= m_grid.m_cells.size() || header->isSectionHidden(column))
                continue;
            const QString &text = m_grid.m_cells.at(column).text;
            if (!text.isEmpty() && !text.endsWith(QLatin1Char(':')))
                columns << column;
        }
        return columns;
    }

    // What a screen reader says for the sum under `column`: "Summe Einnahme: 1.234,56", after
    // the row's caption and the column's title.
    QString sumName(int column) const
    {
        QString caption = QStringLiteral("Summe");
        for (const FooterGrid::Cell &cell : std::as_const(m_grid.m_cells)) {
            if (cell.text.endsWith(QLatin1Char(':'))) {
                // The first cell ending in ':' gives the caption, "Summe:" becoming "Summe";
                // without such a cell the caption stays "Summe".
                caption = cell.text.chopped(1).trimmed();
                break;
            }
        }
        const QAbstractItemModel *model = m_grid.m_view->model();
        // With caption "Summe", header title "Einnahme" and footer text "1.234,56" the name is
        // "Summe Einnahme: 1.234,56"; an empty title leaves just "Summe: 1.234,56".
        const QString title = model != nullptr ? model->headerData(column, Qt::Horizontal).toString() : QString();
        if (!title.isEmpty())
            caption += QLatin1Char(' ') + title;
        return caption + QStringLiteral(": ") + m_grid.footerText(column);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPalette colours = palette();
        painter.fillRect(rect(), colours.color(QPalette::Window));
        // The grid line colour comes from the style's hint for the table view; when the hint is
        // invalid, the palette's Mid colour is used instead, here and for every column line.
        const QColor lines(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, m_grid.m_view));
        painter.setPen(lines.isValid() ? lines : colours.color(QPalette::Mid));
        // Inset by one pixel at the right and bottom so the border lies inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));

        // The row indicator's part stays a plain header cell, as in the grid above.
        const QHeaderView *rows = m_grid.m_view->verticalHeader();
        if (!rows->isHidden()) {
            QStyleOptionHeader option;
            option.initFrom(this);
            // The indicator cell fills the space left of the viewport, one pixel in from the top
            // and bottom so the border stays visible.
            option.rect = QRect(viewportLeft() - rows->width(), 1, rows->width(), height() - 2);
            option.orientation = Qt::Vertical;
            option.position = QStyleOptionHeader::OnlyOneSection;
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        }

        // Clipped to the viewport's span, so cells scrolled past either edge do not paint over the
        // indicator cell or past the viewport's end.
        painter.setClipRect(visibleSpan());
        const QHeaderView *header = m_grid.m_view->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            const QRect full = cellRect(column);
            // A hidden column's empty rectangle intersects nothing, so it is skipped along with
            // columns scrolled out of view.
            if (!full.intersects(visibleSpan()))
                continue;
            painter.setPen(lines.isValid() ? lines : colours.color(QPalette::Mid));
            // Each cell's right edge is drawn as the column separator, matching the grid's lines.
            painter.drawLine(full.right(), 0, full.right(), height() - 1);
            if (column < m_grid.m_cells.size() && !m_grid.m_cells.at(column).text.isEmpty()) {
                painter.setPen(colours.color(QPalette::WindowText));
                // Text is inset by CellPadding on both sides and drawn with the alignment stored
                // for the column.
                painter.drawText(full.adjusted(CellPadding, 0, -CellPadding, 0), int(m_grid.m_cells.at(column).alignment),
                                 m_grid.m_cells.at(column).text);
            }
        }
    }

private:
    // Where the grid's viewport begins, in this row's coordinates.
    int viewportLeft() const { return m_grid.m_view->viewport()->mapTo(&m_grid, QPoint(0, 0)).x() - x(); }
    // The viewport's horizontal extent in this row's coordinates, over the row's full height.
    QRect visibleSpan() const { return QRect(viewportLeft(), 0, m_grid.m_view->viewport()->width(), height()); }

    // The owning grid, which is also this widget's parent; its view and cells are read directly on
    // every paint and query.
    FooterGrid &m_grid;
};

namespace {

// One sum of the footer row as a screen reader reads it: a label named after the sum.
class FooterSumAccessible : public QAccessibleInterface
{
public:
    // QPointer lets every method notice when the row has been destroyed.
    FooterSumAccessible(FooterRow *row, int column) : m_row(row), m_column(column) {}

    bool isValid() const override { return !m_row.isNull(); }
    // No QObject stands behind a sum, so window() and parent() are found through the row.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *row = parent();
        return row != nullptr ? row->window() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_row.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (m_row.isNull())
            return {};
        switch (kind) {
        case QAccessible::Name:
            return m_row->sumName(m_column);
        case QAccessible::Value:
            // The parent widget is the FooterGrid the row was built with; Value gives only the
            // sum, while Name adds the caption and the column title.
            return static_cast<const FooterGrid *>(m_row->parentWidget())->footerText(m_column);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (m_row.isNull())
            return {};
        const QRect cell = m_row->cellRect(m_column);
        // Reported in global screen coordinates; a hidden column gives an empty rectangle.
        return cell.isEmpty() ? QRect() : QRect(m_row->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        // Invisible when the row is gone or hidden; offscreen when the cell lies outside the row,
        // such as a column scrolled out sideways.
        if (m_row.isNull() || !m_row->isVisible())
            state.invisible = true;
        else if (!m_row->rect().intersects(m_row->cellRect(m_column)))
            state.offscreen = true;
        return state;
    }

    int column() const { return m_column; }

private:
    QPointer<FooterRow> m_row;
    int m_column;
};

// The footer row as a group of its sums, so that each sum is read on its own with its column.
class FooterRowAccessible : public QAccessibleWidget
{
public:
    explicit FooterRowAccessible(FooterRow *row) : QAccessibleWidget(row, QAccessible::Grouping) {}
    ~FooterRowAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_sums))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The children are recomputed on each query, so they follow moved or hidden columns and
    // changed texts.
    int childCount() const override { return static_cast<int>(row()->sumColumns().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QVector<int> columns = row()->sumColumns();
        // An index outside the current sums gives nullptr.
        return index >= 0 && index < columns.size() ? sum(columns.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return static_cast<int>(row()->sumColumns().indexOf(it.key()));
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (const int column : row()->sumColumns()) {
            QAccessibleInterface *cell = sum(column);
            // x and y are global screen coordinates, the same as rect() returns.
            if (cell->rect().contains(x, y))
                return cell;
        }
        return nullptr;
    }

    // The sums were written anew: their names and perhaps their number changed.
    void announceChanges()
    {
        // ObjectReorder says the list of children may have changed; NameChanged then goes out for
        // every interface made so far, including columns that no longer hold a sum.
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
        for (const QAccessible::Id id : std::as_const(m_sums)) {
            QAccessibleEvent renamed(QAccessible::accessibleInterface(id), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }

private:
    FooterRow *row() const { return static_cast<FooterRow *>(widget()); }
    QAccessibleInterface *sum(int column) const
    {
        // Made on first request and reused after that, so each column keeps a single interface id.
        auto found = m_sums.constFind(column);
        if (found == m_sums.cend()) {
            auto *cell = new FooterSumAccessible(row(), column);
            // Once registered, the interface is held by Qt's accessibility cache under the
            // returned id until the destructor deletes it.
            found = m_sums.insert(column, QAccessible::registerAccessibleInterface(cell));
        }
        return QAccessible::accessibleInterface(found.value());
    }

    // One interface per column for the row's lifetime, so that a screen reader keeps its place.
    mutable QHash<int, QAccessible::Id> m_sums;
};

QAccessibleInterface *footerRowAccessible(const QString &className, QObject *object)
{
    // The factory is asked with the meta-object's qualified class name; every other class falls
    // through to nullptr and gets Qt's own interface.
    if (className == QLatin1String("zuva::FooterRow") && object != nullptr && object->isWidgetType())
        return new FooterRowAccessible(static_cast<FooterRow *>(object));
    return nullptr;
}

} // namespace

FooterGrid::FooterGrid(QWidget *parent) : QWidget(parent)
{
    // The static's initialiser runs once, on the first FooterGrid built, so the factory is
    // installed only once.
    static const bool accessible = [] {
        QAccessible::installFactory(&footerRowAccessible);
        return true;
    }();
    Q_UNUSED(accessible)

    m_view = new QTableView(this);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    // Built after m_view, since FooterRow reads the view when it paints.
    m_footer = new FooterRow(*this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    // The footer is drawn anew whenever the columns it stands under may have moved.
    QHeaderView *header = m_view->horizontalHeader();
    FooterRow *footer = m_footer;
    // The lambda captures the footer, not the grid, and each connection uses m_footer as its
    // context, so they end with the footer.
    auto redraw = [footer] { footer->update(); };
    connect(header, &QHeaderView::sectionResized, m_footer, redraw);
    connect(header, &QHeaderView::sectionMoved, m_footer, redraw);
    connect(header, &QHeaderView::sectionCountChanged, m_footer, redraw);
    connect(header, &QHeaderView::geometriesChanged, m_footer, redraw);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, redraw);
    // A vertical scroll bar that appears or disappears changes the viewport's width and so the
    // footer's visible span.
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, m_footer, redraw);
    // The row indicator is on by default, which also fixes its width.
    setRowIndicator(true);
}

void FooterGrid::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
    // A new model may change the column count and widths, so the footer is redrawn.
    m_footer->update();
}

void FooterGrid::setFooterText(int column, const QString &text, Qt::Alignment alignment)
{
    // Negative columns are ignored.
    if (column < 0)
        return;
    if (column >= m_cells.size())
        m_cells.resize(column + 1);
    m_cells[column] = {text, alignment};
    footerChanged();
}

QString FooterGrid::footerText(int column) const
{
    // Columns outside the list give an empty text.
    return column >= 0 && column < m_cells.size() ? m_cells.at(column).text : QString();
}

Qt::Alignment FooterGrid::footerAlignment(int column) const
{
    // Columns outside the list report right and vertically centred.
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
    // Non-empty texts joined by spaces, so "Summe:" and "1.234,50" become "Summe: 1.234,50".
    m_footer->setAccessibleDescription(texts.join(QLatin1Char(' ')));
    m_footer->update();
    // Only a listening screen reader is told; otherwise no interface is made for the footer.
    if (QAccessible::isActive()) {
        // Querying the interface would create one, so it is done only while accessibility is
        // active.
        if (auto *row = dynamic_cast<FooterRowAccessible *>(QAccessible::queryAccessibleInterface(m_footer)))
            row->announceChanges();
    }
}

void FooterGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool FooterGrid::isFooterVisible() const
{
    // isHidden reports the footer's own setting even while the grid itself is not shown.
    return !m_footer->isHidden();
}

QRect FooterGrid::footerCellRect(int column) const
{
    const QRect cell = m_footer->cellRect(column);
    // Moved by the footer's position into the grid's coordinates.
    return cell.isEmpty() ? QRect() : cell.translated(m_footer->pos());
}

void FooterGrid::setRowIndicator(bool shown)
{
    QHeaderView *rows = m_view->verticalHeader();
    // Hiding keeps the fixed width; paintEvent then leaves out the indicator cell.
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
    // The footer is named "<caption>: Summenzeile".
    m_footer->setAccessibleName(caption + QStringLiteral(": Summenzeile"));
    // The grid's corner button is a control too, and is named like every other.
    if (auto *corner = m_view->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->setAccessibleName(caption + QStringLiteral(": Ecke"));
}

} // namespace zuva

#include "FooterGrid.moc"
