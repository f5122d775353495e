#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace zuva {

// One element of a window as an assistive tool meets it: its role, its name and where it
// stands in the tree ("Fenster / Registerkarten / Zeile hinzufügen").
struct AccessibleElement
{
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString path;
    bool visible = true;
};

// Walks the accessibility tree of a window through QAccessibleInterface alone (child(),
// childCount(), role(), state(), text()), the way a screen reader does. Cells and headers of a
// table are the table's own and are not listed; nor are the text box and list of a combo box or
// a spin box, which are read as part of it. The footer sums of the window's grids are listed as
// readable elements with the role their footer gives them.
class AccessibilityWalk
{
public:
    explicit AccessibilityWalk(QWidget *window);

    // Every element the user can act on: buttons, check and radio boxes, combo boxes, inputs,
    // spin boxes, tabs; and every footer sum.
    const std::vector<AccessibleElement> &elements() const { return m_elements; }
    // The footer sums of every grid in the window, visible or not.
    const std::vector<AccessibleElement> &footerSums() const { return m_footerSums; }

    // What a screen-reader user would stumble on among the visible elements: one without a
    // name, or two going by the same name. Empty when every element is told apart.
    QStringList namingFaults() const;
    // The names of the visible elements of a role.
    QStringList names(QAccessible::Role role) const;

    static QString roleName(QAccessible::Role role);

private:
    void walk(QAccessibleInterface *node, const QString &path, int depth);

    std::vector<AccessibleElement> m_elements;
    std::vector<AccessibleElement> m_footerSums;
};

} // namespace zuva
