/*
 * Builds the about box: a rendered picture, a read-only credits text, a version label and a close
 * button, stacked in a column whose size the layout fixes. The static text builders feed both the
 * constructor and showDatabaseFiles, which replaces the credits with the credits followed by a
 * block naming the database files.
 */
#include "AboutDialog.h"

#include "SettlementPicture.h"
#include "Version.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zuva {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    const QString title = QString::fromUtf8(SettlementPicture::Title);
    setWindowTitle(title);
    setAccessibleName(title);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Bild"));
    m_picture->setAccessibleName(title);
    // The pixmap is rendered for this widget's device pixel ratio, and the label is fixed to
    // PictureSize, the same logical size picture() renders at.
    m_picture->setPixmap(picture(devicePixelRatioF()));
    m_picture->setFixedSize(PictureSize);

    m_credits = new QPlainTextEdit(creditsText(), this);
    m_credits->setObjectName(QStringLiteral("Mitwirkende"));
    m_credits->setAccessibleName(QStringLiteral("Mitwirkende"));
    m_credits->setReadOnly(true);
    // Same width as the picture, so the column lines up; with the horizontal scroll bar off, long
    // lines can only wrap.
    m_credits->setFixedWidth(PictureSize.width());
    m_credits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // File paths have no spaces to break at.
    m_credits->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // At least 13 lines tall, measured in the dialog font's line spacing.
    m_credits->setMinimumHeight(fontMetrics().lineSpacing() * 13);

    m_version = new QLabel(versionText(), this);
    m_version->setObjectName(QStringLiteral("lbVersion"));
    // The accessible name is the same text as the label shows.
    m_version->setAccessibleName(versionText());
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_close = new QPushButton(QStringLiteral("&Schließen"), this);
    m_close->setObjectName(QStringLiteral("btSchliessen"));
    // Screen readers read the caption without the mnemonic marker.
    m_close->setAccessibleName(QStringLiteral("Schließen"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_version);
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_credits);
    layout->addLayout(bottom);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutDialog::showDatabaseFiles(const QString &userFile, const QString &masterFile, bool userOnServer)
{
    // Rebuilt from creditsText() on each call, so a second call replaces the file block instead of
    // appending another one.
    m_credits->setPlainText(creditsText() + QStringLiteral("\n\n") + databaseFilesText(userFile, masterFile, userOnServer));
}

QString AboutDialog::databaseFilesText(const QString &userFile, const QString &masterFile, bool userOnServer)
{
    // A server location is shown exactly as given, since it is not a file path; local files are
    // made absolute and given native separators, so "data/user.db" becomes the full path from the
    // working directory, with backslashes on Windows.
    return QStringLiteral("Benutzerdatenbank (Datensätze und Ergebnisse):\n%1\n\nStammdatenbank:\n%2")
        .arg(userOnServer ? userFile : QDir::toNativeSeparators(QFileInfo(userFile).absoluteFilePath()),
             QDir::toNativeSeparators(QFileInfo(masterFile).absoluteFilePath()));
}

QString AboutDialog::versionText()
{
    return QStringLiteral("Version: ") + programVersion();
}

QString AboutDialog::creditsText()
{
    return QStringLiteral(
        "ZUVA - Lumora schätzt, was ein neues Wohnbaugebiet einer Gemeinde über zwanzig Jahre "
        "kostet und einbringt: Errichtung und Erhaltung der Infrastruktur, Gebühren und Abgaben, "
        "Grundsteuer, Finanzausgleich und Umlagen.\n\n"
        "Die mitgelieferten Stammdaten sind Beispielwerte in plausiblen Größenordnungen; "
        "für verbindliche Aussagen sind die Daten der eigenen Gemeinde einzusetzen.\n\n"
        "Die Berechnungsergebnisse dienen als grober Anhaltspunkt; für ihre Richtigkeit wird "
        "keine Haftung übernommen.\n\n"
        "Erstellt mit Qt (LGPL 3) und SQLite (gemeinfrei).");
}

QPixmap AboutDialog::picture(qreal devicePixelRatio)
{
    // Title and subtitle come from SettlementPicture; the ratio is passed on unchanged.
    return SettlementPicture::render(PictureSize, QString::fromUtf8(SettlementPicture::Title),
                                     QString::fromUtf8(SettlementPicture::Subtitle), devicePixelRatio);
}

} // namespace zuva
