#pragma once

#include <stdexcept>
#include <string>

namespace brodilo {

// Every failure of ours is a brodilo::Error; what() is the user-facing text in UTF-8.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string &utf8Text) : std::runtime_error(utf8Text) { }
    explicit Error(const char *utf8Text) : std::runtime_error(utf8Text) { }
};

} // namespace brodilo
