/*
 * Puts a FooterGrid's table view in front of a ChildTableModel and a ChildCellDelegate so that one
 * dataset's child rows are edited in place, one row at a time. Leaving the pending row, Enter in
 * the last column, the navigator's actions and the grid's keys all store through storeForUser,
 * which reports a refusal and returns false so that the caller stays where it is. m_busy is set by
 * a QScopedValueRollback around every model call and every change of the current cell made here.
 * While it is set, currentRowChanged and editorClosed do nothing and allowEditIn refuses edits
 * outside the pending row, so the grid's own moves never store a row. Footer sums and the
 * navigator's enabled actions are recomputed from model and delegate signals.
 */
#include "ChildGrid.h"

#include "ChildCellDelegate.h"
#include "ChildTableModel.h"
#include "FooterGrid.h"
#include "UserMessages.h"
#include "ZuvaError.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zuva {

namespace {

// Room for the cell margins and a drop-down's arrow beside the widest text of a column.
constexpr int ColumnPadding = 28;

} // namespace

ChildGrid::ChildGrid(SqlDatabase &user, ChildTable table, const QString &caption, bool withNavigator, QWidget *parent)
    : QWidget(parent), m_user(user)
{
    // The grid first: it goes first when the widget is destroyed, before the model it shows.
    m_grid = new FooterGrid(this);
    // The delegate is given the model itself, so the model must exist before it.
    m_model = new ChildTableModel(user, std::move(table), this);
    m_delegate = new ChildCellDelegate(*m_model, this);
    m_grid->setModel(m_model);
    m_grid->setAccessibleCaption(caption);
    setAccessibleName(caption);

    QTableView *view = m_grid->view();
    view->setItemDelegate(m_delegate);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing into a selected cell open its editor directly.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    // The filter sees the view's keys before the view does, so Enter, Escape, Insert and
    // Ctrl+Delete can be taken over in eventFilter.
    view->installEventFilter(this);
    // One cell is selected at a time, so the corner button has nothing to select.
    view->setCornerButtonEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    // Without a navigator m_navigator stays null; updateNavigator and the Insert and Delete keys
    // in eventFilter check for that.
    if (withNavigator) {
        m_navigator = new RowNavigator(this);
        m_navigator->setGridName(caption);
        layout->addWidget(m_navigator);
        connect(m_navigator, &RowNavigator::triggered, this, &ChildGrid::act);
    }

    // The delegate asks this guard with the row about to be edited; false keeps the editor from
    // opening.
    m_delegate->setEditGuard([this](int row) { return allowEditIn(row); });
    // A refused cell is reported once its editor has closed, not from inside the closing.
    connect(m_delegate, &ChildCellDelegate::refused, this, &ChildGrid::reportError, Qt::QueuedConnection);
    connect(m_delegate, &ChildCellDelegate::editorOpenChanged, this, &ChildGrid::updateNavigator);
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) { editorClosed(hint); });
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ChildGrid::currentRowChanged);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ChildGrid::updateNavigator);
    connect(m_model, &ChildTableModel::pendingChanged, this, &ChildGrid::updateNavigator);
    // Every change of values or rows can change a column's sum, so the footer follows all of them.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ChildGrid::updateFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ChildGrid::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ChildGrid::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ChildGrid::updateFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ChildGrid::updateNavigator);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ChildGrid::updateNavigator);

    // The model holds no dataset yet, so this sets the widths, the empty footer and the
    // navigator's state with no dataset shown.
    sizeColumns();
    updateFooter();
    updateNavigator();
}

ChildGrid::~ChildGrid()
{
    // The children go after this part of the object: nothing of theirs may call back into it.
    m_grid->view()->removeEventFilter(this);
    // disconnect(this) drops every connection from that sender to this object, the lambdas too,
    // because they were connected with this as their context.
    m_grid->view()->selectionModel()->disconnect(this);
    m_delegate->disconnect(this);
    m_model->disconnect(this);
}

qint64 ChildGrid::datasetId() const
{
    return m_model->datasetId();
}

bool ChildGrid::hasPendingRow() const
{
    return m_model->hasPendingRow();
}

void ChildGrid::showDataset(qint64 id)
{
    // Clearing first means a failed load leaves no rows of the previous dataset on screen.
    closeRows();
    try {
        const QScopedValueRollback busy(m_busy, true);
        m_model->load(id);
    } catch (const std::exception &error) {
        reportError(QString::fromStdString(error.what()));
        return;
    }
    // With no rows this leaves no current cell; the check only runs after a successful load.
    setCurrentRow(0, 0);
    checkStoredRows();
}

void ChildGrid::storePending()
{
    // storeRow's ZuvaError reaches the caller here; the check only follows when a row was actually
    // written, not when nothing was pending or an empty new row was dropped.
    if (storeRow())
        checkStoredRows();
}

