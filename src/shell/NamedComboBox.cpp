#include "NamedComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace zuva {

namespace {

class NamedComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboBoxAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return combo()->currentText();
        const QString text = QAccessibleWidget::text(kind);
        // A combo with neither a name nor a label is read as Qt reads it on Linux: by its text.
        if (kind == QAccessible::Name && text.isEmpty())
            return combo()->currentText();
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = combo()->view()->isVisible();
        state.editable = combo()->isEditable();
        return state;
    }

    // The drop-down list and, for an editable combo, the text box, as for every combo box.
    int childCount() const override { return combo()->lineEdit() != nullptr ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view()->parentWidget());
        if (index == 1 && combo()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int index = 0; index < childCount(); ++index) {
            if (this->child(index) == child)
                return index;
        }
        return -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

// Asked for every class of an object from the most derived one up, so a class derived from
// QComboBox is caught when the walk reaches QComboBox. Every combo gets this interface, also one
// whose name is set only after Qt first asked for its interface (filling a combo asks already, and
// the answer is kept for the combo's life); the name is looked up each time it is read.
QAccessibleInterface *namedComboBoxAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("QComboBox") || object == nullptr || !object->isWidgetType())
        return nullptr;
    return new NamedComboBoxAccessible(static_cast<QComboBox *>(object));
}

} // namespace

void nameComboBoxesByCaption()
{
    static const bool installed = [] {
        QAccessible::installFactory(&namedComboBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace zuva
