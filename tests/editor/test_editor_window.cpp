/*
 * Drives EditorWindow through its visible controls against a WindowTestStore seeded with two
 * datasets, and checks both what the screen shows and what ends up in the store. Before every
 * slot, init builds a fresh store, message recorder and window, and cleanup tears them down
 * afterwards, so no slot sees another's edits. Fields are found by their accessible description
 * and buttons by their accessible name, so those texts are what ties the checks to the form. A
 * dataset is loaded by setting its ID and then showing the window. Closing by the save button, the
 * close box or the cancel button then decides what gets written.
 */
#include "AboutDialog.h"
#include "EditorWindow.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "NumberEdit.h"
#include "NumberFormats.h"
#include "Typing.h"
#include "WindowTestStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace zuva {

// Two ways of ending an edit, and both must store it; the data-driven close test runs once for
// each.
enum class CloseBy { SaveButton, CloseBox };

} // namespace zuva

// Registering the enum as a meta-type lets QTest::addColumn and QFETCH carry it in the test data
// table.
Q_DECLARE_METATYPE(zuva::CloseBy)

namespace zuva {

// QtTest runs the private slots in the order they are declared. initTestCase runs once first, and
// init and cleanup wrap every other slot.
class TestEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showingLoadsTheDatasetNamedByValID();
    // QtTest calls a slot ending in _data to fill the row table for the slot of the same name
    // without the suffix.
    void closingStoresPendingEdits_data();
    void closingStoresPendingEdits();
    void cancelDiscardsEveryPendingEdit();
    void leavingTheMunicipalityNumberLooksUpItsName();
    void leavingTheMunicipalityNumberWhileBrowsingChangesNothing();
    void municipalityNumberNeverLeftStillGetsItsName();
    void reusedWindowShowsTheNextDatasetAndNoStaleOne();
    void storePendingEditsKeepsTheWindowOpen();
    void refusedStoreKeepsTheWindowOpenUntilCancelled();
    void infoOpensTheAboutBox();
    void everyControlHasAnAccessibleName();

private:
    // Both helpers end the whole run through qFatal when no control matches, so a renamed field
    // fails loudly instead of handing back null.
    QLineEdit *input(const QString &name) const;
    QPushButton *button(const QString &name) const;
    void showDataset(qint64 id);

    // The window is built from this store's user and master connections, so the store is created
    // before the window and destroyed after it.
    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<EditorWindow> m_editor;
    // The IDs addDataset returned for the two seeded datasets; init sets them again for every
    // slot.
    qint64 m_graz = 0;
    qint64 m_krems = 0;
};

void TestEditorWindow::initTestCase()
{
    // Number formatting is set to Austrian German once for the whole run, and the window is
    // checked under those conventions.
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));
}

void TestEditorWindow::init()
{
    m_db = std::make_unique<WindowTestStore>();
    // Graz gets a project text and Krems gets none, so the reuse check can see whether "Projekt A"
    // lingers in the form.
    m_graz = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"),
                              QStringLiteral("Projekt A"));
    m_krems = m_db->addDataset(WindowTestStore::Krems, QStringLiteral("Krems"), QStringLiteral("Weinberg"));
    m_messages = std::make_unique<MessageRecorder>();
    // The window is constructed hidden; each slot loads and shows a dataset through showDataset.
    m_editor = std::make_unique<EditorWindow>(m_db->user(), m_db->master());
}

void TestEditorWindow::cleanup()
{
    // Destruction runs in reverse order of creation: the window goes before the recorder and the
    // store it was given.
    m_editor.reset();
    m_messages.reset();
    m_db.reset();
}

QLineEdit *TestEditorWindow::input(const QString &name) const
{
    // Fields are matched by accessibleDescription rather than objectName, so the names used in the
    // checks are the column names the form exposes.
    for (QLineEdit *candidate : m_editor->findChildren<QLineEdit *>()) {
        if (candidate->accessibleDescription() == name)
            return candidate;
    }
    // qFatal ends the process, so the loop above is the only way out of this function with a
    // value.
    qFatal("Kein Eingabefeld %s", qPrintable(name));
}

QPushButton *TestEditorWindow::button(const QString &name) const
{
    for (QPushButton *candidate : m_editor->findChildren<QPushButton *>()) {
        // Buttons are matched by their accessible name, which is also their visible caption in the
        // checks below.
        if (candidate->accessibleName() == name)
            return candidate;
    }
    qFatal("Keine Schaltfläche %s", qPrintable(name));
}

