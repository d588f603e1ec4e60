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
  const int i = failure->place.field;
  SWT_FUZZ_CHECK(i >= 0 && static_cast<size_t>(i) < swt::kParGenCount);
  const swt::ParGenField& f = swt::kParGenFields[static_cast<size_t>(i)];
  SWT_FUZZ_CHECK(f.checkWhen != swt::ParGenCheckWhen::Never);
  SWT_FUZZ_CHECK(failure->text == f.failText && failure->message == texts[failure->text]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const swt::TextTable texts;
  const swt::Loaded<swt::ParGen> first =
      swt::ParseParGen(std::string_view(reinterpret_cast<const char*>(data), size), "ParGen.xml");
  if (!first.ok()) {
    SWT_FUZZ_CHECK(first.value == swt::ParGen());
    return 0;
  }
  CheckValues(first.value, texts);
  const swt::Loaded<swt::ParGen> second = swt::ParseParGen(swt::ParGenXml(first.value), "ParGen.xml");
  SWT_FUZZ_CHECK(second.ok());
  if (Survives(first.value)) SWT_FUZZ_CHECK(second.value == first.value);
  const swt::Loaded<swt::ParGen> third = swt::ParseParGen(swt::ParGenXml(second.value), "ParGen.xml");
  SWT_FUZZ_CHECK(third.ok() && third.value == second.value);
  return 0;
}
