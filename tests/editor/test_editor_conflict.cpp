/*
 * Opens the editor on one stored dataset, types a new description, then saves the same dataset
 * through a second connection on the same file before pressing "Speichern und Schließen". That
 * save must not be overwritten. The user is asked once, and the question names the time returned
 * by saveFromAnotherProgram. The answer decides whether the window reloads the other save or keeps
 * the typed text. MessageRecorder answers the question in the data-driven test; the last test
 * removes its handler so that a real QMessageBox appears and Enter is pressed on it.
 */
#include "DatasetVersion.h"
#include "EditorWindow.h"
#include "MessageRecorder.h"
#include "ModalDriver.h"
#include "NumberFormats.h"
#include "SqlDatabase.h"
#include "Typing.h"
#include "WindowTestStore.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace zuva {

// An editor saves a dataset that another program saved after the editor had opened it.
class TestEditorConflict : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, so that every window formats numbers the same way.
    void initTestCase();
    void init();
    void cleanup();

    void saveOverAnotherUsersChangeAsksToReload_data();
    void saveOverAnotherUsersChangeAsksToReload();
    void enterOnTheReloadQuestionKeepsTheTypedValues();

private:
    // Saves "von dort" as the description from a connection of its own; returns the time saved.
    QString saveFromAnotherProgram() const;
    QLineEdit *input(const QString &name) const;
    QPushButton *button(const QString &name) const;

    std::unique_ptr<WindowTestStore> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<EditorWindow> m_editor;
    // ID of the dataset added in init; each test opens the editor on it.
    qint64 m_graz = 0;
};

void TestEditorConflict::initTestCase()
{
    NumberFormats::apply(QLocale(QLocale::German, QLocale::Austria));
}

// The editor is made without a dataset and stays hidden; each test calls setValID and show itself.
void TestEditorConflict::init()
{
    m_db = std::make_unique<WindowTestStore>();
    m_graz = m_db->addDataset(WindowTestStore::Graz, QStringLiteral("Graz"), QStringLiteral("Südhang"));
    m_messages = std::make_unique<MessageRecorder>();
    m_editor = std::make_unique<EditorWindow>(m_db->user(), m_db->master());
}

void TestEditorConflict::cleanup()
{
    m_editor.reset();
    m_messages.reset();
    m_db.reset();
}

QString TestEditorConflict::saveFromAnotherProgram() const
{
    // A connection of its own on the same file path, so the save reaches the file the way another
    // program's would, not through the editor's connection.
    SqlDatabase other(m_db->user().filePath(), SqlDatabase::Mode::ReadWrite);
    DatasetRecord record(other);
    // qFatal ends the whole run, since without the dataset no conflict can be made.
    if (!record.load(m_graz))
        qFatal("Datensatz %lld fehlt", m_graz);
    record.setValue(QStringLiteral("Beschreibung"), QStringLiteral("von dort"));
    record.post();
    // Read after post(), so the returned text is the Geändert value that post() left in the
    // record.
    return record.value(QStringLiteral("Geändert")).toString();
}

QLineEdit *TestEditorConflict::input(const QString &name) const
{
    for (QLineEdit *candidate : m_editor->findChildren<QLineEdit *>()) {
        if (candidate->accessibleDescription() == name)
            return candidate;
    }
    // qFatal does not return, so no value follows it; a missing field ends the run instead of
    // handing back nullptr.
    qFatal("Kein Eingabefeld %s", qPrintable(name));
}

