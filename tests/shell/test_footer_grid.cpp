#include "FooterGrid.h"

#include <QAccessible>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace zuva {

// The footer row under a grid: its cells must stay under their columns whatever the user does
// with the columns, or a sum would be read as belonging to the wrong column.
class TestFooterGrid : public QObject
{
    Q_OBJECT

private slots:
    void footerCellsFollowTheColumns()
    {
        struct Resettable : QStandardItemModel
        {
            using QStandardItemModel::QStandardItemModel;
            void reset()
            {
                beginResetModel();
                endResetModel();
            }
        } model(3, 5);
        FooterGrid grid;
        grid.setModel(&model);
        grid.setFooterText(3, QStringLiteral("Summe:"));
        grid.setFooterText(4, QStringLiteral("1.234,50"));
        grid.view()->setColumnWidth(1, 133);
        grid.resize(420, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Widths changed, a column hidden, the model read anew, the grid scrolled sideways: the
        // footer's cells stand under their columns all the same.
        const auto check = [&grid] {
            QTableView *view = grid.view();
            for (int c = 0; c < 5; ++c) {
                const QRect footer = grid.footerCellRect(c);
                if (view->isColumnHidden(c)) {
                    QVERIFY(footer.isEmpty());
                    continue;
                }
                QCOMPARE(footer.left(), view->viewport()->mapTo(&grid, QPoint(view->columnViewportPosition(c), 0)).x());
                QCOMPARE(footer.width(), view->columnWidth(c));
                QVERIFY(footer.top() >= view->geometry().bottom());
            }
        };
        check();
        grid.view()->setColumnWidth(2, 90);
        model.reset();
        QCoreApplication::processEvents();
        check();
        grid.view()->setColumnHidden(0, true);
        check();
        grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
        check();

        QCOMPARE(grid.footerText(3), QStringLiteral("Summe:"));
        QCOMPARE(grid.footerText(4), QStringLiteral("1.234,50"));
        QCOMPARE(grid.footerText(0), QString());
        grid.clearFooter();
        QCOMPARE(grid.footerText(4), QString());
    }

    void accessibleNamesNameGridAndFooter()
    {
        FooterGrid grid;
        grid.setAccessibleCaption(QStringLiteral("Bebauung"));
        grid.setFooterText(1, QStringLiteral("Summe:"));
        grid.setFooterText(2, QStringLiteral("95"));
        QCOMPARE(grid.view()->accessibleName(), QStringLiteral("Bebauung"));
        QWidget *footer = nullptr;
        for (QWidget *child : grid.findChildren<QWidget *>()) {
            if (child->accessibleName() == QStringLiteral("Bebauung: Summenzeile"))
                footer = child;
        }
        QVERIFY(footer != nullptr);
        QCOMPARE(footer->accessibleDescription(), QStringLiteral("Summe: 95"));
    }

    // A screen reader reaches the footer through the grid's accessibility interface, as a group
    // of labels: one per sum, named after the row's caption and the column it sums.
    void footerSumsAreReadThroughTheAccessibilityInterface()
    {
        QStandardItemModel model(2, 4);
        model.setHorizontalHeaderLabels({QStringLiteral("Jahr"), QStringLiteral("Kostenträger"),
                                         QStringLiteral("Einnahme"), QStringLiteral("Ausgabe")});
        FooterGrid grid;
        grid.setModel(&model);
        grid.setAccessibleCaption(QStringLiteral("Saldo"));
        grid.setFooterText(1, QStringLiteral("Summe:"));
        grid.setFooterText(2, QStringLiteral("1.234,56"));
        grid.setFooterText(3, QStringLiteral("-7,00"));
        grid.resize(480, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        const auto footerNames = [&grid] {
            QStringList names;
            QAccessibleInterface *gridNode = QAccessible::queryAccessibleInterface(&grid);
            for (int i = 0; i < gridNode->childCount(); ++i) {
                QAccessibleInterface *part = gridNode->child(i);
                if (part->text(QAccessible::Name) != QStringLiteral("Saldo: Summenzeile"))
                    continue;
                for (int c = 0; c < part->childCount(); ++c) {
                    QAccessibleInterface *sum = part->child(c);
                    if (sum->role() != QAccessible::StaticText || sum->state().invisible || sum->parent() != part
                        || part->indexOfChild(sum) != c || sum->rect().isEmpty())
                        return QStringList{QStringLiteral("falsch verknüpft")};
                    names << sum->text(QAccessible::Name);
                }
            }
            return names;
        };
        QCOMPARE(footerNames(), (QStringList{"Summe Einnahme: 1.234,56", "Summe Ausgabe: -7,00"}));

        // New sums are read at once; a hidden column's sum is not; the order is the one shown.
        grid.setFooterText(2, QStringLiteral("99,00"));
        grid.view()->horizontalHeader()->moveSection(3, 2);
        QCOMPARE(footerNames(), (QStringList{"Summe Ausgabe: -7,00", "Summe Einnahme: 99,00"}));
        grid.view()->setColumnHidden(3, true);
        QCOMPARE(footerNames(), QStringList{QStringLiteral("Summe Einnahme: 99,00")});
        grid.clearFooter();
        QCOMPARE(footerNames(), QStringList{});
        // Without a caption cell a sum is still called a sum.
        grid.setFooterText(2, QStringLiteral("5"));
        QCOMPARE(footerNames(), QStringList{QStringLiteral("Summe Einnahme: 5")});
    }
};

} // namespace zuva

QTEST_MAIN(zuva::TestFooterGrid)
#include "test_footer_grid.moc"
