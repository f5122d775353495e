#include "NumberEdit.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QSignalBlocker>

#include <cmath>

namespace zuva {

NumberEdit::NumberEdit(int decimals, QWidget *parent) : QLineEdit(parent), m_decimals(decimals)
{
    auto *validator = new QDoubleValidator(this);
    validator->setDecimals(decimals);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(inputLocale());
    setValidator(validator);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::takeTypedText);
}

QLocale NumberEdit::inputLocale() const
{
    // Digit grouping would only get in the way while typing a number.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString NumberEdit::format(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    return inputLocale().toString(value.toDouble(), 'f', m_decimals);
}

void NumberEdit::setValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        m_value = QVariant();
    else if (m_decimals == 0)
        m_value = QVariant(static_cast<qlonglong>(std::llround(value.toDouble())));
    else
        m_value = QVariant(value.toDouble());
    const QSignalBlocker blocker(this);
    setText(format(m_value));
}

void NumberEdit::takeTypedText(const QString &text)
{
    const QString trimmed = text.trimmed();
    QVariant typed;
    if (!trimmed.isEmpty()) {
        bool ok = false;
        const double number = inputLocale().toDouble(trimmed, &ok);
        // A half-typed number ("-", "3,") keeps the last complete value until it is finished.
        if (!ok)
            return;
        typed = m_decimals == 0 ? QVariant(static_cast<qlonglong>(std::llround(number))) : QVariant(number);
    }
    m_value = typed;
    emit valueEdited(m_value);
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    {
        const QSignalBlocker blocker(this);
        setText(format(m_value));
    }
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit left();
}

} // namespace zuva
