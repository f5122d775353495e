#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zuva {

// The texts of the ledger — result types, labels, cost bearers — are a few dozen that repeat on
// thousands of rows. Each is kept here once, and the rows refer to it: a row is then copied
// without copying or allocating any text. A text stays at its place as long as the pool lives.
class TextPool
{
public:
    // The pool's copy of the text (added on first use).
    std::string_view intern(std::string_view text);

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_set<std::string, Hash, std::equal_to<>> m_texts;
};

} // namespace zuva