bool ChildGrid::storeRow()
{
    // A non-empty text is the reason the open editor's value was refused; throwing keeps that cell
    // from being lost without a word.
    const QString refused = m_delegate->commitOpenEditor();
    if (!refused.isEmpty())
        throw ZuvaError(refused.toStdString());
    const QScopedValueRollback busy(m_busy, true);
    return m_model->storePending();
}

void ChildGrid::closeRows()
{
    m_delegate->discardOpenEditor();
    const QScopedValueRollback busy(m_busy, true);
    m_model->clear();
}

void ChildGrid::discardPending()
{
    m_delegate->discardOpenEditor();
    const QScopedValueRollback busy(m_busy, true);
    m_model->cancelPending();
}

void ChildGrid::reload()
{
    // A datasetId of 0 means no dataset is shown, as after closeRows.
    const qint64 id = m_model->datasetId();
    if (id == 0)
        return;
    // Only the row and column are used afterwards: load resets the model, which invalidates the
    // index itself. A cell at row 5 when only 3 rows come back lands on row 2 through
    // setCurrentRow's clamping.
    const QModelIndex current = m_grid->view()->currentIndex();
    m_delegate->discardOpenEditor();
    try {
        const QScopedValueRollback busy(m_busy, true);
        m_model->load(id);
    } catch (const std::exception &error) {
        reportError(QString::fromStdString(error.what()));
        return;
    }
    setCurrentRow(current.isValid() ? current.row() : 0, current.isValid() ? current.column() : 0);
}

void ChildGrid::reportError(const QString &text)
{
    UserMessages::error(this, text);
}

bool ChildGrid::storeForUser(bool checkAfterwards)
{
    try {
        if (storeRow() && checkAfterwards)
            checkStoredRows();
        return true;
    } catch (const std::exception &error) {
        reportError(QString::fromStdString(error.what()));
        return false;
    }
}

void ChildGrid::currentRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The grid's own moves, such as a reset or a step back to a refused row, must not store.
    if (m_busy)
        return;
    const int pending = m_model->pendingRow();
    // Only leaving the pending row stores: with row 2 pending, a move from row 2 to row 4 stores,
    // while moves within row 2 or between other rows do not.
    if (pending < 0 || !previous.isValid() || previous.row() != pending || current.row() == pending)
        return;
    if (storeForUser())
        return;
    // The row was refused: the grid goes back to it, so that the user sees what to correct.
    setCurrentRow(pending, previous.column());
    // A mouse click selects the clicked cell after this; the selection follows the row back.
    QTimer::singleShot(0, this, [this] {
        QTableView *view = m_grid->view();
        if (view->currentIndex().isValid())
            view->selectionModel()->select(view->currentIndex(), QItemSelectionModel::ClearAndSelect);
    });
}

bool ChildGrid::allowEditIn(int row)
{
    const int pending = m_model->pendingRow();
    if (pending < 0 || pending == row)
        return true;
    // Editing another row means leaving the pending one.
    return !m_busy && storeForUser();
}

void ChildGrid::act(RowNavigator::Action action)
{
    switch (action) {
    case RowNavigator::Action::Insert:
        insertRow();
        break;
    case RowNavigator::Action::Delete:
        deleteRow();
        break;
    case RowNavigator::Action::Edit:
        editRow();
        break;
    case RowNavigator::Action::Post:
        storeForUser();
        break;
    case RowNavigator::Action::Cancel:
        cancelRow();
        break;
    case RowNavigator::Action::Refresh:
        refreshRows();
        break;
    }
}

void ChildGrid::insertRow()
{
    // appendNewRow refuses while a row is pending, so that row is stored first.
    if (!storeForUser())
        return;
    int row = -1;
    {
        const QScopedValueRollback busy(m_busy, true);
        // The result is -1 when a row is still pending or no dataset is shown.
        row = m_model->appendNewRow();
    }
    if (row < 0)
        return;
    setCurrentRow(row, 0);
    QTableView *view = m_grid->view();
    view->setFocus();
    // The new row's first cell opens at once so the user can type.
    view->edit(m_model->index(row, 0));
}

void ChildGrid::deleteRow()
{
    const QModelIndex current = m_grid->view()->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    // A new row holds nothing stored: deleting it is cancelling it, without a question.
    const bool stored = !m_model->isNewRow(row);
    if (stored && !UserMessages::confirm(this, QStringLiteral("Zeile löschen?")))
        return;
    m_delegate->discardOpenEditor();
    try {
        const QScopedValueRollback busy(m_busy, true);
        m_model->deleteRow(row);
    } catch (const std::exception &error) {
        reportError(QString::fromStdString(error.what()));
        return;
    }
    // The current row is kept or clamped: deleting row 2 of 3 leaves 2 rows and row 1 current;
    // deleting the only row gives -1, which leaves no current cell.
    setCurrentRow(std::min(row, m_model->rowCount() - 1), current.column());
    if (stored)
        checkStoredRows();
}

