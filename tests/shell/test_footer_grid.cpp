#include "FooterGrid.h"

#include <QHeaderView>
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
        QStandardItemModel model(3, 4);
        FooterGrid grid;
        grid.setModel(&model);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        grid.setFooterText(2, QStringLiteral("Summe:"));
        grid.setFooterText(3, QStringLiteral("1.234,50"));
        grid.view()->setColumnWidth(1, 133);
        grid.view()->setColumnHidden(0, true);
        model.setColumnCount(4); // a reset of the columns must not lose the texts

        auto *footer = grid.findChildren<QTableView *>().last();
        QVERIFY(footer != grid.view());
        QCOMPARE(footer->columnWidth(1), 133);
        QCOMPARE(grid.footerText(2), QStringLiteral("Summe:"));
        QCOMPARE(grid.footerText(3), QStringLiteral("1.234,50"));
        QCOMPARE(grid.footerText(0), QString());
        QCOMPARE(footer->verticalHeader()->width(), grid.view()->verticalHeader()->width());

        grid.clearFooter();
        QCOMPARE(grid.footerText(3), QString());
    }

    void footerKeepsTheColumnWidthsThroughAReset()
    {
        // A model that is read anew (a filter changed) resets; widths set before must hold.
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
        const int widths[] = {40, 126, 218, 104, 89};
        for (int c = 0; c < 5; ++c)
            grid.view()->setColumnWidth(c, widths[c]);
        grid.setFooterText(4, QStringLiteral("1,00"));
        grid.resize(700, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        model.reset();
        QCoreApplication::processEvents();
        auto *footer = grid.findChildren<QTableView *>().last();
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(footer->columnWidth(c), grid.view()->columnWidth(c));
            QCOMPARE(footer->columnViewportPosition(c), grid.view()->columnViewportPosition(c));
        }
        QCOMPARE(footer->mapTo(&grid, QPoint(footer->viewport()->x(), 0)).x(),
                 grid.view()->mapTo(&grid, QPoint(grid.view()->viewport()->x(), 0)).x());
    }

    void accessibleNamesNameGridAndFooter()
    {
        FooterGrid grid;
        grid.setAccessibleCaption(QStringLiteral("Bebauung"));
        QCOMPARE(grid.view()->accessibleName(), QStringLiteral("Bebauung"));
        QCOMPARE(grid.findChildren<QTableView *>().last()->accessibleName(), QStringLiteral("Bebauung: Summenzeile"));
    }
};

} // namespace zuva

QTEST_MAIN(zuva::TestFooterGrid)
#include "test_footer_grid.moc"
