#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace zuva {

class DatasetEditor;

// Every editor window of the run. A closed editor is hidden, not freed, and handed out again
// for the next dataset; windows are freed only with the registry, at program end. So the number
// of window objects is the largest number of editors that were open at the same time.
class EditorRegistry : public QObject
{
    Q_OBJECT

public:
    // Makes a new editor window; it prepares itself (with its start-up picture) and stays hidden.
    using Factory = std::function<std::unique_ptr<DatasetEditor>()>;

    explicit EditorRegistry(Factory factory, QObject *parent = nullptr);
    ~EditorRegistry() override;

    // The first editor window, in the order they were made, that is not showing; a new one
    // when every window is showing.
    DatasetEditor *HoleFreienEditor();

    int count() const { return static_cast<int>(m_editors.size()); }
    DatasetEditor *editor(int index) const { return m_editors.at(static_cast<std::size_t>(index)).get(); }

    // Whether a showing editor window shows the dataset with this ID.
    bool isShowing(qint64 datasetId) const;

    // Stores the pending edits of every showing editor window, then hides them all without
    // their close handling (the program is ending). Stops at the first window whose edits the
    // database refuses, throws its ZuvaError and leaves that window and those after it open.
    void storeAndHideAll();

signals:
    // An editor window was closed after storing the dataset with this ID.
    void editorClosed(qint64 datasetId);

private:
    Factory m_factory;
    std::vector<std::unique_ptr<DatasetEditor>> m_editors;
};

} // namespace zuva
