#include "NewDatasetFlow.h"

#include "DatasetEditor.h"
#include "DatasetRoutines.h"
#include "EditorRegistry.h"
#include "MunicipalityChooser.h"

namespace zuva {

NewDatasetFlow::NewDatasetFlow(SqlDatabase &user, SqlDatabase &master, EditorRegistry &editors)
    : m_user(user), m_master(master), m_editors(editors)
{
}

std::optional<qint64> NewDatasetFlow::run(QWidget *parent)
{
    qint64 id = 0;
    {
        MunicipalityChooser chooser(m_master, parent);
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        // One transaction: the row with its municipality and its settlement rows, or nothing.
        id = DatasetRoutines::createDataset(m_user, m_master, chooser.pg());
    }

    DatasetEditor *editor = m_editors.HoleFreienEditor();
    editor->setValID(id);
    editor->show();
    editor->raise();
    editor->activateWindow();
    // Every input with a default preset gets it, and the dataset is stored with them: a new
    // dataset calculates without further input. A dataset that could not be shown (deleted
    // meanwhile by another program) has been reported by the editor.
    if (editor->isVisible()) {
        editor->Set_Defaults();
        editor->storePendingEdits();
    }
    return id;
}

} // namespace zuva
