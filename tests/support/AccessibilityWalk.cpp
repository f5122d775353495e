/*
 * Collects the elements a screen reader can reach in a window, so that tests can check their
 * names. The constructor walks the window's accessibility interface depth first. It records each
 * interactive element with its name, a path of labels from the root and whether it is visible,
 * then adds the cells of every FooterGrid's non-table parts. namingFaults and names only read the
 * list the constructor built, in walk order, and consider visible elements only.
 */
#include "AccessibilityWalk.h"

#include "FooterGrid.h"

#include <QHash>
#include <QMetaEnum>
#include <QWidget>

namespace zuva {

namespace {

// A deeper tree means a cycle in the interfaces' parent and child links.
constexpr int MaxDepth = 64;

// Only these roles are recorded as elements; nodes with any other role are walked through but not
// recorded.
bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Elements whose children are read as part of them.
bool ownsItsChildren(QAccessible::Role role)
{
    return role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List
           || role == QAccessible::ComboBox || role == QAccessible::SpinBox;
}

// Returns the node's name or, when it has none, its role in angle brackets (for example
// <PushButton>), so that paths stay readable.
QString label(QAccessibleInterface *node)
{
    const QString name = node->text(QAccessible::Name);
    return name.isEmpty() ? QLatin1Char('<') + AccessibilityWalk::roleName(node->role()) + QLatin1Char('>') : name;
}

} // namespace

AccessibilityWalk::AccessibilityWalk(QWidget *window)
{
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    // A window without an interface yields an empty walk.
    if (root == nullptr)
        return;
    walk(root, label(root), 0);

    // The footers as a screen reader reaches them: through the grid's own interface.
    for (FooterGrid *grid : window->findChildren<FooterGrid *>()) {
        QAccessibleInterface *gridNode = QAccessible::queryAccessibleInterface(grid);
        for (int i = 0; gridNode != nullptr && i < gridNode->childCount(); ++i) {
            QAccessibleInterface *part = gridNode->child(i);
            // Parts with the Table role are skipped; every cell of the other parts is recorded,
            // whatever its role.
            if (part == nullptr || part->role() == QAccessible::Table)
                continue;
            for (int c = 0; c < part->childCount(); ++c) {
                QAccessibleInterface *cell = part->child(c);
                if (cell == nullptr)
                    continue;
                // A footer cell counts as visible only while its grid widget is visible too; it
                // also goes into the general list, so the naming checks cover footers.
                AccessibleElement element{cell->role(), cell->text(QAccessible::Name),
                                          label(gridNode) + QStringLiteral(" / ") + label(part),
                                          !cell->state().invisible && grid->isVisible()};
                m_footerSums.push_back(element);
                m_elements.push_back(element);
            }
        }
    }
}

void AccessibilityWalk::walk(QAccessibleInterface *node, const QString &path, int depth)
{
    // Going over MaxDepth levels, like a missing child below, aborts the process through qFatal
    // and names the path reached.
    if (depth > MaxDepth)
        qFatal("Der Baum der Bedienelemente ist tiefer als %d: %s", MaxDepth, qPrintable(path));
    const QAccessible::Role role = node->role();
    if (isInteractive(role))
        m_elements.push_back({role, node->text(QAccessible::Name), path, !node->state().invisible});
    // A node that owns its children is still recorded if it is interactive, but the walk does not
    // descend into it, so its items are not listed separately.
    if (ownsItsChildren(role))
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (child == nullptr)
            qFatal("%s: Kind %d fehlt", qPrintable(path), i);
        walk(child, path + QStringLiteral(" / ") + label(child), depth + 1);
    }
}

// Reports each visible element with a blank name, and each visible name already seen against the
// path where it first appeared. Example: three visible buttons named OK give two faults, both
// naming the first OK's path.
QStringList AccessibilityWalk::namingFaults() const
{
    QStringList faults;
    QHash<QString, QString> seen;
    for (const AccessibleElement &element : m_elements) {
        if (!element.visible)
            continue;
        if (element.name.trimmed().isEmpty()) {
            faults << QStringLiteral("ohne Namen: %1 (%2)").arg(element.path, roleName(element.role));
            continue;
        }
        const auto found = seen.constFind(element.name);
        if (found != seen.constEnd())
            faults << QStringLiteral("zweimal „%1“: %2 und %3").arg(element.name, *found, element.path);
        else
            seen.insert(element.name, element.path);
    }
    return faults;
}

// Returns the names of visible elements with the given role, in walk order, with footer cells
// last.
QStringList AccessibilityWalk::names(QAccessible::Role role) const
{
    QStringList found;
    for (const AccessibleElement &element : m_elements) {
        if (element.visible && element.role == role)
            found << element.name;
    }
    return found;
}

QString AccessibilityWalk::roleName(QAccessible::Role role)
{
    // Returns the enum's key name, such as PushButton, or the number for a value that has no key.
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    const char *key = roles.valueToKey(role);
    return key != nullptr ? QString::fromLatin1(key) : QString::number(role);
}

} // namespace zuva
