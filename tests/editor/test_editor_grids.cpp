// The child grids inside the editor window: a row being typed is stored by every way the window
// stores, a refused row keeps the window open, and the settlement preset buttons.

#include "BebauungGrid.h"
#include "BesiedelungGrid.h"
#include "ChildTableModel.h"
#include "EditorWindow.h"
#include "FooterGrid.h"
#include "MessageRecorder.h"
#include "NumberFormats.h"
#include "RowNavigator.h"
#include "WindowTestStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace zuva {

class TestEditorGrids : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settlementPresetButtonsReplaceTheRows_data();
    void settlementPresetButtonsReplaceTheRows();
    void rowBeingTypedIsStoredByEveryWayOfStoring_data();
    void rowBeingTypedIsStoredByEveryWayOfStoring();
    void refusedBuildingMixKeepsTheWindowOpen();

private:
    QPushButton *button(const QString &name) const;
    static void typeIntoCell(ChildGrid *grid, int row, const QString &column, const QString &text);
    double settlementSum(const QString &column) const;

    // Owns the test database; the editor below is built from its user and master connections, so
    // it must outlive the editor.
    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<EditorWindow> m_editor;
    // Key of the dataset added in init; every query and child-row count in the tests filters on
    // it.
    qint64 m_id = 0;
};

void TestEditorGrids::initTestCase()
{
    // Runs once for the whole run; the German-Austrian format uses a comma as decimal separator,
    // which is why the tests type "7,5" and compare footers with formatNumber.
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));
}

void TestEditorGrids::init()
{
    m_db = std::make_unique<WindowTestStore>();
    // Each test starts from a fresh store holding one dataset with its child rows, so no test sees
    // another's edits.
    m_id = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
    m_db->addChildRows(m_id);
    m_messages = std::make_unique<MessageRecorder>();
    m_editor = std::make_unique<EditorWindow>(m_db->user(), m_db->master());
    m_editor->setValID(m_id);
    m_editor->show();
    m_editor->activateWindow();
    // The mouse and key clicks below only reach the editor once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
}

void TestEditorGrids::cleanup()
{
    // Torn down in reverse order of creation, so the editor is gone before the store whose
    // connections it was given.
    m_editor.reset();
    m_messages.reset();
    m_db.reset();
}

QPushButton *TestEditorGrids::button(const QString &name) const
{
    // Buttons are matched by accessible name, not caption or object name; the first match is
    // returned.
    for (QPushButton *candidate : m_editor->findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    // A missing button aborts the whole test run here instead of failing only the current test.
    qFatal("Keine Schaltfläche %s", qPrintable(name));
}

void TestEditorGrids::typeIntoCell(ChildGrid *grid, int row, const QString &column, const QString &text)
{
    QTableView *table = grid->grid()->view();
    const QModelIndex index = grid->model()->index(row, grid->model()->columnOf(column));
    table->scrollTo(index);
    // Clicking the cell's centre makes it current, so F2 opens the editor on that cell and not on
    // whichever cell had focus.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    QTest::keyClick(table, Qt::Key_F2);
    // The just-opened cell editor takes keyboard focus, so the focus widget is the editor to type
    // into.
    QWidget *focus = QApplication::focusWidget();
    auto *editor = qobject_cast<QLineEdit *>(focus);
    // A cell with a pick list edits in a combo box.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        editor = combo->lineEdit();
    QVERIFY(editor != nullptr);
    // Selecting all first makes the typed text replace the old value instead of being appended to
    // it; the editor is deliberately left open, uncommitted.
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

double TestEditorGrids::settlementSum(const QString &column) const
{
    // SQLite's total() yields 0.0 rather than NULL when no rows match, so an empty grid compares
    // equal to 0.0.
    return m_db->user()
        .scalar(QStringLiteral("SELECT total(%1) FROM [Besiedelung] WHERE [ZUVA] = ?").arg(column), {m_id})
        .toDouble();
}

void TestEditorGrids::settlementPresetButtonsReplaceTheRows_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("sumEFHg");
    QTest::addColumn<double>("sumRHg");
    // The small master completes the area in five years with mobilisation, in ten without.
    QTest::newRow("alle Werte auf 0") << QStringLiteral("alle Werte auf 0") << 0.0 << 0.0;
    QTest::newRow("mit Mobilisierung") << QStringLiteral("Vorgabewerte mit Mobilisierung") << 100.0 << 50.0;
    QTest::newRow("ohne Mobilisierung") << QStringLiteral("Vorgabewerte ohne Mobilisierung") << 100.0 << 50.0;
}

void TestEditorGrids::settlementPresetButtonsReplaceTheRows()
{
    QFETCH(QString, caption);
    QFETCH(double, sumEFHg);
    QFETCH(double, sumRHg);
    // Index 2 is the tab this test expects to show the settlement grid, so its cells are visible
    // for clicking.
    m_editor->tabs()->setCurrentIndex(2);
    // A change still being typed does not stop the preset: the preset wins, without a question.
    typeIntoCell(m_editor->besiedelung(), 0, QStringLiteral("EFHg"), QStringLiteral("99"));
    QTest::mouseClick(button(caption), Qt::LeftButton);

    // Every preset, including the all-zero one, leaves exactly 20 settlement rows for the dataset.
    QCOMPARE(m_db->childRows(QStringLiteral("Besiedelung"), m_id), 20);
    QCOMPARE(settlementSum(QStringLiteral("EFHg")), sumEFHg);
    QCOMPARE(settlementSum(QStringLiteral("RHg")), sumRHg);
    // The grid's footer for EFHg must show the stored sum with two decimals, e.g. 100.0 as
    // formatted by the German locale.
    QCOMPARE(m_editor->besiedelung()->grid()->footerText(m_editor->besiedelung()->model()->columnOf(QStringLiteral("EFHg"))),
             NumberFormats::formatNumber(sumEFHg, 2));
    QVERIFY(m_messages->questions().isEmpty());
    QVERIFY(m_messages->errors().isEmpty());
    // The dataset itself is not touched.
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Browse);
}

