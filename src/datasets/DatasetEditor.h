#pragma once

#include <QWidget>

namespace zuva {

// What the dataset list needs of an editor window: which dataset to show, storing what the user
// typed, and a signal when the window was closed. The editor layer implements it; the list only
// holds editors through this interface, so the dependency runs from the editor to the list's
// routines and never back.
class DatasetEditor : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint64 ValID READ valID WRITE setValID)

public:
    // An editor is a window of its own: it has no parent; the editor registry owns it.
    DatasetEditor();
    ~DatasetEditor() override;

    // The ID of the dataset to show; set before the window is shown.
    qint64 valID() const { return m_valID; }
    void setValID(qint64 id) { m_valID = id; }

    // Stores the edits still pending in a showing window; throws ZuvaError when the database
    // refuses them, the edits are then kept.
    virtual void storePendingEdits() = 0;
    // Gives a new dataset the default value of every input that has one; the caller stores it
    // with storePendingEdits().
    virtual void Set_Defaults() = 0;

signals:
    // The window was closed (and hidden) after storing its dataset, whose ID it names.
    void closed(qint64 id);

private:
    qint64 m_valID = 0;
};

} // namespace zuva
