/*
 * Hands out editor windows for reuse. HoleFreienEditor returns the first hidden window, or makes a
 * new one with the factory, forwards its closed signal as editorClosed and keeps owning it in
 * m_editors until the registry is destroyed. isShowing and storeAndHideAll only look at windows
 * that are visible.
 */
#include "EditorRegistry.h"

#include "DatasetEditor.h"

namespace zuva {

EditorRegistry::EditorRegistry(Factory factory, QObject *parent) : QObject(parent), m_factory(std::move(factory)) {}

EditorRegistry::~EditorRegistry()
{
    // A window that is still showing when the program ends goes without its close handling;
    // its edits were stored by storeAndHideAll().
    for (const auto &editor : m_editors)
        editor->disconnect(this);
}

DatasetEditor *EditorRegistry::HoleFreienEditor()
{
    for (const auto &editor : m_editors) {
        if (!editor->isVisible())
            return editor.get();
    }
    // A new window is appended at the end, so the search above keeps finding earlier hidden
    // windows first and the list grows only when every window is showing.
    std::unique_ptr<DatasetEditor> created = m_factory();
    DatasetEditor *editor = created.get();
    connect(editor, &DatasetEditor::closed, this, &EditorRegistry::editorClosed);
    m_editors.push_back(std::move(created));
    return editor;
}

bool EditorRegistry::isShowing(qint64 datasetId) const
{
    for (const auto &editor : m_editors) {
        if (editor->isVisible() && editor->valID() == datasetId)
            return true;
    }
    return false;
}

void EditorRegistry::storeAndHideAll()
{
    for (const auto &editor : m_editors) {
        if (!editor->isVisible())
            continue;
        editor->storePendingEdits();
        editor->hide();
    }
}

} // namespace zuva
