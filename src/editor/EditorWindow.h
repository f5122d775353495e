#pragma once

#include "DatasetEditor.h"
#include "DatasetRecord.h"

#include <QHash>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zuva {

class NumberEdit;
class SqlDatabase;

// The editor window of one dataset. Created hidden (with the start-up picture while it
// prepares), shown for the dataset named by ValID, hidden again on close and kept for the next
// dataset. Every way of closing stores what was typed; "Abbrechen" throws it away first.
class EditorWindow : public DatasetEditor
{
    Q_OBJECT

public:
    EditorWindow(SqlDatabase &user, SqlDatabase &master);
    ~EditorWindow() override;

    DatasetRecord &record() { return *m_record; }

    void storePendingEdits() override;
    // Showing reads the dataset named by ValID first; a dataset that no longer exists is
    // reported and the window stays hidden rather than show another dataset's values.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createHeader();
    QWidget *createButtons();
    QTabWidget *createTabs();
    void bindText(QLineEdit *input, const QString &column);
    void showValue(const QString &column);
    void showAllValues();
    void municipalityNumberLeft();
    void lookUpMunicipalityName();
    bool openDataset();
    void cancelAndClose();
    void reportError(const std::exception &error);

    SqlDatabase &m_user;
    SqlDatabase &m_master;
    DatasetRecord *m_record = nullptr;
    QHash<QString, QLineEdit *> m_inputs;
    NumberEdit *m_pg = nullptr;
    QTabWidget *m_tabs = nullptr;
    // The column whose input is writing into the record; its echo is not shown back.
    QString m_columnBeingTyped;
    // PG was typed since its name was last looked up.
    bool m_pgTyped = false;
    bool m_placed = false;
};

} // namespace zuva
