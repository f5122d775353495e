#include "ComparisonWindow.h"
#include "DatasetListWindow.h"
#include "EditorWindow.h"
#include "Help.h"
#include "LockWait.h"
#include "NumberFormats.h"
#include "OpenStore.h"
#include "Version.h"
#include "ZuvaError.h"
#include "ZuvaStore.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMessageBox>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Without a display Qt would abort with a message of its own; the user gets ours instead.
bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
           || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Platforms that show nothing: a message box there would wait for a click that never comes.
bool showsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fputs("Keine grafische Anzeige gefunden: ZUVA - Lumora braucht eine grafische Oberfläche "
                   "(X11 oder Wayland).\n",
                   stderr);
        return 1;
    }

    // Every number the program shows or reads follows the user's locale from the first window on.
    zuva::NumberFormats::applyUserLocale();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZUVA - Lumora"));
    QApplication::setApplicationVersion(zuva::programVersion());
    // Qt's own dialogs (choosing a file, a font, a printer) speak the user's language too.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // F1 opens the manual from every window.
    zuva::installHelpKey();

    // While another program holds the user file (a backup, a zuva-cli run) the start waits for
    // it, and after a moment says so in a small window of its own.
    std::unique_ptr<QLabel> waitingNote;
    const auto showNote = [&waitingNote](const QString &text) {
        if (!showsWindows())
            return;
        if (!waitingNote) {
            waitingNote = std::make_unique<QLabel>(text);
            waitingNote->setWindowTitle(QStringLiteral("ZUVA - Lumora"));
            waitingNote->setMargin(24);
            waitingNote->setAccessibleName(QStringLiteral("Status"));
            waitingNote->show();
        }
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    zuva::LockWait startWait;
    startWait.onWaiting = [&showNote](std::chrono::milliseconds waited) {
        if (waited >= std::chrono::seconds(1))
            showNote(QStringLiteral("Warte auf ein anderes Programm, das die Datenbank benutzt …"));
    };

    std::unique_ptr<zuva::ZuvaStore> store;
    try {
        // An office's shared store on a PostgreSQL server (ZUVA_DATABASE or ZUVA.ini), else the user
        // file; an installed program keeps that in the user's data folder.
        const std::optional<zuva::ServerSetting> server = zuva::configuredServer(std::nullopt);
        if (server) {
            // Connecting cannot show its waiting as it goes (the attempts block), so the note comes
            // first; a server that does not answer within half a minute is reported rather than
            // leaving the user in front of an empty screen.
            showNote(QStringLiteral("Verbindung zum Datenbankserver (%1) wird hergestellt …")
                         .arg(zuva::describeServer(server->connection)));
            startWait.limit = std::chrono::seconds(30);
        }
        const QString programFolder = zuva::ZuvaStore::programFolder();
        const QString userFolder = server ? QString() : zuva::ZuvaStore::userFolderFor(programFolder);
        // A write-protected user file (a backup, a read-only share) or a login that may only read
        // is opened for viewing.
        store = std::make_unique<zuva::ZuvaStore>(zuva::openStore(programFolder, userFolder, server, startWait,
                                                                  zuva::ZuvaStore::UserAccess::ReadOnlyIfProtected));
        if (store->userReadOnly() && !store->pendingUpgrade().isEmpty()) {
            // The windows read the columns of the current version; an older file that cannot be
            // brought up to date cannot be shown.
            throw zuva::ZuvaError("Die Benutzerdatenbank " + store->user().filePath().toStdString()
                                  + " ist schreibgeschützt und stammt von einer älteren Programmversion; sie kann "
                                    "nicht aktualisiert werden. Bitte in einen beschreibbaren Ordner kopieren.");
        }
        waitingNote.reset();
        // Later statements wait the same time without the start's window; "Berechnen" shows
        // its waiting in the editor window.
        store->user().setLockWait(zuva::LockWait());
        store->master().setLockWait(zuva::LockWait());
    } catch (const zuva::ZuvaError &error) {
        waitingNote.reset();
        const QString text = QString::fromStdString(error.what());
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        if (showsWindows()) {
            // Plain text: a folder name is shown as it is, whatever it contains.
            QMessageBox box(QMessageBox::Critical, QStringLiteral("ZUVA - Lumora"), text, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
        return 2;
    }

    zuva::SqlDatabase &user = store->user();
    zuva::SqlDatabase &master = store->master();
    zuva::DatasetListWindow window(user, master, [&user, &master] {
        return std::make_unique<zuva::EditorWindow>(user, master);
    });
    window.setComparisonOpener([&user, &master, &window](const std::vector<qint64> &ids) {
        zuva::ComparisonWindow::openWindow(user, master, ids, &window);
    });
    window.describeStore(*store);
    window.show();
    return application.exec();
}
