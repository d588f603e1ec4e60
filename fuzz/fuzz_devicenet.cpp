// Fuzz target: arbitrary bytes as the two DeviceNet files, DNETM_Net.xml and DNETM_DefOff.xml (the
// input cut at its first NUL byte), read as the slave list and the offset dialogs read them, run
// through both dialogs' checks, saved and read again.
//
// Oracles: no more rows than the table holds are kept; the checks name a row of the list or two
// output bytes on one offset; the slave list and every byte's offset and mnemonic survive a save
// and a second reading; the offset check gives the same answer on what was read back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "devicenet/DNetNet.h"
#include "devicenet/DefOffset.h"
#include "lang/TextTable.h"

namespace dn = swt::devicenet;

namespace {

void CheckSlaveList(const dn::DNetNetFile& net, const swt::TextTable& texts) {
  SWT_FUZZ_CHECK(net.rows.size() <= static_cast<size_t>(dn::kDNetTableRows));
  SWT_FUZZ_CHECK(net.rowCount >= net.rows.size());
  std::vector<dn::DNetRow> table = net.rows;
  table.resize(dn::kDNetTableRows);
  if (const auto failure = dn::controllo_dati(table, texts)) {
    SWT_FUZZ_CHECK(failure->text == 2924 || failure->text == 2925 || failure->text == 2926);
  }
  const std::vector<dn::DNetRow> list = dn::SlaveList(table);
  const dn::DNetNetFile back = dn::ParseDNetNet(dn::DNetNetXml(list), "DNETM_Net.xml");
  SWT_FUZZ_CHECK(back.problems.empty() && !back.keepBeforeSave && back.rows == list);
}

void CheckOffsets(const dn::DNetNetFile& net, const std::string_view* defOff, const swt::TextTable& texts) {
  std::vector<std::string> problems;
  std::vector<dn::TSlave_DN> slaves = dn::SlavesFromRows(net.rows, "DNETM_Net.xml", problems);
  if (defOff) dn::ApplyDefOffBytes(slaves, *defOff, "DNETM_DefOff.xml", problems);
  const auto failure = dn::Check_Data(slaves, texts);
  if (failure) SWT_FUZZ_CHECK(failure->text == 3021 || failure->text == 0);

  std::vector<std::string> again;
  std::vector<dn::TSlave_DN> back = dn::SlavesFromRows(net.rows, "DNETM_Net.xml", again);
  const size_t fromRows = again.size();
  dn::ApplyDefOffBytes(back, dn::DefOffXml(slaves), "DNETM_DefOff.xml", again);
  SWT_FUZZ_CHECK(again.size() == fromRows);  // a saved file is read without a problem
  SWT_FUZZ_CHECK(back.size() == slaves.size());
  for (size_t k = 0; k < slaves.size(); ++k) {
    SWT_FUZZ_CHECK(back[k].SL_ByteIN == slaves[k].SL_ByteIN && back[k].SL_ByteIN_M == slaves[k].SL_ByteIN_M);
    SWT_FUZZ_CHECK(back[k].SL_ByteOUT == slaves[k].SL_ByteOUT && back[k].SL_ByteOUT_M == slaves[k].SL_ByteOUT_M);
  }
  const auto failureBack = dn::Check_Data(back, texts);
  SWT_FUZZ_CHECK(failure.has_value() == failureBack.has_value());
  if (failure) SWT_FUZZ_CHECK(failure->message == failureBack->message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const swt::TextTable texts;
  const std::vector<std::string_view> files = swt::fuzz::SplitInput(data, size, 2);
  const dn::DNetNetFile net = dn::ParseDNetNet(files[0], "DNETM_Net.xml");
  CheckSlaveList(net, texts);
  CheckOffsets(net, files.size() > 1 ? &files[1] : nullptr, texts);
  return 0;
}
