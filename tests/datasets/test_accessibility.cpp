/*
 * Checks the dataset list, the editor and their dialogs through AccessibilityWalk, the view a
 * screen reader gets. init builds a store on the shipped master with two datasets, one with child
 * rows, and shows a DatasetListWindow over it. Each test walks a window or modal and fails on the
 * naming faults found. Dialogs are reached by arming onNextModal with a callback that walks and
 * closes the modal, then clicking the button that opens it. cleanup destroys the objects in
 * reverse order of creation.
 */
#include "AccessibilityWalk.h"
#include "DatasetEditor.h"
#include "DatasetListWindow.h"
#include "EditorWindow.h"
#include "FinanceChartDialog.h"
#include "GridPrintDialog.h"
#include "MessageRecorder.h"
#include "PresetCombo.h"
#include "ModalDriver.h"
#include "WindowTestStore.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace zuva {

// The windows as a screen reader meets them: walked through the accessibility interface only,
// every element the user can act on must have a name, and no two visible at once the same name.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void datasetListTellsEveryControlApart();
    void editorTellsEveryControlApartOnEveryTab();
    void evaluationDialogsTellEveryControlApart();
    void otherDialogsTellEveryControlApart();

private:
    // Presses the button and walks the modal window it opens; the window is closed afterwards.
    // Returns what the walk found amiss.
    static QStringList walkDialogOf(QAbstractButton *opener);
    EditorWindow *openEditor();
    static QAbstractButton *buttonNamed(QWidget *root, const QString &name);

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<DatasetListWindow> m_list;
    // Id of the Graz dataset with child rows, which openEditor opens.
    qint64 m_id = 0;
};

void TestAccessibility::init()
{
    // The shipped master: every preset combo of the editor is shown, as the user meets it.
    m_db = std::make_unique<WindowTestStore>(QStringLiteral(ZUVA_BIN_DIR "/ZUVA_Master.db"));
    m_id = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
    m_db->addChildRows(m_id);
    m_db->addDataset(WindowTestStore::Krems, QStringLiteral("Krems"), QStringLiteral("Weinberg"));
    m_messages = std::make_unique<MessageRecorder>();
    m_list = std::make_unique<DatasetListWindow>(m_db->user(), m_db->master(), m_db->editorFactory());
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
}

void TestAccessibility::cleanup()
{
    // The window was handed m_db's databases, so it goes before the store.
    m_list.reset();
    m_messages.reset();
    m_db.reset();
}

// Searches all descendants and returns the first button whose accessible name matches. No match
// ends the whole run with qFatal, since QVERIFY cannot be used in a function that returns a value.
QAbstractButton *TestAccessibility::buttonNamed(QWidget *root, const QString &name)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == name)
            return button;
    }
    qFatal("Keine Schaltfläche %s", qPrintable(name));
}

// Selects the Graz dataset, clicks edit and takes editor 0 from the list's editors. A failure is
// fatal for the same reason as in buttonNamed.
EditorWindow *TestAccessibility::openEditor()
{
    m_list->selectDataset(m_id);
    QTest::mouseClick(buttonNamed(m_list.get(), QStringLiteral("Datensatz bearbeiten")), Qt::LeftButton);
    auto *editor = qobject_cast<EditorWindow *>(m_list->editors().editor(0));
    if (editor == nullptr || !editor->isVisible())
        qFatal("Das Bearbeitungsfenster ist nicht offen");
    if (!QTest::qWaitForWindowExposed(editor))
        qFatal("Das Bearbeitungsfenster wird nicht gezeigt");
    return editor;
}

// Besides having no naming faults, the list must expose each of these push buttons by name.
void TestAccessibility::datasetListTellsEveryControlApart()
{
    const AccessibilityWalk walk(m_list.get());
    QVERIFY2(walk.namingFaults().isEmpty(), qPrintable(walk.namingFaults().join(QLatin1Char('\n'))));
    const QStringList buttons = walk.names(QAccessible::PushButton);
    for (const char *name : {"Erster Datensatz", "Datensatz löschen", "Datensatz duplizieren", "neuer Datensatz...",
                             "Datensatz bearbeiten", "Beenden"})
        QVERIFY2(buttons.contains(QString::fromUtf8(name)), name);
}

