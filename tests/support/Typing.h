#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace zuva {

// Types into an input as a user does: focus, select all, then the keys (or a backspace to empty it).
inline void typeInto(QLineEdit *input, const QString &text)
{
    input->setFocus();
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(input, Qt::Key_Backspace);
    else
        QTest::keyClicks(input, text);
}

// Leaves an input with the tab key, and lets what leaving starts happen.
inline void leave(QLineEdit *input)
{
    QTest::keyClick(input, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

} // namespace zuva
