#include "FieldValue.h"

#include "ZuvaError.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace zuva {

namespace {

std::string trimmed(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

double parseNumber(const std::string &text, const std::string &column)
{
    const std::string t = trimmed(text);
    if (t.empty())
        return 0.0;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec == std::errc() && ptr == t.data() + t.size())
        return value;
    // Values typed with a decimal comma are still numbers.
    std::string withPoint = t;
    for (char &c : withPoint)
        if (c == ',')
            c = '.';
    const auto [ptr2, ec2] = std::from_chars(withPoint.data(), withPoint.data() + withPoint.size(), value);
    if (ec2 == std::errc() && ptr2 == withPoint.data() + withPoint.size())
        return value;
    throw ZuvaError("Der Wert \"" + text + "\" im Feld " + column + " ist keine Zahl.");
}

} // namespace

bool fieldIsNull(const FieldValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

double fieldAsDouble(const FieldValue &value, const std::string &column)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    if (const auto *d = std::get_if<double>(&value))
        return *d;
    if (const auto *s = std::get_if<std::string>(&value))
        return parseNumber(*s, column);
    return 0.0;
}

std::int64_t fieldAsInt(const FieldValue &value, const std::string &column)
{
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return *i;
    const double d = fieldAsDouble(value, column);
    if (!std::isfinite(d) || std::fabs(d) > 9.0e15)
        throw ZuvaError("Der Wert im Feld " + column + " ist keine gültige ganze Zahl.");
    return static_cast<std::int64_t>(std::llround(d));
}

std::string fieldAsString(const FieldValue &value)
{
    if (const auto *s = std::get_if<std::string>(&value))
        return *s;
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto *d = std::get_if<double>(&value)) {
        std::ostringstream out;
        out.precision(15);
        out << *d;
        return out.str();
    }
    return {};
}

} // namespace zuva