void TestEditorWindow::showDataset(qint64 id)
{
    // The ID is set before show, because showing is what loads the dataset the ID names.
    m_editor->setValID(id);
    m_editor->show();
    m_editor->activateWindow();
    // Waiting for activation lets focus and Tab behave as they do for a user. A QVERIFY in a
    // helper only returns from the helper; the slot goes on but is marked failed.
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
}

void TestEditorWindow::showingLoadsTheDatasetNamedByValID()
{
    showDataset(m_graz);
    QVERIFY(m_editor->isVisible());
    // The read-only ID field shows the dataset ID as a plain number, with no grouping.
    QCOMPARE(input(QStringLiteral("ID"))->text(), QString::number(m_graz));
    QCOMPARE(input(QStringLiteral("PG"))->text(), QString::number(WindowTestStore::Graz));
    QCOMPARE(input(QStringLiteral("PG_Name"))->text(), QStringLiteral("Graz"));
    QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QStringLiteral("Südhang"));
    QCOMPARE(input(QStringLiteral("Projekt"))->text(), QStringLiteral("Projekt A"));
    QCOMPARE(input(QStringLiteral("Bezugsjahr"))->text(), QStringLiteral("2024"));
    // Merely showing leaves the record in Browse; only typing moves it to Edit.
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Browse);
    // What the user cannot change cannot be typed into, nor reached with the tab key.
    for (const QString &name : {QStringLiteral("ID"), QStringLiteral("PG_Name"), QStringLiteral("Bezugsjahr")}) {
        // QVERIFY2 puts the field's name in the failure message, so the failing field is named.
        QVERIFY2(input(name)->isReadOnly(), qPrintable(name));
        QCOMPARE(input(name)->focusPolicy(), Qt::NoFocus);
    }
}

void TestEditorWindow::closingStoresPendingEdits_data()
{
    QTest::addColumn<CloseBy>("closeBy");
    QTest::newRow("Speichern und Schließen") << CloseBy::SaveButton;
    QTest::newRow("Schließfeld des Fensters") << CloseBy::CloseBox;
}

void TestEditorWindow::closingStoresPendingEdits()
{
    // One run per data row: once through the save button and once through the close box.
    QFETCH(CloseBy, closeBy);
    showDataset(m_graz);
    // The spy is attached after showing, so it counts only the close caused below.
    QSignalSpy closed(m_editor.get(), &DatasetEditor::closed);

    typeInto(input(QStringLiteral("Beschreibung")), QStringLiteral("Nordhang"));
    // Typing an empty text into Projekt must store NULL, not an empty string, as checked further
    // down.
    typeInto(input(QStringLiteral("Projekt")), QString());
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Edit);

    // Both close paths must end the same way: window hidden, edits stored, one closed signal.
    if (closeBy == CloseBy::SaveButton)
        QTest::mouseClick(button(QStringLiteral("Speichern und Schließen")), Qt::LeftButton);
    else
        QVERIFY(m_editor->close());

    // QWidget::close returned true above, meaning the window accepted the close; it must now be
    // hidden.
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_db->column(m_graz, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Nordhang"));
    QVERIFY(m_db->column(m_graz, QStringLiteral("Projekt")).isNull());
    QCOMPARE(closed.count(), 1);
    // The closed signal carries the dataset ID as its first argument.
    QCOMPARE(closed.at(0).at(0).toLongLong(), m_graz);
    // The recorder caught no error message along the way.
    QVERIFY(m_messages->errors().isEmpty());
}

