#pragma once

#include <QDialog>
#include <QSize>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zuva {

// The about box of the editor's "Info..." button: picture, credits and the program's version.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize PictureSize{512, 280};

    explicit AboutDialog(QWidget *parent = nullptr);

    // Names the database files in use below the credits, so that a user finds the file to back up.
    // With `userOnServer` the user data lives on a server and `userFile` names it as it is
    // ("Server …, Datenbank …").
    void showDatabaseFiles(const QString &userFile, const QString &masterFile, bool userOnServer = false);

    // "Version: " followed by the version of the build.
    static QString versionText();
    static QString creditsText();
    static QString databaseFilesText(const QString &userFile, const QString &masterFile, bool userOnServer = false);
    static QPixmap picture(qreal devicePixelRatio = 0);

private:
    QLabel *m_picture = nullptr;
    QPlainTextEdit *m_credits = nullptr;
    QLabel *m_version = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace zuva
