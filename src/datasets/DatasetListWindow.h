#pragma once

#include "EditorRegistry.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTableView;
class QToolButton;

namespace zuva {

class DatasetListModel;
class SqlDatabase;
class ZuvaStore;

// The program's main window: every dataset of the user database, and the only place where
// datasets are opened, created, duplicated and deleted. It keeps the editor windows; closing it
// stores what the open editors hold and ends the program.
class DatasetListWindow : public QWidget
{
    Q_OBJECT

public:
    // Opens the comparison of datasets (by their IDs, in list order). The comparison window lives
    // in a layer above this one; the program hands in how to open it.
    using ComparisonOpener = std::function<void(const std::vector<qint64> &ids)>;

    DatasetListWindow(SqlDatabase &user, SqlDatabase &master, EditorRegistry::Factory editorFactory,
                      QWidget *parent = nullptr);
    ~DatasetListWindow() override;

    EditorRegistry &editors() { return *m_editors; }
    DatasetListModel &model() { return *m_model; }

    // "Vergleichen..." stays disabled until an opener is set.
    void setComparisonOpener(ComparisonOpener opener);

    // Why the user data can only be read: a write-protected file or folder (a backup, a snapshot,
    // a share mounted read-only), or a login on the office's server that may only read.
    enum class ReadOnlyCause { File, Login };

    // The user data could only be opened for reading: the title and a note above the list say so
    // (naming the file, or the server and database), and the buttons that would change datasets
    // stay disabled. Viewing, evaluating and comparing work as usual.
    void setReadOnly(const QString &userStore, ReadOnlyCause cause = ReadOnlyCause::File);
    bool isReadOnly() const { return m_readOnly; }

    // Shows where the user data lives and whether it can be changed, as `store` was opened: the
    // server's name (showServer), and read-only for a write-protected file or a login that may
    // only read (setReadOnly).
    void describeStore(ZuvaStore &store);

    // The user data lives on the office's server: the title and the status line below the buttons
    // name it ("Server …, Datenbank …", never a password), so that everyone sees which store they
    // are changing.
    void showServer(const QString &serverDescription);

    // The ID of the current row; 0 when the list is empty.
    qint64 currentId() const;
    // The IDs of the selected rows, in list order. Several rows are selected with Ctrl and Shift;
    // editing, duplicating and deleting act on the current row alone.
    std::vector<qint64> selectedIds() const;
    // Makes the dataset's row current; false if the list has no such row.
    bool selectDataset(qint64 id);

    // "Datensatz bearbeiten": shows the current dataset in a free editor window.
    void openCurrent();
    // "Datensatz duplizieren": copies the current dataset and makes the copy current.
    void duplicateCurrent();
    // Navigator and Ctrl+Del: deletes the current dataset with its child rows after asking.
    void deleteCurrent();
    // "neuer Datensatz...".
    void newDataset();
    // "Vergleichen...": the selected datasets side by side (ComparisonChoice says which).
    void compareSelected();
    // Reads the list again, keeping the current dataset current where it still exists.
    void refresh();

protected:
    // Back in front after another window was, the list is read again: other programs may have
    // added, changed or deleted datasets meanwhile.
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createHeader();
    QWidget *createButtons();
    void updateTitle();
    void moveTo(int row);
    void updateActions();
    void reloadAndSelect(qint64 id, int fallbackRow);
    void fitToContent();
    // Runs a user action; an error ends it with a message and the list stays usable.
    template<typename Action>
    void guarded(Action &&action);

    SqlDatabase &m_user;
    SqlDatabase &m_master;
    std::unique_ptr<EditorRegistry> m_editors;
    bool m_readOnly = false;
    // The list was behind another window since it was last read; read it again when it is back.
    bool m_behindOthers = false;
    // "Server …, Datenbank …" for a store on a server; empty for the user file.
    QString m_server;
    ComparisonOpener m_comparisonOpener;
    DatasetListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QToolButton *m_delete = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_compare = nullptr;
    QPushButton *m_end = nullptr;
};

} // namespace zuva
