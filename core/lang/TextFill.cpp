#include "lang/TextFill.h"

namespace swt {

std::string FillText(std::string_view text, std::initializer_list<int64_t> values) {
  std::string out;
  out.reserve(text.size() + 8 * values.size());
  auto next = values.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd' && next != values.end()) {
      out += std::to_string(*next++);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace swt
