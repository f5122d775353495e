#pragma once

#include <QtGlobal>

#include <optional>
#include <string>

class QVariant;

namespace zuva {

// A decimal number held exactly, as digits and a power of ten. The editor's derived fields and
// calculators compute with the decimal value a number shows, not with its binary neighbour:
// 3000 m² at 33,4 % are 1002 m², where the binary product 1001,999… would be cut to 1001.
class ExactDecimal
{
public:
    // Zero.
    ExactDecimal() = default;

    static ExactDecimal fromInteger(qint64 value);
    // The shortest decimal that reads back as `value` (33.4 for the double nearest to 33,4);
    // none for an infinity or NaN.
    static std::optional<ExactDecimal> fromDouble(double value);
    // A column's or an input's value: integers exactly, doubles as fromDouble; none for an empty
    // value and for anything that is not a number.
    static std::optional<ExactDecimal> fromVariant(const QVariant &value);
    // As fromVariant, but an empty value reads as 0: an empty share, area or factor.
    static std::optional<ExactDecimal> fromVariantOrZero(const QVariant &value);

    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }

    ExactDecimal operator*(const ExactDecimal &other) const;
    // The value times 10^places: scaled(-2) divides by 100.
    ExactDecimal scaled(int places) const;
    // Cut toward zero to `places` decimal places (negative places cut to tens, hundreds, …).
    ExactDecimal truncated(int places) const;
    // Rounded half away from zero to `places` decimal places.
    ExactDecimal rounded(int places) const;
    // Rounded half away from zero to at most `digits` significant digits.
    ExactDecimal roundedToSignificant(int digits) const;

    // The whole number toward zero; none when it does not fit into 64 bits.
    std::optional<qint64> wholePart() const;
    // The quotient this / divisor cut toward zero to a whole number; none for a zero divisor
    // or a quotient that does not fit into 64 bits.
    std::optional<qint64> truncatedQuotient(const ExactDecimal &divisor) const;
    // The double nearest to the value (an infinity beyond the range of doubles).
    double toDouble() const;
    // Plain text without exponent or digit grouping, "." as decimal point: "-994.5", "0".
    std::string toPlainString() const;

    friend bool operator==(const ExactDecimal &, const ExactDecimal &) = default;

private:
    // Moves trailing zeros of the digits into the exponent, so that every value has one form.
    void normalise();
    // Keeps the digits down to 10^-places; `roundHalfUp` adds one unit of the last kept place
    // when the first dropped digit is 5 or more.
    ExactDecimal cut(int places, bool roundHalfUp) const;

    bool m_negative = false;
    std::string m_digits; // decimal digits, most significant first, no leading zeros; empty for 0
    int m_exponent = 0;   // the value is m_digits × 10^m_exponent
};

} // namespace zuva
