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
    // The editor writes the default preset values into the new dataset here, once it has its
    // preset combos; until then a new dataset keeps the column defaults of the database.
    return id;
}

} // namespace zuva
