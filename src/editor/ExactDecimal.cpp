/*
 * Holds a decimal number as a sign, a string of decimal digits and a power-of-ten exponent, so
 * that the value is ±digits × 10^exponent. Every producer ends in normalise, which keeps the
 * digits free of leading and trailing zeros and turns zero into empty digits, positive, exponent
 * 0. Values enter from integers, from doubles through their shortest round-trip text, or from
 * QVariants. Multiplication, rounding and division work digit by digit on the strings, so no
 * binary rounding enters. Results leave as qint64 when they fit in 19 digits, as double, or as
 * plain text.
 */
#include "ExactDecimal.h"

#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace zuva {

namespace {

// qint64 has at most 19 digits; a whole number of more digits does not fit.
constexpr std::size_t MaxWholeDigits = 19;

// A string of only zeros becomes empty, which is how these digit strings hold zero.
void stripLeadingZeros(std::string &digits)
{
    const auto first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
}

// Both without leading zeros.
int compareDigits(const std::string &a, const std::string &b)
{
    // Without leading zeros the longer string is the larger; at equal length, character order
    // matches numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// a - b for a >= b, both without leading zeros.
std::string subtractDigits(const std::string &a, const std::string &b)
{
    std::string result = a;
    int borrow = 0;
    // Walks from the last digit, counting b's missing high digits as 0. Example "103" - "7": 3-7
    // gives 6 with a borrow, 0-1 gives 9 with a borrow, 1-1 gives 0, so "096" is stripped to "96".
    for (std::size_t i = 0; i < result.size(); ++i) {
        const std::size_t ia = result.size() - 1 - i;
        int digit = result[ia] - '0' - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = digit < 0 ? 1 : 0;
        result[ia] = char('0' + digit + 10 * borrow);
    }
    stripLeadingZeros(result);
    return result;
}

std::string multiplyDigits(const std::string &a, const std::string &b)
{
    if (a.empty() || b.empty())
        return {};
    // Schoolbook multiplication into a.size() + b.size() places. Row i has not touched result[i]
    // before, so the final carry of at most 9 leaves it a digit. Example "12" × "3" gives "036",
    // stripped to "36".
    std::string result(a.size() + b.size(), '0');
    for (std::size_t i = a.size(); i-- > 0;) {
        int carry = 0;
        for (std::size_t j = b.size(); j-- > 0;) {
            const int sum = (result[i + j + 1] - '0') + (a[i] - '0') * (b[j] - '0') + carry;
            result[i + j + 1] = char('0' + sum % 10);
            carry = sum / 10;
        }
        result[i] = char(result[i] + carry);
    }
    stripLeadingZeros(result);
    return result;
}

// Example "199" becomes "200"; "99" becomes "100" through the prepended '1'; "" becomes "1".
std::string addOne(std::string digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return '1' + digits;
}

// Signed whole number from digits without leading zeros; none beyond 64 bits.
std::optional<qint64> toWhole(bool negative, const std::string &digits)
{
    if (digits.empty())
        return 0;
    // Nineteen digits can still exceed qint64; from_chars then reports an error, which also gives
    // nullopt. The sign goes into the text so that the most negative value parses.
    if (digits.size() > MaxWholeDigits)
        return std::nullopt;
    const std::string text = (negative ? "-" : "") + digits;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return qint64(value);
}

} // namespace

ExactDecimal ExactDecimal::fromInteger(qint64 value)
{
    ExactDecimal result;
    char buffer[24];
    // Any qint64 needs at most 20 characters, so the 24-byte buffer is always large enough.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_UNUSED(error)
    std::string text(buffer, end);
    if (!text.empty() && text.front() == '-') {
        result.m_negative = true;
        text.erase(0, 1);
    }
    result.m_digits = text;
    result.normalise();
    return result;
}

std::optional<ExactDecimal> ExactDecimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The shortest text that reads back as the same double: what the user typed or saw.
    char buffer[64];
    // Example 0.1 gives "0.1", so the digits "01" are read with 1 fraction digit and exponent -1,
    // leaving "1" × 10^-1 rather than the binary approximation.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return std::nullopt;
    const std::string text(buffer, end);

    ExactDecimal result;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        result.m_negative = true;
        ++at;
    }
    int fractionDigits = 0;
    bool inFraction = false;
    for (; at < text.size() && text[at] != 'e'; ++at) {
        if (text[at] == '.') {
            inFraction = true;
            continue;
        }
        result.m_digits += text[at];
        if (inFraction)
            ++fractionDigits;
    }
    int exponent = 0;
    if (at < text.size()) {
        const char *first = text.data() + at + 1;
        // from_chars for integers does not accept a leading '+', so a text like "1e+22" needs it
        // skipped.
        if (*first == '+')
            ++first;
        std::from_chars(first, text.data() + text.size(), exponent);
    }
    result.m_exponent = exponent - fractionDigits;
    stripLeadingZeros(result.m_digits);
    result.normalise();
    return result;
}

std::optional<ExactDecimal> ExactDecimal::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // The integer types take the exact route; every other type goes through double.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromInteger(value.toLongLong());
    default:
        break;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return fromDouble(number);
}

std::optional<ExactDecimal> ExactDecimal::fromVariantOrZero(const QVariant &value)
{
    // A null variant counts as zero here, while fromVariant would reject it.
    if (value.isNull())
        return ExactDecimal();
    return fromVariant(value);
}

void ExactDecimal::normalise()
{
    stripLeadingZeros(m_digits);
    if (m_digits.empty()) {
        m_negative = false;
        m_exponent = 0;
        return;
    }
    // Trailing zeros move into the exponent. Example "1200" × 10^0 becomes "12" × 10^2.
    const auto last = m_digits.find_last_not_of('0');
    const auto zeros = m_digits.size() - 1 - last;
    m_digits.erase(last + 1);
    m_exponent += int(zeros);
}