void TestEditorWindow::cancelDiscardsEveryPendingEdit()
{
    showDataset(m_graz);
    QSignalSpy closed(m_editor.get(), &DatasetEditor::closed);
    typeInto(input(QStringLiteral("Beschreibung")), QStringLiteral("Nordhang"));
    typeInto(input(QStringLiteral("PG")), QString::number(WindowTestStore::Krems));
    // Tab leaves the number field and triggers the lookup, so the window shows Krems before
    // cancel. Cancel must then discard both the number and the name it looked up.
    QTest::keyClick(input(QStringLiteral("PG")), Qt::Key_Tab);
    QCOMPARE(input(QStringLiteral("PG_Name"))->text(), QStringLiteral("Krems"));

    QTest::mouseClick(button(QStringLiteral("Abbrechen")), Qt::LeftButton);

    QVERIFY(!m_editor->isVisible());
    QCOMPARE(closed.count(), 1);
    // The store still holds every original value for Graz.
    QCOMPARE(m_db->column(m_graz, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Südhang"));
    QCOMPARE(m_db->column(m_graz, QStringLiteral("PG")).toLongLong(), WindowTestStore::Graz);
    QCOMPARE(m_db->column(m_graz, QStringLiteral("PG_Name")).toString(), QStringLiteral("Graz"));

    // Without any change "Abbrechen" just closes.
    showDataset(m_graz);
    // Reopened, the form shows the stored text and not the discarded "Nordhang".
    QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QStringLiteral("Südhang"));
    QTest::mouseClick(button(QStringLiteral("Abbrechen")), Qt::LeftButton);
    QVERIFY(!m_editor->isVisible());
    // The spy keeps counting across both closes, so the second cancel brings the count to two.
    QCOMPARE(closed.count(), 2);
}

void TestEditorWindow::leavingTheMunicipalityNumberLooksUpItsName()
{
    showDataset(m_graz);
    QLineEdit *pg = input(QStringLiteral("PG"));

    // The Hartberg number is typed, but focus stays in the field.
    typeInto(pg, QString::number(WindowTestStore::Hartberg));
    // The name follows when the input is left, not on every keystroke.
    QCOMPARE(input(QStringLiteral("PG_Name"))->text(), QStringLiteral("Graz"));
    QTest::keyClick(pg, Qt::Key_Tab);
    QCOMPARE(input(QStringLiteral("PG_Name"))->text(), QStringLiteral("Hartberg"));

    // A number that no municipality has leaves the name empty.
    typeInto(pg, QStringLiteral("99999"));
    QTest::keyClick(pg, Qt::Key_Tab);
    QCOMPARE(input(QStringLiteral("PG_Name"))->text(), QString());

    typeInto(pg, QString::number(WindowTestStore::Krems));
    QTest::keyClick(pg, Qt::Key_Tab);
    // After leaving the field, saving writes both the number and the name looked up for it.
    QTest::mouseClick(button(QStringLiteral("Speichern und Schließen")), Qt::LeftButton);
    QCOMPARE(m_db->column(m_graz, QStringLiteral("PG")).toLongLong(), WindowTestStore::Krems);
    QCOMPARE(m_db->column(m_graz, QStringLiteral("PG_Name")).toString(), QStringLiteral("Krems"));
}

void TestEditorWindow::leavingTheMunicipalityNumberWhileBrowsingChangesNothing()
{
    // A name that no longer matches the master stays as stored while the user only looks.
    m_db->setColumn(m_graz, QStringLiteral("PG_Name"), QStringLiteral("Graz (alt)"));
    // The name is changed in the store before showing, so the window loads a name that no longer
    // matches the number.
    showDataset(m_graz);
    QLineEdit *pg = input(QStringLiteral("PG"));
    // Focus is set by code and Tab moves it on without any typing, so leaving the field alone must
    // not start a lookup.
    pg->setFocus();
    QTest::keyClick(pg, Qt::Key_Tab);
    QVERIFY(!pg->hasFocus());
    QCOMPARE(input(QStringLiteral("PG_Name"))->text(), QStringLiteral("Graz (alt)"));
    // The record stays in Browse, so nothing was marked as changed.
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Browse);
}

void TestEditorWindow::municipalityNumberNeverLeftStillGetsItsName()
{
    showDataset(m_graz);
    typeInto(input(QStringLiteral("PG")), QString::number(WindowTestStore::Hartberg));
    // The close comes straight after typing, with focus still in the number field; storing must
    // look up the name anyway.
    QVERIFY(m_editor->close());
    QCOMPARE(m_db->column(m_graz, QStringLiteral("PG")).toLongLong(), WindowTestStore::Hartberg);
    QCOMPARE(m_db->column(m_graz, QStringLiteral("PG_Name")).toString(), QStringLiteral("Hartberg"));
}

void TestEditorWindow::reusedWindowShowsTheNextDatasetAndNoStaleOne()
{
    showDataset(m_graz);
    // The same window object is reused for the next dataset.
    QVERIFY(m_editor->close());
    showDataset(m_krems);
    QCOMPARE(input(QStringLiteral("ID"))->text(), QString::number(m_krems));
    QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QStringLiteral("Weinberg"));
    // Krems was seeded without a project, so an empty field shows that Graz's "Projekt A" did not
    // carry over.
    QCOMPARE(input(QStringLiteral("Projekt"))->text(), QString());
    QVERIFY(m_editor->close());

    // A dataset deleted meanwhile is reported, and the window neither shows nor keeps the
    // previous dataset's values.
    m_db->user().exec(QStringLiteral("DELETE FROM [ZUVA] WHERE [ID] = ?"), {m_graz});
    // The dataset row is gone when the ID is set and the window is shown again.
    m_editor->setValID(m_graz);
    m_editor->show();
    // Showing a dataset that no longer exists leaves the window hidden.
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_messages->errors().size(), 1);
    // The single error text names the missing ID.
    QVERIFY(m_messages->errors().at(0).contains(QString::number(m_graz)));
    // The fields are cleared, not left holding Krems, the dataset shown last.
    QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QString());
    QCOMPARE(input(QStringLiteral("ID"))->text(), QString());
}

