#pragma once

#include <QString>

class QWidget;

namespace zuva {

// The message and confirmation boxes of the windows. They go through replaceable functions so
// that window tests can answer them instead of a user and are never stopped by a modal box. A text
// is shown as plain text: a path or a name with "<b>" in it stays as it is.
class UserMessages
{
public:
    using QuestionHandler = bool (*)(QWidget *parent, const QString &text);
    using ErrorHandler = void (*)(QWidget *parent, const QString &text);

    // Asks with the buttons "OK" and "Abbrechen"; true for OK. "Abbrechen" is the default
    // button, so a stray Enter does not confirm a deletion.
    static bool confirm(QWidget *parent, const QString &text);
    // Asks with the buttons "Ja" and "Nein" ("Ja" is the default unless `yesIsDefault` is false:
    // where "Ja" drops what the user typed, a stray Enter must not); true for "Ja". Goes through
    // the same question handler as confirm(), so a replaced handler answers both.
    static bool askYesNo(QWidget *parent, const QString &text, bool yesIsDefault = true);
    // Reports a failure or a refusal with its text.
    static void error(QWidget *parent, const QString &text);

    // Install other handlers (null restores the boxes); each returns the handler it replaced.
    static QuestionHandler setQuestionHandler(QuestionHandler handler);
    static ErrorHandler setErrorHandler(ErrorHandler handler);
};

} // namespace zuva
