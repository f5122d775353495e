/*
 * Drives the municipality chooser dialog with simulated keys and mouse clicks against fresh test
 * databases, checking the initial listing, incremental prefix search, literal handling of special
 * characters, each way of confirming a row, and cancelling. The helpers look up the search box,
 * grid and buttons by object name and read names back from the grid's model, so the tests see only
 * what a user would. The chooser is built in init from the master database and destroyed before
 * that database in cleanup. The last test checks the table model on its own with
 * QAbstractItemModelTester across a sequence of searches.
 */
#include "MunicipalityChooser.h"
#include "MunicipalityTableModel.h"
#include "RoutineTestDatabases.h"
#include "SqlDatabase.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace zuva {
// How the user confirms a row.
enum class Confirm { Enter, DownThenEnter, ClickRowThenOk, DoubleClickRow };
} // namespace zuva

// Registers Confirm so that addColumn and QFETCH can carry it in data-driven rows.
Q_DECLARE_METATYPE(zuva::Confirm)

namespace zuva {

class TestMunicipalityChooser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsEveryMunicipalityInNameOrder();
    void narrowsOnEveryKeystrokeAndWidensAgain();
    void searchTextIsTakenLiterally_data();
    void searchTextIsTakenLiterally();
    void withoutResultNothingCanBeChosen();
    void confirmingReturnsTheChosenRow_data();
    void confirmingReturnsTheChosenRow();
    void cancellingChoosesNothing_data();
    void cancellingChoosesNothing();
    void modelKeepsItsContract();

private:
    // These object names must match the ones the dialog sets; every test reaches the widgets only
    // through these lookups.
    QLineEdit *search() const { return m_chooser->findChild<QLineEdit *>(QStringLiteral("edPG_Name")); }
    QTableView *grid() const { return m_chooser->findChild<QTableView *>(QStringLiteral("GridPG_Name")); }
    QPushButton *button(const char *name) const { return m_chooser->findChild<QPushButton *>(QString::fromLatin1(name)); }
    QStringList shownNames() const;
    QPoint rowCentre(int row) const;
    void doubleClick(QPoint position);
    void openChooser();

    // Created before the chooser because the chooser is constructed from m_db->master().
    std::unique_ptr<RoutineTestDatabases> m_db;
    std::unique_ptr<MunicipalityChooser> m_chooser;
};

namespace {

// The tests compare the grid against this list as it stands, so
// RoutineTestDatabases::municipalities() must yield the names in the order the chooser sorts them.
QStringList allNames()
{
    QStringList names;
    for (const auto &m : RoutineTestDatabases::municipalities())
        names << QString::fromUtf8(m.name);
    return names;
}

} // namespace

void TestMunicipalityChooser::init()
{
    m_db = std::make_unique<RoutineTestDatabases>();
    // A new chooser for each test function and data row, so search text and any choice never carry
    // over.
    m_chooser = std::make_unique<MunicipalityChooser>(m_db->master());
}

void TestMunicipalityChooser::cleanup()
{
    // The chooser goes first so that it never outlives the database it reads from.
    m_chooser.reset();
    m_db.reset();
}

QStringList TestMunicipalityChooser::shownNames() const
{
    const QAbstractItemModel *model = grid()->model();
    // The name column is found by its header text. If no header matches, it stays -1, the index is
    // invalid, and every name reads back as an empty string.
    int nameColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("PG_Name"))
            nameColumn = c;
    }
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, nameColumn).data().toString();
    return names;
}

QPoint TestMunicipalityChooser::rowCentre(int row) const
{
    // Column 1 is PG_Name in the header order checked below. The centre of that cell lies inside
    // the wanted row.
    return grid()->visualRect(grid()->model()->index(row, 1)).center();
}

// What the window system delivers for a double-click: press, release, double-click, release.
void TestMunicipalityChooser::doubleClick(QPoint position)
{
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, position);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, position);
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, position);
}

void TestMunicipalityChooser::openChooser()
{
    m_chooser->open();
    // QVERIFY inside a helper only returns from the helper. The calling test then goes on, and its
    // own checks report the failure.
    QVERIFY(QTest::qWaitForWindowExposed(m_chooser.get()));
    // Focus sits in the search box, so the typed keys, Return and Down travel the path a user's
    // keys would.
    search()->setFocus();
}

