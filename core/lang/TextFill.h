#pragma once
// Filling the numbers into a text of the text table.
//
// A text may come from a language file, which is user input: it is never used as a printf format.
// Each "%d" is replaced by the next value, in order; every other character, "%s" and "%n" included,
// stays as it stands. A "%d" without a value left stays as it is; values without a "%d" are dropped.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace swt {

std::string FillText(std::string_view text, std::initializer_list<int64_t> values);

// The same for the names a text takes (a file, a host): each "%s" is replaced by the next name,
// in order, and nothing else is. Names are never read as directives either.
std::string FillNames(std::string_view text, std::initializer_list<std::string_view> names);

}  // namespace swt
