#pragma once

#include <bit>
#include <cstdint>

namespace zuva {

// A number in network byte order, as PostgreSQL's binary formats and the digest of stored rows
// have it.
template <typename Unsigned>
constexpr Unsigned toBigEndian(Unsigned value)
{
    if constexpr (std::endian::native == std::endian::big || sizeof(Unsigned) == 1) {
        return value;
    } else if constexpr (sizeof(Unsigned) == 2) {
        return static_cast<Unsigned>(__builtin_bswap16(value));
    } else if constexpr (sizeof(Unsigned) == 4) {
        return static_cast<Unsigned>(__builtin_bswap32(value));
    } else {
        static_assert(sizeof(Unsigned) == 8);
        return static_cast<Unsigned>(__builtin_bswap64(value));
    }
}

} // namespace zuva
