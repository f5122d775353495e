#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace zuva {

// One column value as the store delivers it: empty (NULL), whole number, floating-point number or text.
using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Conversions as the calculation reads values: an empty value reads as 0 or the empty text.
// A text that is not a number cannot be read as one; the error names the column.
double fieldAsDouble(const FieldValue &value, const std::string &column);
std::int64_t fieldAsInt(const FieldValue &value, const std::string &column);
std::string fieldAsString(const FieldValue &value);
bool fieldIsNull(const FieldValue &value);

} // namespace zuva
