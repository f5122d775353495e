#pragma once

#include "UserMessages.h"

#include <QStringList>

namespace zuva {

// Answers the windows' questions in place of a user and records every question and message,
// while it lives. One at a time.
class MessageRecorder
{
public:
    explicit MessageRecorder(bool answer = true);
    ~MessageRecorder();

    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // The answer to every following question: true for "OK".
    void setAnswer(bool answer) { m_answer = answer; }

    const QStringList &questions() const { return m_questions; }
    const QStringList &errors() const { return m_errors; }
    void clear();

private:
    static bool ask(QWidget *parent, const QString &text);
    static void report(QWidget *parent, const QString &text);

    bool m_answer;
    QStringList m_questions;
    QStringList m_errors;
    UserMessages::QuestionHandler m_previousQuestion;
    UserMessages::ErrorHandler m_previousError;
};

} // namespace zuva
