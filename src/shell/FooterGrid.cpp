#include "FooterGrid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zuva {

namespace {

constexpr int RowIndicatorWidth = 14;

// The footer leaves room at its right end for the grid's vertical scroll bar.
class FooterRow : public QTableView
{
public:
    using QTableView::QTableView;
    void setRightMargin(int margin) { setViewportMargins(0, 0, margin, 0); }
};

} // namespace

FooterGrid::FooterGrid(QWidget *parent) : QWidget(parent)
{
    m_view = new QTableView(this);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);

    m_footerModel = new QStandardItemModel(1, 0, this);
    m_footer = new FooterRow(this);
    m_footer->setModel(m_footerModel);
    m_footer->horizontalHeader()->hide();
    m_footer->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_footer->setSelectionMode(QAbstractItemView::NoSelection);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->setWordWrap(false);
    m_footer->setCornerButtonEnabled(false);
    // The footer's row header only lines the cells up with the grid's; it shows no number.
    m_footerModel->setVerticalHeaderLabels({QString()});
    QFont bold = m_footer->font();
    bold.setBold(true);
    m_footer->setFont(bold);
    const int rowHeight = m_footer->fontMetrics().height() + 6;
    m_footer->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_footer->setFixedHeight(rowHeight + 2 * m_footer->frameWidth());
    QPalette colours = m_footer->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    m_footer->setPalette(colours);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        m_footer->setColumnWidth(column, size);
    });
    // A model read anew may bring its columns after the grid's own handling of the reset.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionCountChanged, this, &FooterGrid::syncColumns);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FooterGrid::syncGeometry);
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &FooterGrid::syncGeometry);
    m_view->verticalHeader()->installEventFilter(this);
    m_view->installEventFilter(this);
    setRowIndicator(true);
}

void FooterGrid::setModel(QAbstractItemModel *model)
{
    m_view->setModel(model);
    if (model != nullptr) {
        // While the grid handles a reset its columns have their default widths for a moment, and
        // the widths come back without a resize signal: the footer follows once that is done.
        connect(model, &QAbstractItemModel::modelReset, this, &FooterGrid::syncColumns, Qt::QueuedConnection);
        connect(model, &QAbstractItemModel::columnsInserted, this, &FooterGrid::syncColumns);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &FooterGrid::syncColumns);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FooterGrid::syncGeometry);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FooterGrid::syncGeometry);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FooterGrid::syncGeometry);
    }
    syncColumns();
}

void FooterGrid::syncColumns()
{
    const int columns = m_view->model() != nullptr ? m_view->model()->columnCount() : 0;
    if (m_footerModel->columnCount() < columns)
        m_footerModel->setColumnCount(columns);
    for (int column = 0; column < m_footerModel->columnCount(); ++column) {
        m_footer->setColumnHidden(column, column >= columns || m_view->isColumnHidden(column));
        if (column < columns)
            m_footer->setColumnWidth(column, m_view->columnWidth(column));
    }
    syncGeometry();
}

void FooterGrid::syncGeometry()
{
    // The footer's own row header takes the width of the grid's, so that the cells line up,
    // and it scrolls with the grid.
    const int columns = std::min(m_footerModel->columnCount(), m_view->horizontalHeader()->count());
    for (int column = 0; column < columns; ++column) {
        if (m_footer->columnWidth(column) != m_view->columnWidth(column))
            m_footer->setColumnWidth(column, m_view->columnWidth(column));
    }
    const int indicator = m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0;
    m_footer->verticalHeader()->setVisible(indicator > 0);
    m_footer->verticalHeader()->setFixedWidth(indicator);
    const int scrollBar = m_view->verticalScrollBar()->isVisible() ? m_view->verticalScrollBar()->width() : 0;
    static_cast<FooterRow *>(m_footer)->setRightMargin(scrollBar);
    m_footer->horizontalScrollBar()->setRange(m_view->horizontalScrollBar()->minimum(),
                                              m_view->horizontalScrollBar()->maximum());
    m_footer->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
}

bool FooterGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide
        || event->type() == QEvent::LayoutRequest)
        syncGeometry();
    return QWidget::eventFilter(watched, event);
}

void FooterGrid::setFooterText(int column, const QString &text, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    if (column >= m_footerModel->columnCount()) {
        m_footerModel->setColumnCount(column + 1);
        syncColumns();
    }
    auto *item = new QStandardItem(text);
    item->setTextAlignment(alignment);
    item->setEditable(false);
    m_footerModel->setItem(0, column, item);
}

QString FooterGrid::footerText(int column) const
{
    const QStandardItem *item = m_footerModel->item(0, column);
    return item != nullptr ? item->text() : QString();
}

Qt::Alignment FooterGrid::footerAlignment(int column) const
{
    const QStandardItem *item = m_footerModel->item(0, column);
    return item != nullptr ? item->textAlignment() : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
}

void FooterGrid::clearFooter()
{
    for (int column = 0; column < m_footerModel->columnCount(); ++column)
        m_footerModel->setItem(0, column, nullptr);
}

void FooterGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool FooterGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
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
    syncGeometry();
}

void FooterGrid::setAccessibleCaption(const QString &caption)
{
    setAccessibleName(caption);
    m_view->setAccessibleName(caption);
    m_footer->setAccessibleName(caption + QStringLiteral(": Summenzeile"));
    // The corner buttons of grid and footer are controls too, and are named like every other.
    if (auto *corner = m_view->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->setAccessibleName(caption + QStringLiteral(": Ecke"));
    if (auto *corner = m_footer->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->setAccessibleName(caption + QStringLiteral(": Summenzeile, Ecke"));
}

} // namespace zuva
