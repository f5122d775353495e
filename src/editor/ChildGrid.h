#pragma once

#include "ChildColumn.h"
#include "RowNavigator.h"

#include <QWidget>

class QModelIndex;

namespace zuva {

class ChildCellDelegate;
class ChildTableModel;
class FooterGrid;
class SqlDatabase;

// A grid of one dataset's rows in a child table, with a footer row and, where the table has
// one, a row navigator. Rows are edited in place and stored one at a time: when the user moves
// to another row, presses Enter in the last column, presses "Zeile speichern" or "Zeilen neu
// lesen", and when the window calls storePending(). A row that cannot be stored stays in the
// grid as typed, and the grid stays on it, until the user corrects it or presses "Zeile
// verwerfen" (or Escape).
class ChildGrid : public QWidget
{
    Q_OBJECT

public:
    ~ChildGrid() override;

    // Shows the dataset's rows; a failure to read them is reported and leaves the grid empty.
    void showDataset(qint64 id);
    // Stores the row being edited, including a cell whose editor is still open. Throws
    // ZuvaError with the reason if the row is refused; the row then stays in the grid as typed.
    void storePending();
    // Forgets the rows without storing anything (the window is hidden).
    void closeRows();

    qint64 datasetId() const;
    bool hasPendingRow() const;
    FooterGrid *grid() const { return m_grid; }
    ChildTableModel *model() const { return m_model; }
    // Null for a grid without navigator.
    RowNavigator *navigator() const { return m_navigator; }

protected:
    ChildGrid(SqlDatabase &user, ChildTable table, const QString &caption, bool withNavigator, QWidget *parent);

    SqlDatabase &user() { return m_user; }
    // After rows were shown, stored or deleted: a check of what is stored, reported to the user.
    virtual void checkStoredRows() {}
    // Drops a pending edit and any open editor without storing them.
    void discardPending();
    // Reads the rows again and keeps the position of the current cell. Reports failures.
    void reload();
    void reportError(const QString &text);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Stores the pending row with its open editor; true if a row was written. Throws ZuvaError.
    bool storeRow();
    // The same for a user's action: a refusal is reported; false when refused.
    bool storeForUser(bool checkAfterwards = true);
    void currentRowChanged(const QModelIndex &current, const QModelIndex &previous);
    bool allowEditIn(int row);
    void act(RowNavigator::Action action);
    void insertRow();
    void deleteRow();
    void editRow();
    void cancelRow();
    void refreshRows();
    void editorClosed(int hint);
    void updateFooter();
    void updateNavigator();
    void setCurrentRow(int row, int column);
    void sizeColumns();

    SqlDatabase &m_user;
    ChildTableModel *m_model = nullptr;
    ChildCellDelegate *m_delegate = nullptr;
    FooterGrid *m_grid = nullptr;
    RowNavigator *m_navigator = nullptr;
    // True while the grid itself changes rows or the current cell: no row is stored meanwhile.
    bool m_busy = false;
};

} // namespace zuva