void TestMunicipalityChooser::listsEveryMunicipalityInNameOrder()
{
    // The chooser is never opened here, so the full list must already be loaded when it is
    // constructed.
    QCOMPARE(m_chooser->windowTitle(), QStringLiteral("politische Gemeinde wählen..."));
    QCOMPARE(shownNames(), allNames());
    const QAbstractItemModel *model = grid()->model();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{QStringLiteral("ID"), QStringLiteral("PG_Name"), QStringLiteral("Bezirk")}));
    QVERIFY(search()->text().isEmpty());
    QVERIFY(button("btOK")->isEnabled());
    QVERIFY(button("btOK")->isDefault());
    QCOMPARE(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!m_chooser->hasPg());

    // Every control is named for assistive technology as it is labelled on screen.
    const QLabel *label = nullptr;
    // The label is found by its visible text. If several match, the last one wins.
    for (const QLabel *candidate : m_chooser->findChildren<QLabel *>()) {
        if (candidate->text() == QLatin1String("PG_Name_Suche:"))
            label = candidate;
    }
    QVERIFY(label);
    QCOMPARE(label->buddy(), search());
    const QList<QPair<QWidget *, QString>> named = {
        {const_cast<QLabel *>(label), QStringLiteral("PG_Name_Suche:")},
        {search(), QStringLiteral("PG_Name_Suche:")},
        {grid(), QStringLiteral("Gemeinden")},
        {button("btOK"), QStringLiteral("OK")},
        {button("btAbbrechen"), QStringLiteral("Abbrechen")},
    };
    for (const auto &[widget, name] : named)
        QCOMPARE(widget->accessibleName(), name);
}

void TestMunicipalityChooser::narrowsOnEveryKeystrokeAndWidensAgain()
{
    // Only these three names start with "Ob", and "O" also matches O'Brien, so no other test
    // municipality starts with o in either case. After "Obert" only Obertrum remains, and the
    // extra "x" leaves nothing.
    const QStringList obPrefix = {QStringLiteral("Ober_dorf"), QStringLiteral("Oberndorf"), QStringLiteral("Obertrum")};
    const QList<QPair<char, QStringList>> steps = {
        {'O', QStringList{QStringLiteral("O'Brien")} + obPrefix},
        {'b', obPrefix},
        {'e', obPrefix},
        {'r', obPrefix},
        {'t', {QStringLiteral("Obertrum")}},
        {'x', {}},
    };
    openChooser();
    for (const auto &[key, expected] : steps) {
        QTest::keyClick(search(), key);
        QCOMPARE(shownNames(), expected);
        // OK is enabled exactly when at least one row is shown.
        QCOMPARE(button("btOK")->isEnabled(), !expected.isEmpty());
    }
    // One Backspace for each of the six typed keys empties the field, and the list must widen back
    // to every municipality.
    for (qsizetype i = 0; i < steps.size(); ++i)
        QTest::keyClick(search(), Qt::Key_Backspace);
    QCOMPARE(search()->text(), QString());
    QCOMPARE(shownNames(), allNames());
    QVERIFY(button("btOK")->isEnabled());
}

void TestMunicipalityChooser::searchTextIsTakenLiterally_data()
{
    // Each row holds a character that means something in SQL patterns or string literals, and each
    // must match only itself. "abs" finding Absam shows that matching ignores case. "dorf" finding
    // nothing, although Ober_dorf contains it, shows that only prefixes match.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("apostrophe") << QStringLiteral("O'") << QStringList{QStringLiteral("O'Brien")};
    QTest::newRow("percent") << QStringLiteral("100%") << QStringList{QStringLiteral("100% Wald")};
    QTest::newRow("underscore") << QStringLiteral("Ober_") << QStringList{QStringLiteral("Ober_dorf")};
    QTest::newRow("percent alone") << QStringLiteral("%") << QStringList{};
    QTest::newRow("underscore alone") << QStringLiteral("_") << QStringList{};
    QTest::newRow("backslash") << QStringLiteral("\\") << QStringList{};
    QTest::newRow("quote and comment") << QStringLiteral("' OR 1=1 --") << QStringList{};
    QTest::newRow("digits") << QStringLiteral("1000") << QStringList{QStringLiteral("1000 Eichen")};
    QTest::newRow("other case") << QStringLiteral("abs") << QStringList{QStringLiteral("Absam")};
    QTest::newRow("inner text is no prefix") << QStringLiteral("dorf") << QStringList{};
}

void TestMunicipalityChooser::searchTextIsTakenLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    openChooser();
    QTest::keyClicks(search(), text);
    // This confirms the box kept every typed character, so the result below belongs to exactly
    // this text.
    QCOMPARE(search()->text(), text);
    QCOMPARE(shownNames(), expected);
    QCOMPARE(button("btOK")->isEnabled(), !expected.isEmpty());
}

