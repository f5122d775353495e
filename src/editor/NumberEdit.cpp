#include "NumberEdit.h"

#include "ExactDecimal.h"
#include "NumberFormats.h"
#include "UserMessages.h"

#include <QFocusEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

namespace zuva {

namespace {

// The general format shows at most as many significant digits as a double holds for sure.
constexpr int GeneralDigits = 15;

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// A plain "-1234.5" in the user's locale, with at least `decimals` decimal places; no grouping,
// since the text is what the user edits.
QString localised(const ExactDecimal &number, int decimals)
{
    QString plain = QString::fromStdString(number.toPlainString());
    if (decimals > 0) {
        qsizetype point = plain.indexOf(QLatin1Char('.'));
        if (point < 0) {
            point = plain.size();
            plain += QLatin1Char('.');
        }
        const qsizetype present = plain.size() - point - 1;
        if (present < decimals)
            plain += QString(decimals - present, QLatin1Char('0'));
    }
    const QLocale locale;
    QString text;
    for (const QChar c : std::as_const(plain)) {
        if (c == QLatin1Char('.'))
            text += locale.decimalPoint();
        else if (c == QLatin1Char('-'))
            text += locale.negativeSign();
        else
            text += c;
    }
    return text;
}

} // namespace

NumberEdit::NumberEdit(int decimals, QWidget *parent) : QLineEdit(parent), m_decimals(decimals)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::takeTypedText);
}

QString NumberEdit::refusalMessage(const QString &text)
{
    return QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text);
}

QString NumberEdit::format(const QVariant &value) const
{
    const std::optional<ExactDecimal> number = ExactDecimal::fromVariant(value);
    if (!number)
        return {};
    if (m_decimals < 0)
        return localised(number->roundedToSignificant(GeneralDigits), 0);
    return localised(number->rounded(m_decimals), m_decimals);
}

void NumberEdit::setValue(const QVariant &value)
{
    QVariant number;
    if (!value.isNull() && value.isValid()) {
        const double asDouble = value.toDouble();
        const bool whole = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
        if (m_decimals == 0 && whole)
            number = QVariant(qlonglong(value.toLongLong()));
        // A whole number beyond 64 bits stays a double rather than wrap around.
        else if (m_decimals == 0 && std::isfinite(asDouble) && std::fabs(asDouble) < 9.2e18)
            number = QVariant(qlonglong(std::llround(asDouble)));
        else
            number = QVariant(asDouble);
    }
    // The record echoing what the user is typing must not rewrite the text under the fingers.
    if (m_typing && sameValue(number, m_value))
        return;
    m_typing = false;
    m_value = number;
    showValue();
}

void NumberEdit::setDisplayOnly(bool displayOnly)
{
    m_displayOnly = displayOnly;
    setReadOnly(displayOnly);
    setFocusPolicy(displayOnly ? Qt::NoFocus : Qt::StrongFocus);
    if (displayOnly) {
        QPalette colours = palette();
        colours.setColor(QPalette::Base, colours.color(QPalette::Window));
        setPalette(colours);
    } else {
        setPalette(QPalette());
    }
}

std::optional<QVariant> NumberEdit::read(const QString &text) const
{
    if (text.trimmed().isEmpty()) {
        if (m_emptyAllowed)
            return QVariant();
        return std::nullopt;
    }
    const std::optional<double> parsed = NumberFormats::parseNumber(text);
    if (!parsed)
        return std::nullopt;
    if (m_decimals < 0)
        return QVariant(*parsed);
    const std::optional<ExactDecimal> number = ExactDecimal::fromDouble(*parsed);
    if (!number)
        return std::nullopt;
    if (m_decimals == 0) {
        const std::optional<qint64> whole = number->wholePart();
        if (!whole)
            return std::nullopt;
        return QVariant(qlonglong(*whole));
    }
    return QVariant(number->truncated(m_decimals).toDouble());
}

void NumberEdit::takeTypedText(const QString &text)
{
    if (!m_typing) {
        m_typing = true;
        m_valueBeforeTyping = m_value;
    }
    // A half-typed number ("-", "3,") or a slip keeps the last number until the input is left.
    const std::optional<QVariant> typed = read(text);
    if (!typed || sameValue(*typed, m_value))
        return;
    m_value = *typed;
    emit valueEdited(m_value);
}

void NumberEdit::showValue()
{
    const QSignalBlocker blocker(this);
    setText(format(m_value));
}

bool NumberEdit::finishTyping()
{
    if (!m_typing) {
        showValue();
        return true;
    }
    m_typing = false;
    if (const std::optional<QVariant> typed = read(text())) {
        if (!sameValue(*typed, m_value)) {
            m_value = *typed;
            emit valueEdited(m_value);
        }
        showValue();
        return true;
    }
    const bool changed = !sameValue(m_value, m_valueBeforeTyping);
    m_value = m_valueBeforeTyping;
    showValue();
    if (changed)
        emit valueEdited(m_value);
    return false;
}

void NumberEdit::reportRefusal(const QString &text)
{
    UserMessages::error(window(), refusalMessage(text));
    if (isVisible() && isEnabled() && !m_displayOnly) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
}

bool NumberEdit::commit()
{
    if (!m_typing)
        return true;
    const QString typed = text();
    if (finishTyping())
        return true;
    reportRefusal(typed);
    return false;
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    // Another window or a popup: the user comes back to the same text, so nothing is decided yet.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    const QString typed = text();
    const bool accepted = finishTyping();
    QLineEdit::focusOutEvent(event);
    if (!accepted) {
        // The message box waits for the next turn of the event loop: opening a modal window in
        // the middle of a focus change would leave the focus between two widgets. By then the
        // input shows its previous value again, so taking the focus back cannot refuse twice.
        QTimer::singleShot(0, this, [this, typed] { reportRefusal(typed); });
    }
    emit left();
}

} // namespace zuva
