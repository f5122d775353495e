/*
 * Shortens texts for messages by counting UTF-8 characters rather than bytes.
 */
#include "MessageText.h"

namespace zuva {

namespace {

bool isUtf8Continuation(char c)
{
    // Bytes of the form 10xxxxxx continue a character, so counting all the other bytes counts
    // characters.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t utf8Length(std::string_view text)
{
    std::size_t characters = 0;
    for (const char c : text)
        if (!isUtf8Continuation(c))
            ++characters;
    return characters;
}

} // namespace

std::string shortenedForMessage(std::string_view text, std::size_t maxCharacters)
{
    const std::size_t characters = utf8Length(text);
    if (characters <= maxCharacters)
        return std::string(text);
    std::size_t end = 0;
    // kept is compared before it is incremented: with a limit of 3, "abcdef" stops at d with end 3
    // and gives "abc… (6 Zeichen)".
    for (std::size_t kept = 0; end < text.size(); ++end) {
        if (!isUtf8Continuation(text[end]) && kept++ == maxCharacters)
            break;
    }
    return std::string(text.substr(0, end)) + "… (" + std::to_string(characters) + " Zeichen)";
}

std::string quotedForMessage(std::string_view text)
{
    return "„" + shortenedForMessage(text) + "“";
}

} // namespace zuva
