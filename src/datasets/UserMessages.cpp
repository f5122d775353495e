/*
 * Keeps the current question handler and error handler in two file-level function pointers, which
 * start out as the box functions defined here. The static UserMessages methods call through these
 * pointers, and the setters swap them and hand back the one they replaced. Every box shows plain
 * text under one title, with German button texts.
 */
#include "UserMessages.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace zuva {

namespace {

QString boxTitle()
{
    return QStringLiteral("ZUVA - Lumora");
}

bool askWithBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    box.setTextFormat(Qt::PlainText);
    // Cancel is both the default and the escape button, so Enter and Esc both answer false.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool askYesNoWithBox(QWidget *parent, const QString &text, bool yesIsDefault)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    // Esc always answers "Nein", whichever button is the default.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void reportWithBox(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, boxTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

UserMessages::QuestionHandler g_question = &askWithBox;
UserMessages::ErrorHandler g_error = &reportWithBox;

} // namespace

bool UserMessages::confirm(QWidget *parent, const QString &text)
{
    return g_question(parent, text);
}

bool UserMessages::askYesNo(QWidget *parent, const QString &text, bool yesIsDefault)
{
    // The boxes differ only in their buttons; a handler installed in their place answers both.
    if (g_question != &askWithBox)
        return g_question(parent, text);
    return askYesNoWithBox(parent, text, yesIsDefault);
}

void UserMessages::error(QWidget *parent, const QString &text)
{
    g_error(parent, text);
}

UserMessages::QuestionHandler UserMessages::setQuestionHandler(QuestionHandler handler)
{
    // Returning the previous handler lets a caller put it back once its test is done.
    const QuestionHandler previous = g_question;
    // Null falls back to the box, so g_question is never null and confirm and askYesNo can call it
    // without a check; g_error is kept the same way.
    g_question = handler ? handler : &askWithBox;
    return previous;
}

UserMessages::ErrorHandler UserMessages::setErrorHandler(ErrorHandler handler)
{
    const ErrorHandler previous = g_error;
    g_error = handler ? handler : &reportWithBox;
    return previous;
}

} // namespace zuva