void TestEditorGrids::rowBeingTypedIsStoredByEveryWayOfStoring_data()
{
    QTest::addColumn<QString>("how");
    // "close" is not a button name; it selects the window's own close() path below.
    QTest::newRow("Schließfeld") << QStringLiteral("close");
    QTest::newRow("Speichern und Schließen") << QStringLiteral("Speichern und Schließen");
    QTest::newRow("Abbrechen") << QStringLiteral("Abbrechen");
    QTest::newRow("Berechnen") << QStringLiteral("Berechnen");
}

void TestEditorGrids::rowBeingTypedIsStoredByEveryWayOfStoring()
{
    QFETCH(QString, how);
    m_editor->tabs()->setCurrentIndex(2);
    // The cell's editor is still open when the window stores.
    typeIntoCell(m_editor->besiedelung(), 0, QStringLiteral("EFHg"), QStringLiteral("7,5"));
    if (how == QLatin1String("close"))
        QVERIFY(m_editor->close());
    else
        QTest::mouseClick(button(how), Qt::LeftButton);

    const QVariant stored = m_db->user().scalar(
        QStringLiteral("SELECT [EFHg] FROM [Besiedelung] WHERE [ZUVA] = ? AND [Jahr] = 1"), {m_id});
    QCOMPARE(stored.toDouble(), 7.5);
    // The small master holds no age profiles, so a calculation reports that; closing reports nothing.
    if (how != QLatin1String("Berechnen"))
        QVERIFY(m_messages->errors().isEmpty());
}

void TestEditorGrids::refusedBuildingMixKeepsTheWindowOpen()
{
    // The dataset's mix holds 60 % EFHg; a second row of 50 % would make 110 %.
    BebauungGrid *mix = m_editor->bebauung();
    // Searches only the mix grid's navigator; if several buttons share the name, the last one
    // found is used.
    QAbstractButton *insert = nullptr;
    for (QAbstractButton *candidate : mix->navigator()->findChildren<QAbstractButton *>()) {
        if (candidate->accessibleName() == QStringLiteral("Bebauung: Zeile hinzufügen"))
            insert = candidate;
    }
    QVERIFY(insert != nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    // The inserted row is taken to be the last one in the model.
    const int row = mix->model()->rowCount() - 1;
    typeIntoCell(mix, row, QStringLiteral("bbAnteil"), QStringLiteral("50"));

    // A refused close returns false and the window must stay shown, reporting exactly one error:
    // the grid's sum message.
    QVERIFY(!m_editor->close());
    QVERIFY(m_editor->isVisible());
    QCOMPARE(m_messages->errors().size(), 1);
    QCOMPARE(m_messages->errors().at(0), BebauungGrid::SumMessage);
    // Only the original row is stored; the refused row never reached the database.
    QCOMPARE(m_db->childRows(QStringLiteral("Bebauung"), m_id), 1);
    // What was typed is still there to be corrected.
    QCOMPARE(mix->model()->rowCount(), row + 1);
}

} // namespace zuva

QTEST_MAIN(zuva::TestEditorGrids)
#include "test_editor_grids.moc"