ExactDecimal ExactDecimal::operator*(const ExactDecimal &other) const
{
    ExactDecimal result;
    result.m_digits = multiplyDigits(m_digits, other.m_digits);
    // The sign is the exclusive or of both signs; normalise makes a zero product positive again.
    result.m_negative = m_negative != other.m_negative;
    result.m_exponent = m_exponent + other.m_exponent;
    result.normalise();
    return result;
}

ExactDecimal ExactDecimal::scaled(int places) const
{
    ExactDecimal result = *this;
    // Zero keeps exponent 0 so that it stays in normal form.
    if (!result.isZero())
        result.m_exponent += places;
    return result;
}

ExactDecimal ExactDecimal::cut(int places, bool roundHalfUp) const
{
    // Nothing lies below 10^-places, so the value stays as it is. Otherwise drop counts the lowest
    // digits to remove.
    if (isZero() || m_exponent >= -places)
        return *this;
    // Digits below 10^-places go.
    const std::size_t drop = std::size_t(-places - m_exponent);
    ExactDecimal result;
    result.m_negative = m_negative;
    result.m_exponent = -places;
    char firstDropped = '0';
    // When more digits are dropped than exist, the kept digits are empty and firstDropped stays
    // '0', so the result is zero. Example 0.006 rounded to 1 place gives 0, while 0.06 gives ""
    // plus one, that is 0.1.
    if (drop <= m_digits.size()) {
        result.m_digits = m_digits.substr(0, m_digits.size() - drop);
        firstDropped = m_digits[m_digits.size() - drop];
    }
    // Rounds half up on the magnitude, so negative values round away from zero. Example 1.2345
    // rounded to 3 places keeps "1234", sees '5' and gives 1.235; rounded to 2 places it gives
    // 1.23.
    if (roundHalfUp && firstDropped >= '5')
        result.m_digits = addOne(result.m_digits);
    result.normalise();
    return result;
}

ExactDecimal ExactDecimal::truncated(int places) const
{
    return cut(places, false);
}

ExactDecimal ExactDecimal::rounded(int places) const
{
    return cut(places, true);
}

ExactDecimal ExactDecimal::roundedToSignificant(int digits) const
{
    if (isZero())
        return *this;
    // Power of ten of the first digit.
    const int leading = int(m_digits.size()) - 1 + m_exponent;
    return rounded(std::max(digits, 1) - 1 - leading);
}

std::optional<qint64> ExactDecimal::wholePart() const
{
    // Cuts toward zero, then refuses anything whose digits plus trailing zeros exceed 19.
    const ExactDecimal whole = truncated(0);
    if (whole.isZero())
        return 0;
    if (whole.m_digits.size() + std::size_t(whole.m_exponent) > MaxWholeDigits)
        return std::nullopt;
    return toWhole(whole.m_negative, whole.m_digits + std::string(std::size_t(whole.m_exponent), '0'));
}

std::optional<qint64> ExactDecimal::truncatedQuotient(const ExactDecimal &divisor) const
{
    if (divisor.isZero())
        return std::nullopt;
    if (isZero())
        return 0;
    // Both as whole numbers over the same power of ten.
    const int shift = m_exponent - divisor.m_exponent;
    const std::size_t numeratorSize = m_digits.size() + std::size_t(std::max(shift, 0));
    const std::size_t denominatorSize = divisor.m_digits.size() + std::size_t(std::max(-shift, 0));
    if (numeratorSize < denominatorSize)
        return 0;
    // The quotient has at least numeratorSize - denominatorSize digits.
    if (numeratorSize - denominatorSize > MaxWholeDigits)
        return std::nullopt;
    const std::string numerator = m_digits + std::string(std::size_t(std::max(shift, 0)), '0');
    const std::string denominator = divisor.m_digits + std::string(std::size_t(std::max(-shift, 0)), '0');

    std::string quotient;
    std::string remainder;
    // Long division: each step brings down one digit and subtracts the denominator at most nine
    // times, since the remainder stays below ten denominators.
    for (const char digit : numerator) {
        remainder += digit;
        stripLeadingZeros(remainder);
        char count = '0';
        while (compareDigits(remainder, denominator) >= 0) {
            remainder = subtractDigits(remainder, denominator);
            ++count;
        }
        quotient += count;
    }
    stripLeadingZeros(quotient);
    // Truncates toward zero; a zero quotient is never made negative.
    return toWhole(m_negative != divisor.m_negative && !quotient.empty(), quotient);
}

double ExactDecimal::toDouble() const
{
    if (isZero())
        return 0.0;
    const std::string text = m_digits + 'e' + std::to_string(m_exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    Q_UNUSED(end)
    if (error == std::errc::result_out_of_range)
        value = m_exponent > 0 ? HUGE_VAL : 0.0;
    return m_negative ? -value : value;
}

std::string ExactDecimal::toPlainString() const
{
    if (isZero())
        return "0";
    std::string text;
    if (m_exponent >= 0) {
        text = m_digits + std::string(std::size_t(m_exponent), '0');
    } else {
        // Example "123" with exponent -1 gives "12.3"; with exponent -5, wholeDigits is -2 and the
        // result is "0.00123".
        const long long wholeDigits = static_cast<long long>(m_digits.size()) + m_exponent;
        if (wholeDigits > 0)
            text = m_digits.substr(0, std::size_t(wholeDigits)) + '.' + m_digits.substr(std::size_t(wholeDigits));
        else
            text = "0." + std::string(std::size_t(-wholeDigits), '0') + m_digits;
    }
    return m_negative ? '-' + text : text;
}

} // namespace zuva
