/*
 * Converts a child column's values between stored value, cell text and typed input. pickIndexOf
 * matches a stored value against the pick list. displayText prefers the list description and
 * otherwise formats by kind. read tries descriptions, then the list, then the locale number.
 * accept sends values from code through the same checks. Both read and accept end in acceptNumber,
 * which keeps reals as they are and requires integer columns to hold whole numbers within their
 * optional bounds.
 */
#include "ChildColumn.h"

#include "NumberFormats.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace zuva {

namespace {

// Beyond this a double no longer holds every whole number exactly.
constexpr double LargestWholeNumber = 9.0e15;

bool isNull(const QVariant &value)
{
    // Invalid and SQL NULL variants both count as empty: pick index -1, empty text, an empty
    // CellInput.
    return !value.isValid() || value.isNull();
}

bool isTextValue(const QVariant &value)
{
    // Text and byte arrays given by code are parsed like typed text, so "25" is checked as a
    // number in a number column.
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// Integers as the user types them: no digit grouping in years and shares.
QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

bool sameNumber(double a, double b)
{
    // Relative tolerance with a floor of 1: 25 and 25.0000000001 match, 25 and 25.001 do not.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

QString notANumber(const QString &typed)
{
    return QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(typed);
}

} // namespace

int ChildColumn::pickIndexOf(const QVariant &value) const
{
    if (isNull(value))
        return -1;
    for (int i = 0; i < pickList.size(); ++i) {
        const QVariant &listed = pickList.at(i).value;
        // A listed value that is not a number never matches in a number column.
        if (isNumber()) {
            bool listedOk = false;
            bool valueOk = false;
            const double a = listed.toDouble(&listedOk);
            const double b = value.toDouble(&valueOk);
            if (listedOk && valueOk && sameNumber(a, b))
                return i;
        } else if (listed.toString().compare(value.toString(), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString ChildColumn::displayText(const QVariant &value) const
{
    if (isNull(value))
        return {};
    const int listed = pickIndexOf(value);
    if (listed >= 0)
        return pickList.at(listed).description;
    if (kind == Kind::Text)
        return value.toString();

    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    if (kind == Kind::Real)
        return NumberFormats::formatNumber(number, decimals);
    // A whole-number column written by another program may hold a fraction: show it, not hide it.
    if (std::fabs(number) < LargestWholeNumber && number == std::floor(number))
        return plainLocale().toString(static_cast<qlonglong>(number));
    // Fractions, and whole values of 9e15 or more, show with the shortest digits that give back
    // the double instead of being cut.
    return plainLocale().toString(number, 'f', QLocale::FloatingPointShortest);
}

QString ChildColumn::sumText(double sum) const
{
    return NumberFormats::formatNumber(sum, kind == Kind::Real ? decimals : 0);
}

CellInput ChildColumn::read(const QString &text) const
{
    const QString trimmed = text.trimmed();
    // A blank cell gives an empty CellInput: null, with no error.
    if (trimmed.isEmpty())
        return {};
    // Descriptions come before numbers, so a description that reads like a number stores its
    // listed value, not the parsed one.
    for (const PickEntry &entry : pickList) {
        if (entry.description.compare(trimmed, Qt::CaseInsensitive) == 0)
            return {entry.value, {}};
    }
    if (kind == Kind::Text) {
        // Free text is stored untrimmed; only matching uses the trimmed text.
        if (pickList.isEmpty())
            return {text, {}};
        // A text column also takes a listed value typed directly, not only its description.
        const int listed = pickIndexOf(trimmed);
        if (listed >= 0)
            return {pickList.at(listed).value, {}};
        return {{}, QStringLiteral("„%1“ steht nicht in der Auswahlliste der Spalte %2.").arg(trimmed, title)};
    }
    const std::optional<double> number = NumberFormats::parseNumber(trimmed);
    if (!number)
        return {{}, notANumber(trimmed)};
    // The trimmed text goes along so that messages quote what was typed.
    return acceptNumber(*number, trimmed);
}

CellInput ChildColumn::accept(const QVariant &value) const
{
    if (isNull(value))
        return {};
    if (isTextValue(value))
        return read(value.toString());
    if (kind == Kind::Text)
        return {value.toString(), {}};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return {{}, notANumber(value.toString())};
    // A number from code has no typed form, so messages quote it in the plain locale.
    return acceptNumber(number, plainLocale().toString(number, 'f', QLocale::FloatingPointShortest));
}

CellInput ChildColumn::acceptNumber(double number, const QString &typed) const
{
    // NaN and infinities are refused for every number kind.
    if (!std::isfinite(number))
        return {{}, notANumber(typed)};
    if (kind == Kind::Real)
        return {number, {}};

    // An integer column takes 3.0 but refuses 3.5 and any magnitude above 9e15.
    if (number != std::floor(number) || std::fabs(number) > LargestWholeNumber)
        return {{}, QStringLiteral("%1: '%2' ist keine ganze Zahl.").arg(title, typed)};
    const auto whole = static_cast<qlonglong>(number);
    // Bounds apply only where set: with 0 and 100, 101 is refused with both bounds named; with
    // only a minimum, the message names that one alone.
    if ((minimum && whole < *minimum) || (maximum && whole > *maximum)) {
        const QString low = minimum ? plainLocale().toString(*minimum) : QString();
        const QString high = maximum ? plainLocale().toString(*maximum) : QString();
        if (minimum && maximum)
            return {{}, QStringLiteral("%1 muss eine ganze Zahl von %2 bis %3 sein.").arg(title, low, high)};
        if (minimum)
            return {{}, QStringLiteral("%1 darf nicht kleiner als %2 sein.").arg(title, low)};
        return {{}, QStringLiteral("%1 darf nicht größer als %2 sein.").arg(title, high)};
    }
    // Returned as qlonglong so that whole values are stored as integers.
    return {whole, {}};
}

} // namespace zuva
