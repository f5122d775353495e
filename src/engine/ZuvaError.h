#pragma once

#include <stdexcept>
#include <string>

namespace zuva {

// The one error type of the lower layers. Its text is German and fit to be shown to the user
// as it stands; only the window layer turns it into a message box.
class ZuvaError : public std::runtime_error
{
public:
    explicit ZuvaError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace zuva
