/*
 * Swaps in its own static handlers with UserMessages while it lives, and sends their calls through
 * g_current to the one recorder alive. Each text is stored there, and each question gets the
 * recorder's current answer.
 */
#include "MessageRecorder.h"

namespace zuva {

namespace {

MessageRecorder *g_current = nullptr;

} // namespace

MessageRecorder::MessageRecorder(bool answer)
    : m_answer(answer),
      m_previousQuestion(UserMessages::setQuestionHandler(&MessageRecorder::ask)),
      m_previousError(UserMessages::setErrorHandler(&MessageRecorder::report))
{
    g_current = this;
}

MessageRecorder::~MessageRecorder()
{
    // Puts back the handlers that were set before, so whatever was installed earlier answers
    // again.
    UserMessages::setQuestionHandler(m_previousQuestion);
    UserMessages::setErrorHandler(m_previousError);
    g_current = nullptr;
}

void MessageRecorder::clear()
{
    m_questions.clear();
    m_errors.clear();
}

bool MessageRecorder::ask(QWidget *, const QString &text)
{
    g_current->m_questions << text;
    return g_current->m_answer;
}

void MessageRecorder::report(QWidget *, const QString &text)
{
    g_current->m_errors << text;
}

} // namespace zuva