void TestEditorWindow::storePendingEditsKeepsTheWindowOpen()
{
    showDataset(m_graz);
    typeInto(input(QStringLiteral("Beschreibung")), QStringLiteral("Nordhang"));
    // storePendingEdits writes without closing and puts the record back into Browse.
    m_editor->storePendingEdits();
    QVERIFY(m_editor->isVisible());
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Browse);
    QCOMPARE(m_db->column(m_graz, QStringLiteral("Beschreibung")).toString(), QStringLiteral("Nordhang"));
    // After the write, the field still shows the text that was stored.
    QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QStringLiteral("Nordhang"));
}

void TestEditorWindow::refusedStoreKeepsTheWindowOpenUntilCancelled()
{
    showDataset(m_graz);
    QSignalSpy closed(m_editor.get(), &DatasetEditor::closed);
    typeInto(input(QStringLiteral("Beschreibung")), QStringLiteral("Nordhang"));
    // The row is deleted after typing, so the save fails under an open edit.
    m_db->user().exec(QStringLiteral("DELETE FROM [ZUVA] WHERE [ID] = ?"), {m_graz});

    QTest::mouseClick(button(QStringLiteral("Speichern und Schließen")), Qt::LeftButton);
    // A refused save keeps the window open, reports one error, keeps the typed text and emits no
    // closed signal.
    QVERIFY(m_editor->isVisible());
    QCOMPARE(m_messages->errors().size(), 1);
    QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QStringLiteral("Nordhang"));
    QCOMPARE(closed.count(), 0);

    // Cancel is the way out after a refused save, and it does emit closed.
    QTest::mouseClick(button(QStringLiteral("Abbrechen")), Qt::LeftButton);
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(closed.count(), 1);
    // Only Krems remains, so the refused save did not write Graz back.
    QCOMPARE(m_db->datasetCount(), 1);
}

void TestEditorWindow::infoOpensTheAboutBox()
{
    showDataset(m_graz);
    QString opened;
    QString credits;
    // The callback is registered before the click because the dialog runs modally. The click
    // returns only once the callback has closed the dialog with Escape.
    onNextModal([&opened, &credits](QWidget *modal) {
        // The class name is captured inside the callback, because the dialog is gone by the time
        // the click returns.
        opened = QString::fromLatin1(modal->metaObject()->className());
        // The credits come from the dialog's first QPlainTextEdit; they stay empty if there is
        // none, and the check below then fails.
        if (const auto *text = modal->findChild<QPlainTextEdit *>())
            credits = text->toPlainText();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::mouseClick(button(QStringLiteral("Info...")), Qt::LeftButton);
    QCOMPARE(opened, QString::fromLatin1(AboutDialog::staticMetaObject.className()));
    // The box names the user file in use, the one to back up.
    const QString userFile = QFileInfo(m_db->store().user().filePath()).absoluteFilePath();
    QVERIFY2(credits.contains(QDir::toNativeSeparators(userFile)), qPrintable(credits));
    // Closing the box leaves the editor open.
    QVERIFY(m_editor->isVisible());
}

void TestEditorWindow::everyControlHasAnAccessibleName()
{
    QStringList unnamed;
    // findChildren searches recursively, so controls inside tabs and group boxes are covered too.
    const QList<QWidget *> controls = m_editor->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // Line edits, buttons of any kind and tab widgets count as controls; labels and plain
        // containers do not.
        const bool isControl = qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control)
                               || qobject_cast<QTabWidget *>(control);
        // The tab bar's own scroll buttons belong to Qt, not to the form.
        if (isControl && control->accessibleName().isEmpty() && !control->parentWidget()->inherits("QTabBar"))
            unnamed << QString::fromLatin1(control->metaObject()->className());
    }
    // The failure message lists the class names of the controls that have no name.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

} // namespace zuva

// QTEST_MAIN supplies main with an application object. The .moc include is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(zuva::TestEditorWindow)
#include "test_editor_window.moc"
