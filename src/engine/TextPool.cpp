/*
 * The transparent hash finds a string_view without building a std::string; an absent text is
 * stored once.
 */
#include "TextPool.h"

namespace zuva {

std::string_view TextPool::intern(std::string_view text)
{
    if (const auto found = m_texts.find(text); found != m_texts.end())
        return *found;
    return *m_texts.emplace(text).first;
}

} // namespace zuva