void TestMunicipalityChooser::withoutResultNothingCanBeChosen()
{
    openChooser();
    QTest::keyClicks(search(), QStringLiteral("Xyz"));
    QCOMPARE(grid()->model()->rowCount(), 0);
    QVERIFY(!button("btOK")->isEnabled());

    // Neither Return nor a double-click in the empty viewport may accept or close the dialog while
    // the list is empty.
    QTest::keyClick(search(), Qt::Key_Return);
    doubleClick(QPoint(20, 10));

    QVERIFY(m_chooser->isVisible());
    QVERIFY(!m_chooser->hasPg());
    // pg() reads 0 whenever nothing has been chosen.
    QCOMPARE(m_chooser->pg(), qint64(0));
}

void TestMunicipalityChooser::confirmingReturnsTheChosenRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Confirm>("how");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    // The row column is used only by the mouse cases. Enter takes the first "Ober" match,
    // Ober_dorf. Down moves to the second, Oberndorf. Row 6 of the full list is Graz, and row 1 of
    // the "A" matches is Achenkirch.
    QTest::newRow("Enter takes the first row") << QStringLiteral("Ober") << Confirm::Enter << 0 << QStringLiteral("Ober_dorf");
    QTest::newRow("arrow key moves from the search box") << QStringLiteral("Ober") << Confirm::DownThenEnter << 0
                                                         << QStringLiteral("Oberndorf");
    QTest::newRow("clicked row and OK") << QString() << Confirm::ClickRowThenOk << 6 << QStringLiteral("Graz");
    QTest::newRow("double-click") << QStringLiteral("A") << Confirm::DoubleClickRow << 1 << QStringLiteral("Achenkirch");
}

void TestMunicipalityChooser::confirmingReturnsTheChosenRow()
{
    QFETCH(QString, text);
    QFETCH(Confirm, how);
    QFETCH(int, row);
    QFETCH(QString, expected);
    openChooser();
    QTest::keyClicks(search(), text);

    switch (how) {
    case Confirm::Enter:
        QTest::keyClick(search(), Qt::Key_Return);
        break;
    case Confirm::DownThenEnter:
        QTest::keyClick(search(), Qt::Key_Down);
        QTest::keyClick(search(), Qt::Key_Return);
        break;
    case Confirm::ClickRowThenOk:
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(row));
        QTest::mouseClick(button("btOK"), Qt::LeftButton);
        break;
    case Confirm::DoubleClickRow:
        doubleClick(rowCentre(row));
        break;
    }

    // After confirming, the dialog is accepted and hidden. Its chosen id matches the database id
    // of the expected name.
    QCOMPARE(m_chooser->result(), int(QDialog::Accepted));
    QVERIFY(!m_chooser->isVisible());
    QVERIFY(m_chooser->hasPg());
    QCOMPARE(m_chooser->pg(), RoutineTestDatabases::idOf(expected.toUtf8().constData()));
    // The "pg" property must report the same value as pg().
    QCOMPARE(m_chooser->property("pg").toLongLong(), m_chooser->pg());
}

void TestMunicipalityChooser::cancellingChoosesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Abbrechen") << false;
    QTest::newRow("Escape") << true;
}

void TestMunicipalityChooser::cancellingChoosesNothing()
{
    QFETCH(bool, escape);
    openChooser();
    QTest::keyClicks(search(), QStringLiteral("Graz"));
    // Selecting the only Graz row first ensures that cancelling discards a real selection.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rowCentre(0));
    if (escape)
        QTest::keyClick(grid(), Qt::Key_Escape);
    else
        QTest::mouseClick(button("btAbbrechen"), Qt::LeftButton);

    QCOMPARE(m_chooser->result(), int(QDialog::Rejected));
    QVERIFY(!m_chooser->isVisible());
    QVERIFY(!m_chooser->hasPg());
    QCOMPARE(m_chooser->pg(), qint64(0));
}

void TestMunicipalityChooser::modelKeepsItsContract()
{
    MunicipalityTableModel model(m_db->master());
    // The tester checks the model's signals and consistency on every change and reports through
    // QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The sequence narrows, widens, empties the result with "zzz", and returns to the full list
    // before the final search.
    for (const QString &prefix : {QString(), QStringLiteral("O"), QStringLiteral("Ober"), QStringLiteral("zzz"),
                                  QString(), QStringLiteral("Graz")}) {
        model.search(prefix);
        // The loop stops at the first failure, so later searches do not add errors on top of it.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.pgAt(0), RoutineTestDatabases::idOf("Graz"));
    // Row 1 does not exist after the "Graz" search, and pgAt gives 0 for it.
    QCOMPARE(model.pgAt(1), qint64(0));
    // Column 0 holds the ID shown as text.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("60101"));
}

} // namespace zuva

QTEST_MAIN(zuva::TestMunicipalityChooser)
#include "test_municipality_chooser.moc"