void TestAccessibility::editorTellsEveryControlApartOnEveryTab()
{
    EditorWindow *editor = openEditor();
    QTabWidget *tabs = editor->tabs();
    QStringList tabNames;
    QStringList combos;
    QStringList sums;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // processEvents lets the tab switch take effect before the walk, so each walk sees that
        // tab's widgets.
        tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const AccessibilityWalk walk(editor);
        const QStringList faults = walk.namingFaults();
        for (const QString &fault : faults)
            qWarning("%s: %s", qPrintable(tabs->tabText(tab)), qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(tabs->tabText(tab)));
        // Overwritten on every pass, so only the last tab's walk is compared below, while combos
        // and visible sums accumulate across tabs.
        tabNames = walk.names(QAccessible::PageTab);
        combos += walk.names(QAccessible::ComboBox);
        for (const AccessibleElement &sum : walk.footerSums()) {
            if (sum.visible)
                sums << sum.name;
        }
    }
    QCOMPARE(tabNames.size(), tabs->count());
    for (int tab = 0; tab < tabs->count(); ++tab)
        QCOMPARE(tabNames.at(tab), tabs->tabText(tab));

    // Every preset combo the window shows is reached, and named by its caption, not by the
    // description it shows.
    QSet<QString> shownCombos;
    for (const PresetCombo *combo : editor->findChildren<PresetCombo *>()) {
        if (combo->hasPresets())
            shownCombos.insert(combo->accessibleName());
    }
    QVERIFY(!shownCombos.isEmpty());
    // Besides them only the live balance's cost-bearer choice, visible on every tab.
    QSet<QString> otherCombos = QSet<QString>(combos.cbegin(), combos.cend()) - shownCombos;
    QCOMPARE(otherCombos, QSet<QString>{QStringLiteral("Kostenträger")});
    QCOMPARE(QSet<QString>(combos.cbegin(), combos.cend()) - otherCombos, shownCombos);
    for (const QString &combo : std::as_const(combos)) {
        if (combo != QStringLiteral("Kostenträger"))
            QVERIFY2(combo.endsWith(QStringLiteral(": Vorgabewert")), qPrintable(combo));
    }

    // The sums under the building mix, the settlement and the evaluation's grids are read.
    for (const char *column : {"Summe Anteil (%): ", "Summe Ausgabe: ", "Summe Saldo: "}) {
        // Each sum prefix must begin at least one visible sum name. On failure the message lists
        // all collected sums.
        const auto readsColumn = [column](const QString &sum) { return sum.startsWith(QString::fromUtf8(column)); };
        QVERIFY2(std::any_of(sums.cbegin(), sums.cend(), readsColumn), qPrintable(sums.join(QLatin1Char('|'))));
    }
}

void TestAccessibility::evaluationDialogsTellEveryControlApart()
{
    EditorWindow *editor = openEditor();
    // Selects the second-to-last tab, where the zoom button is.
    editor->tabs()->setCurrentIndex(editor->tabs()->count() - 2);
    QStringList faults;
    bool walked = false;
    const auto walkModal = [&](QWidget *modal) {
        const AccessibilityWalk walk(modal);
        faults += walk.namingFaults();
        walked = !walk.elements().empty();
        modal->close();
    };
    for (const char *dialog : {"btChartFinanz", "btDruckeZoomGrid"}) {
        // walked is reset on each pass, so a dialog that never opens fails its own check.
        // btZoomAusgaben is clicked before onNextModal is armed, so only the dialog opened by the
        // second click is walked.
        walked = false;
        QTest::mouseClick(editor->findChild<QAbstractButton *>(QStringLiteral("btZoomAusgaben")), Qt::LeftButton);
        onNextModal(walkModal);
        QTest::mouseClick(editor->findChild<QAbstractButton *>(QString::fromLatin1(dialog)), Qt::LeftButton);
        QVERIFY2(walked, dialog);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QStringList TestAccessibility::walkDialogOf(QAbstractButton *opener)
{
    QStringList faults;
    bool walked = false;
    // Armed before the click so that the callback catches the modal that click opens.
    onNextModal([&](QWidget *modal) {
        const AccessibilityWalk walk(modal);
        faults = walk.namingFaults();
        walked = !walk.elements().empty();
        modal->close();
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    // If no walk found elements, a fault naming the opener's accessible name is added.
    if (!walked)
        faults << QStringLiteral("kein Fenster nach „%1“").arg(opener->accessibleName());
    return faults;
}

// The municipality chooser of a new dataset, the about box and the area calculator.
void TestAccessibility::otherDialogsTellEveryControlApart()
{
    QStringList faults = walkDialogOf(buttonNamed(m_list.get(), QStringLiteral("neuer Datensatz...")));
    EditorWindow *editor = openEditor();
    faults += walkDialogOf(buttonNamed(editor, QStringLiteral("Info...")));
    // The area calculator's button is looked up after switching to tab 1.
    editor->tabs()->setCurrentIndex(1);
    faults += walkDialogOf(buttonNamed(editor, QStringLiteral("Berechne Fläche")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

} // namespace zuva

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is defined in
// this file.
QTEST_MAIN(zuva::TestAccessibility)
#include "test_accessibility.moc"
