#pragma once

#include <QtGlobal>

#include <optional>

class QWidget;

namespace zuva {

class EditorRegistry;
class SqlDatabase;

// "neuer Datensatz...": the user chooses the municipality, the dataset is stored with its
// municipality, an empty description and the standard settlement progress, and an editor window
// opens on it. Cancelling the choice stores nothing and opens nothing.
class NewDatasetFlow
{
public:
    NewDatasetFlow(SqlDatabase &user, SqlDatabase &master, EditorRegistry &editors);

    // Returns the new dataset's ID, or nothing when the user cancelled. Throws ZuvaError when a
    // step fails; a dataset stored before the failing step stays.
    std::optional<qint64> run(QWidget *parent);

private:
    SqlDatabase &m_user;
    SqlDatabase &m_master;
    EditorRegistry &m_editors;
};

} // namespace zuva
