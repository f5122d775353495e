/*
 * Opens a combo box or a line edit for a cell and records in dynamic properties what the editor
 * showed when it opened. On commit it compares the editor with that record, so an untouched cell
 * is never written. evaluate turns the editor's state into changed, value or error by the column's
 * rules. setModelData emits refused for an error or for a setData that returns false.
 * commitOpenEditor commits from code and keeps the editor open on an error. The one open editor
 * and its index live in mutable members, set in createEditor and cleared in destroyEditor, each
 * change signalled by editorOpenChanged.
 */
#include "ChildCellDelegate.h"

#include "ChildTableModel.h"

#include <QComboBox>
#include <QLineEdit>

namespace zuva {

namespace {

// What the editor showed when it opened; only a difference from it is written back.
const char *const InitialText = "zuvaInitialText";
const char *const InitialIndex = "zuvaInitialIndex";

} // namespace

ChildCellDelegate::ChildCellDelegate(ChildTableModel &model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

QWidget *ChildCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // A guard that returns false gives no editor, so the cell stays closed; without a guard every
    // cell opens.
    if (m_guard && !m_guard(index.row()))
        return nullptr;
    const ChildColumn &column = m_model.column(index.column());
    QWidget *editor = nullptr;
    if (!column.pickList.isEmpty()) {
        auto *combo = new QComboBox(parent);
        for (const PickEntry &entry : column.pickList)
            combo->addItem(entry.description);
        // A number column's list combo is editable so an unlisted number can be typed; a text
        // column's stays fixed to its entries.
        if (column.isNumber()) {
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // Completing "2" to "20 %" would store a value the user did not type.
            combo->setCompleter(nullptr);
        }
        editor = combo;
    } else {
        auto *line = new QLineEdit(parent);
        if (column.isNumber())
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor = line;
    }
    editor->setAccessibleName(column.title);
    m_editor = editor;
    m_editorIndex = index;
    emit editorOpenChanged();
    return editor;
}

void ChildCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const ChildColumn &column = m_model.column(index.column());
    const QVariant value = index.data(Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int listed = column.pickIndexOf(value);
        // An unlisted value gives index -1 and no selection; an editable combo then shows the
        // value's own text, e.g. 37 with a list of 25 and 50.
        combo->setCurrentIndex(listed);
        if (combo->isEditable() && listed < 0)
            combo->setEditText(column.displayText(value));
        // Both are stored: a fixed combo is compared by index, an editable one by text.
        combo->setProperty(InitialIndex, combo->currentIndex());
        combo->setProperty(InitialText, combo->currentText());
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        const QString text = column.displayText(value);
        line->setText(text);
        line->setProperty(InitialText, text);
    }
}

ChildCellDelegate::Outcome ChildCellDelegate::evaluate(QWidget *editor, const QModelIndex &index) const
{
    Outcome outcome;
    const ChildColumn &column = m_model.column(index.column());
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (!combo->isEditable()) {
            const int chosen = combo->currentIndex();
            // No selection, or the index it opened with, counts as unchanged.
            if (chosen < 0 || chosen == combo->property(InitialIndex).toInt())
                return outcome;
            outcome.changed = true;
            outcome.value = column.pickList.at(chosen).value;
            return outcome;
        }
        text = combo->currentText();
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        text = line->text();
    } else {
        return outcome;
    }
    // An untouched text returns unchanged, so a stored value with more places than the cell shows
    // is not rounded by opening and leaving the cell.
    if (text == editor->property(InitialText).toString())
        return outcome;
    const CellInput input = column.read(text);
    if (!input.error.isEmpty()) {
        outcome.error = input.error;
        return outcome;
    }
    outcome.changed = true;
    outcome.value = input.value;
    return outcome;
}

void ChildCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const Outcome outcome = evaluate(editor, index);
    if (!outcome.error.isEmpty()) {
        emit refused(outcome.error);
        return;
    }
    // The message assumes that a false setData means another row is still pending.
    if (outcome.changed && !model->setData(index, outcome.value, Qt::EditRole))
        emit refused(QStringLiteral("Die Eingabe wurde nicht übernommen: eine andere Zeile ist noch nicht gespeichert."));
}

QString ChildCellDelegate::commitOpenEditor()
{
    if (m_editor.isNull())
        return {};
    QWidget *editor = m_editor;
    // A persistent index turns invalid when its row is removed; the editor is then dropped instead
    // of written.
    if (!m_editorIndex.isValid()) {
        discardOpenEditor();
        return {};
    }
    const Outcome outcome = evaluate(editor, m_editorIndex);
    // Evaluated here first so that a refused text leaves the editor open; going straight to
    // commitData would only emit refused and close it.
    if (!outcome.error.isEmpty())
        return outcome.error;
    // commitData makes the view call setModelData, which evaluates again and writes; closeEditor
    // then leads to destroyEditor.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    return {};
}

void ChildCellDelegate::discardOpenEditor()
{
    if (!m_editor.isNull())
        emit closeEditor(m_editor, QAbstractItemDelegate::NoHint);
}

void ChildCellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Only the tracked editor clears the state, so an older editor destroyed later leaves a newer
    // one tracked.
    if (editor == m_editor) {
        m_editor.clear();
        m_editorIndex = QPersistentModelIndex();
        emit editorOpenChanged();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

} // namespace zuva