QPushButton *TestEditorConflict::button(const QString &name) const
{
    for (QPushButton *candidate : m_editor->findChildren<QPushButton *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    qFatal("Keine Schaltfläche %s", qPrintable(name));
}

void TestEditorConflict::saveOverAnotherUsersChangeAsksToReload_data()
{
    // Each row runs the test once with the answer the recorder gives: true reloads, false keeps
    // the typed values.
    QTest::addColumn<bool>("reload");
    QTest::newRow("neu laden") << true;
    QTest::newRow("Eingaben behalten") << false;
}

void TestEditorConflict::saveOverAnotherUsersChangeAsksToReload()
{
    QFETCH(bool, reload);
    m_editor->setValID(m_graz);
    m_editor->show();
    m_editor->activateWindow();
    // Waiting until the window is active lets the typed keys reach its inputs.
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    // Counts closed() emissions: the window must stay open after the refused save and close
    // exactly once at the end.
    QSignalSpy closed(m_editor.get(), &DatasetEditor::closed);
    typeInto(input(QStringLiteral("Beschreibung")), QStringLiteral("von hier"));

    // Another program on the same file saves the dataset meanwhile.
    const QString savedThere = saveFromAnotherProgram();

    // Set before the click, because the question is asked during it.
    m_messages->setAnswer(reload);
    QTest::mouseClick(button(QStringLiteral("Speichern und Schließen")), Qt::LeftButton);

    // Nothing is overwritten; the user is asked, with the time of the other save.
    QCOMPARE(m_db->column(m_graz, QStringLiteral("Beschreibung")).toString(), QStringLiteral("von dort"));
    QCOMPARE(m_messages->questions().size(), 1);
    const QString question = m_messages->questions().front();
    // DatasetVersion::localText turns the stored Geändert text into the form the question shows.
    QVERIFY2(question.contains(DatasetVersion::localText(savedThere)), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("neu laden")), qPrintable(question));
    QVERIFY(m_messages->errors().isEmpty());
    QVERIFY(m_editor->isVisible());
    QCOMPARE(closed.count(), 0);

    if (reload) {
        // The editor shows the other save; closing now stores nothing over it.
        QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QStringLiteral("von dort"));
        QCOMPARE(m_editor->record().state(), DatasetRecord::State::Browse);
        // After the reload the record is in Browse, so this click has nothing to store and only
        // closes the window.
        QTest::mouseClick(button(QStringLiteral("Speichern und Schließen")), Qt::LeftButton);
    } else {
        // The typed values stay, unsaved, until the user throws them away.
        QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QStringLiteral("von hier"));
        QCOMPARE(m_editor->record().state(), DatasetRecord::State::Edit);
        // Abbrechen drops the typed "von hier", so the file keeps "von dort".
        QTest::mouseClick(button(QStringLiteral("Abbrechen")), Qt::LeftButton);
    }
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(closed.count(), 1);
    // Neither the second click nor the cancel asks again.
    QCOMPARE(m_messages->questions().size(), 1);
    QCOMPARE(m_db->column(m_graz, QStringLiteral("Beschreibung")).toString(), QStringLiteral("von dort"));
}

void TestEditorConflict::enterOnTheReloadQuestionKeepsTheTypedValues()
{
    m_editor->setValID(m_graz);
    m_editor->show();
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    typeInto(input(QStringLiteral("Beschreibung")), QStringLiteral("von hier"));
    saveFromAnotherProgram();

    // The real question box: reloading drops what was typed, so Enter must mean "Nein".
    const UserMessages::QuestionHandler recorder = UserMessages::setQuestionHandler(nullptr);
    QString defaultButton;
    // Registered before the click that opens the box. Return presses the box's default button, so
    // the recorded text tells which answer Enter gave.
    onNextModal([&defaultButton](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal); box != nullptr && box->defaultButton() != nullptr)
            defaultButton = box->defaultButton()->text();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    QTest::mouseClick(button(QStringLiteral("Speichern und Schließen")), Qt::LeftButton);
    UserMessages::setQuestionHandler(recorder);

    QCOMPARE(defaultButton, QStringLiteral("Nein"));
    QCOMPARE(input(QStringLiteral("Beschreibung"))->text(), QStringLiteral("von hier"));
    // Still in Edit: answering no keeps the pending edit instead of reloading it or storing it.
    QCOMPARE(m_editor->record().state(), DatasetRecord::State::Edit);
    QCOMPARE(m_db->column(m_graz, QStringLiteral("Beschreibung")).toString(), QStringLiteral("von dort"));
}

} // namespace zuva

QTEST_MAIN(zuva::TestEditorConflict)
#include "test_editor_conflict.moc"
