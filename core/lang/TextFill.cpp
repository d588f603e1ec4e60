/*
 * Replaces each "%d" or "%s" in a text with the next supplied value, in order. Both public
 * functions share one scan and differ only in the directive letter and in how a value becomes
 * text.
 */
#include "lang/TextFill.h"

namespace swt {

namespace {

// Replaces each "%<directive>" by the next value's text while values are left.
template <class Values, class ToText>
std::string Fill(std::string_view text, char directive, const Values& values, ToText toText) {
  std::string out;
  out.reserve(text.size() + 8 * values.size());
  auto next = values.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' as the last character, or a directive met after the values run out, is copied as it
    // stands: "%d of %d" with {3} gives "3 of %d".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == directive && next != values.end()) {
      out += toText(*next++);
      // Skips the directive letter so it is not copied after the value.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string FillText(std::string_view text, std::initializer_list<int64_t> values) {
  return Fill(text, 'd', values, [](int64_t v) { return std::to_string(v); });
}

std::string FillNames(std::string_view text, std::initializer_list<std::string_view> names) {
  return Fill(text, 's', names, [](std::string_view n) { return std::string(n); });
}

}  // namespace swt
