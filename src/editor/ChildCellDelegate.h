#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace zuva {

class ChildTableModel;

// The cell editor of the child grids, chosen by the column: a drop-down of the pick list
// (descriptions shown, values stored; a number column also takes a typed number), or a line
// edit for numbers in the user's locale and for free text. A cell is written only when the user
// changed its text, so a value is never rounded to what the cell shows. Typed text that the
// column does not take leaves the cell as it was and is reported through refused().
class ChildCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Asked before an editor opens in `row`; false keeps the cell closed.
    using EditGuard = std::function<bool(int row)>;

    explicit ChildCellDelegate(ChildTableModel &model, QObject *parent = nullptr);

    void setEditGuard(EditGuard guard) { m_guard = std::move(guard); }

    bool hasOpenEditor() const { return !m_editor.isNull(); }
    // Writes the open editor's text into its cell and closes the editor. If the text is refused,
    // the editor stays open with it and the reason is returned; an empty result means done.
    QString commitOpenEditor();
    // Closes the open editor and drops what it holds.
    void discardOpenEditor();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

signals:
    // A typed text was not taken; `reason` is the German message for the user.
    void refused(const QString &reason) const;
    // An editor opened or closed.
    void editorOpenChanged() const;

private:
    struct Outcome
    {
        bool changed = false;
        QVariant value;
        QString error;
    };
    Outcome evaluate(QWidget *editor, const QModelIndex &index) const;

    ChildTableModel &m_model;
    EditGuard m_guard;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
};

} // namespace zuva