void ChildGrid::editRow()
{
    QTableView *view = m_grid->view();
    // With no current cell the first cell is taken; it stays invalid when there are no rows.
    if (!view->currentIndex().isValid())
        setCurrentRow(0, 0);
    if (!view->currentIndex().isValid())
        return;
    view->setFocus();
    view->edit(view->currentIndex());
}

void ChildGrid::cancelRow()
{
    // The position is taken before discarding, because cancelling a new row removes it; cancelling
    // new row 3 of 4 leaves 3 rows and row 2 current.
    const QModelIndex current = m_grid->view()->currentIndex();
    discardPending();
    setCurrentRow(current.isValid() ? std::min(current.row(), m_model->rowCount() - 1) : 0,
                  current.isValid() ? current.column() : 0);
}

void ChildGrid::refreshRows()
{
    // The rows are checked once, after reading them again.
    if (!storeForUser(false))
        return;
    reload();
    checkStoredRows();
}

void ChildGrid::editorClosed(int hint)
{
    // Enter in the last column finishes the row.
    if (hint == QAbstractItemDelegate::SubmitModelCache && !m_busy
        && m_grid->view()->currentIndex().column() == m_model->columnCount() - 1)
        storeForUser();
}

bool ChildGrid::eventFilter(QObject *watched, QEvent *event)
{
    // With an editor open, its keys are left to the delegate, so Enter and Escape act on the
    // editor rather than on the row.
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress && !m_delegate->hasOpenEditor()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that the keypad's Enter counts as Enter without
        // modifiers.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (modifiers == Qt::NoModifier && m_grid->view()->currentIndex().column() == m_model->columnCount() - 1) {
                storeForUser();
                // Returning true keeps the view from handling the key as well.
                return true;
            }
            break;
        case Qt::Key_Escape:
            if (m_model->hasPendingRow()) {
                cancelRow();
                return true;
            }
            break;
        case Qt::Key_Insert:
            // Insert and Ctrl+Delete only work in grids that have a navigator, matching its
            // buttons.
            if (m_navigator != nullptr && modifiers == Qt::NoModifier) {
                insertRow();
                return true;
            }
            break;
        case Qt::Key_Delete:
            if (m_navigator != nullptr && modifiers == Qt::ControlModifier) {
                deleteRow();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChildGrid::updateFooter()
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Only columns marked for a sum get footer text; the column's sumText formats the model's
        // sum.
        if (m_model->column(c).sumInFooter)
            m_grid->setFooterText(c, m_model->column(c).sumText(m_model->columnSum(c)));
    }
}

void ChildGrid::updateNavigator()
{
    if (m_navigator == nullptr)
        return;
    // Insert and Refresh need a dataset, Delete a current cell, Edit rows and no open editor, and
    // Post and Cancel a pending row or an open editor.
    const bool shown = m_model->datasetId() != 0;
    const bool current = m_grid->view()->currentIndex().isValid();
    const bool editing = m_model->hasPendingRow() || m_delegate->hasOpenEditor();
    m_navigator->setActionEnabled(RowNavigator::Action::Insert, shown);
    m_navigator->setActionEnabled(RowNavigator::Action::Delete, current);
    m_navigator->setActionEnabled(RowNavigator::Action::Edit, m_model->rowCount() > 0 && !m_delegate->hasOpenEditor());
    m_navigator->setActionEnabled(RowNavigator::Action::Post, editing);
    m_navigator->setActionEnabled(RowNavigator::Action::Cancel, editing);
    m_navigator->setActionEnabled(RowNavigator::Action::Refresh, shown);
}

void ChildGrid::setCurrentRow(int row, int column)
{
    // Being busy here keeps currentRowChanged from storing the pending row because of this move.
    const QScopedValueRollback busy(m_busy, true);
    QTableView *view = m_grid->view();
    if (row < 0 || m_model->rowCount() == 0) {
        view->setCurrentIndex(QModelIndex());
        return;
    }
    // Out-of-range positions are pulled inside the grid: row 7 of 5 rows becomes row 4.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    column = std::clamp(column, 0, m_model->columnCount() - 1);
    view->setCurrentIndex(m_model->index(row, column));
}

void ChildGrid::sizeColumns()
{
    QTableView *view = m_grid->view();
    const QFontMetrics plain(view->font());
    QFont boldFont = view->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const ChildColumn &column = m_model->column(c);
        // A column is as wide as the widest of its title (bold where the header shows it bold),
        // its pick list's descriptions and widthChars average characters, plus the padding; with
        // an average character of 7 and widthChars 10 it is at least 70 + 28 = 98.
        int width = (column.boldTitle ? bold : plain).horizontalAdvance(column.title);
        for (const PickEntry &entry : column.pickList)
            width = std::max(width, plain.horizontalAdvance(entry.description));
        width = std::max(width, plain.averageCharWidth() * column.widthChars);
        view->setColumnWidth(c, width + ColumnPadding);
    }
}

} // namespace zuva
