#pragma once
// The system's own text of an error code, in UTF-8, for messages to the user.

#include <string>

namespace swt {

// errno values on POSIX; GetLastError values on Windows, whose text comes in the user's language
// (not in the ANSI code page, as std::system_category() gives it there). Without a final period.
std::string SystemErrorText(long code);

}  // namespace swt
