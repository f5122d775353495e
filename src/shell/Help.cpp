/*
 * Opens the PDF manual that lies beside the executable in the system's viewer, and makes the help
 * key do so from any window. installHelpKey adds one event filter to the application object and
 * gives it an object name, so a later call finds that filter and adds no second one. The filter
 * hands the help key to openManual. openManual checks that the file exists, asks QDesktopServices
 * to open it, and shows a plain-text warning box if either step fails.
 */
#include "Help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

namespace zuva {

namespace {

const QString BoxTitle = QStringLiteral("Hilfe");

// Sees every key press of the application before its widgets do: one place serves every window,
// also those opened later, and no input field can swallow the key.
class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true consumes the help key, so no widget also handles it; every other event is
    // passed on unchanged by returning false.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // matches(HelpContents) follows the platform's binding for help, not one fixed key code.
        if (event->type() != QEvent::KeyPress
            || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::HelpContents))
            return false;
        // The active window is the fallback when the watched object is not a widget; for a widget
        // the box opens over that widget's own top-level window, such as the dialog where the key
        // was pressed.
        QWidget *over = QApplication::activeWindow();
        if (auto *widget = qobject_cast<QWidget *>(watched))
            over = widget->window();
        openManual(over);
        return true;
    }
};

} // namespace

void installHelpKey()
{
    QCoreApplication *application = QCoreApplication::instance();
    // The name marks the filter among the application's direct children; a second call finds it
    // there, so the manual never opens twice for one key press.
    const QString name = QStringLiteral("zuvaHelpKey");
    if (application == nullptr || application->findChild<QObject *>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto *filter = new HelpKeyFilter(application);
    filter->setObjectName(name);
    application->installEventFilter(filter);
}

QString manualPath()
{
    // The path comes from the executable's folder, not the working directory, so starting the
    // program from elsewhere still finds the manual.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(ManualFileName));
}

QString missingManualMessage(const QString &path)
{
    return QStringLiteral("Das Handbuch „%1“ wurde nicht gefunden.\nEs wird im Programmordner erwartet:\n%2")
        .arg(QString::fromLatin1(ManualFileName), QDir::toNativeSeparators(path));
}

QString openFailedMessage(const QString &path)
{
    return QStringLiteral("Das Handbuch „%1“ konnte nicht geöffnet werden.\n"
                          "Bitte prüfen Sie, ob ein Programm zum Anzeigen von PDF-Dateien installiert ist.\n%2")
        .arg(QString::fromLatin1(ManualFileName), QDir::toNativeSeparators(path));
}

namespace {

// Plain text: a folder name is shown as it is, whatever it contains.
void warn(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, BoxTitle, text, QMessageBox::Ok, parent);
    // With plain text, a folder name containing '<' or '&' is never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

bool openManual(QWidget *parent)
{
    const QString path = manualPath();
    // isFile is false both for a missing path and for a directory with that name.
    if (!QFileInfo(path).isFile()) {
        warn(parent, missingManualMessage(path));
        return false;
    }
    // openUrl returns false when the system cannot start a handler for the file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        warn(parent, openFailedMessage(path));
        return false;
    }
    return true;
}

} // namespace zuva
