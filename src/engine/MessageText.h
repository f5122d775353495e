#pragma once

#include <string>
#include <string_view>

namespace zuva {

// Values the user typed or a file holds can be of any length; a message shows at most this many
// characters of one, so that a message box or a log line stays readable.
inline constexpr std::size_t MessageValueLength = 60;

// The text as it stands when short, else its beginning (cut between UTF-8 characters) followed by
// "…" and its full length in characters.
std::string shortenedForMessage(std::string_view text, std::size_t maxCharacters = MessageValueLength);

// The shortened text between German quotation marks: „text“.
std::string quotedForMessage(std::string_view text);

} // namespace zuva
