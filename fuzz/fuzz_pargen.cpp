// Fuzz target: arbitrary bytes as the communication parameters file ParGen.xml, read as the
// dialog reads it, checked as its OK checks it, saved and read again.
//
// Oracles: a file that cannot be read gives the defaults; the check's first failure names a
// checked value and its message; every value survives a save and a second reading, except a
// carriage return in a text (XML's line ends make it a line feed); a second save changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "lang/TextTable.h"
#include "pargen/ParGen.h"

namespace {

bool Survives(const swt::ParGen& p) {
  for (const std::string& v : p.values)
    if (v.find('\r') != std::string::npos) return false;
  return true;
}

void CheckValues(const swt::ParGen& p, const swt::TextTable& texts) {
  const auto failure = swt::Controllo_Dati(p, texts);
  if (!failure) return;
  const auto i = static_cast<size_t>(failure->value);
  SWT_FUZZ_CHECK(i < swt::kParGenCount);
  SWT_FUZZ_CHECK(swt::kParGenFields[i].checkWhen != swt::ParGenCheckWhen::Never);
  SWT_FUZZ_CHECK(failure->textIndex == swt::kParGenFields[i].failText && failure->message == texts[failure->textIndex]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const swt::TextTable texts;
  const swt::ParGenLoad first =
      swt::ParseParGen(std::string_view(reinterpret_cast<const char*>(data), size), "ParGen.xml");
  if (!first.problem.empty()) {
    SWT_FUZZ_CHECK(first.values == swt::ParGen());
    return 0;
  }
  CheckValues(first.values, texts);
  const swt::ParGenLoad second = swt::ParseParGen(swt::ParGenToXml(first.values), "ParGen.xml");
  SWT_FUZZ_CHECK(second.problem.empty());
  if (Survives(first.values)) SWT_FUZZ_CHECK(second.values == first.values);
  const swt::ParGenLoad third = swt::ParseParGen(swt::ParGenToXml(second.values), "ParGen.xml");
  SWT_FUZZ_CHECK(third.problem.empty() && third.values == second.values);
  return 0;
}
