#include "NumberFormats.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <string>

namespace zuva {

void NumberFormats::applyUserLocale()
{
    apply(QLocale::system());
}

void NumberFormats::apply(const QLocale &locale)
{
    QLocale::setDefault(locale);
}

QString NumberFormats::formatNumber(double value, int decimals)
{
    const QLocale locale;
    const int places = std::max(decimals, 0);
    const QString text = locale.toString(value, 'f', places);
    // "-0,0" in a column of amounts reads like a small loss; it is nothing.
    const QString negative = locale.negativeSign();
    if (text.startsWith(negative) && text.mid(negative.size()) == locale.toString(0.0, 'f', places))
        return text.mid(negative.size());
    return text;
}

} // namespace zuva

namespace zuva {

std::optional<double> NumberFormats::parseNumber(const QString &text)
{
    const QLocale locale;
    QString number = text.trimmed();
    if (number.isEmpty())
        return std::nullopt;

    // Where the locale groups digits with a (narrow) no-break space, the user types a plain one.
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    if (group == QStringLiteral("\u00A0") || group == QStringLiteral("\u202F")) {
        number.replace(QLatin1Char(' '), group.at(0));
        number.replace(QChar(0x00A0), group.at(0));
        number.replace(QChar(0x202F), group.at(0));
    }
    // A locale's own minus sign (U+2212 in some) and the keyboard's hyphen both mean minus.
    bool negative = false;
    for (const QString &sign : {locale.negativeSign(), QStringLiteral("-")}) {
        if (!negative && number.startsWith(sign)) {
            negative = true;
            number = number.mid(sign.size());
        }
    }
    if (!negative && number.startsWith(locale.positiveSign()))
        number = number.mid(locale.positiveSign().size());

    // Whole part: plain digits, or groups of three after one to three leading digits. The pattern
    // is compiled once per thread and pair of separators: an input parses its text on every key.
    thread_local QString shapeGroup;
    thread_local QString shapeDecimal;
    thread_local QRegularExpression shape;
    if (shape.pattern().isEmpty() || shapeGroup != group || shapeDecimal != decimal) {
        const QString g = QRegularExpression::escape(group);
        const QString d = QRegularExpression::escape(decimal);
        shape = QRegularExpression(QStringLiteral("^(?:(\\d{1,3}(?:%1\\d{3})+)|(\\d*))(?:%2(\\d*))?$").arg(g, d));
        shape.optimize();
        shapeGroup = group;
        shapeDecimal = decimal;
    }
    const QRegularExpressionMatch match = shape.match(number);
    if (!match.hasMatch())
        return std::nullopt;
    QString whole = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    whole.remove(group);
    const QString fraction = match.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;

    const std::string plain = ((whole.isEmpty() ? QStringLiteral("0") : whole)
                               + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction))
                                  .toStdString();
    // Digits only, so the C conversion reads exactly what was typed, whatever the C locale.
    bool ok = false;
    const double value = QString::fromStdString(plain).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace zuva
