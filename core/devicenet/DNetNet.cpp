/*
 * Reads, writes and checks the DeviceNet slave list file. ParseDNetNet turns XML bytes into at
 * most kDNetTableRows rows, reporting anything the dialogs cannot take as problems, and
 * ReadDNetNet applies it to a file under kProjectFileLimit. DNetNetXml and WriteDNetNet write the
 * rows back with only the four known attributes. SlaveList and controllo_dati both treat the first
 * row with an empty ID as the end of the list.
 */
#include "devicenet/DNetNet.h"

#include <pugixml.hpp>

#include "shell/Product.h"
#include "text/TextRules.h"
#include "util/Files.h"
#include "xml/Xml.h"

namespace swt::devicenet {

namespace fs = std::filesystem;

Loaded<std::vector<DNetRow>> ParseDNetNet(std::string_view bytes, const std::string& name) {
  Loaded<std::vector<DNetRow>> out;
  out.fileExists = true;
  auto doc = LoadXmlBytes(bytes, name);
  if (!doc) {
    out.Problem(doc.message() + " No DeviceNet slave could be read from it.");
    return out;
  }
  // If the first node is not an element, the document element is used instead. The problem is
  // reported only when that element has children; with no element at all, root is null and no rows
  // are read.
  pugi::xml_node root = FirstNode(**doc);
  if (root.type() != pugi::node_element) {
    // The list is taken from the document element all the same, so nothing is hidden.
    pugi::xml_node element = (*doc)->document_element();
    if (element && element.first_child()) {
      out.Problem("The file " + name + " does not begin with its document element <" + element.name() +
                  ">; the slaves were read from that element.");
    }
    root = element;
  }
  size_t rows = 0;
  for (pugi::xml_node row = root.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element) continue;
    DNetRow r;
    r.ID = row.attribute("ID").value();
    r.NB_IN = row.attribute("NB_IN").value();
    r.NB_OUT = row.attribute("NB_OUT").value();
    r.Mnemonic = row.attribute("Mnemonic").value();
    // Any other attribute sets keepBeforeSave, because DNetNetXml writes only these four and would
    // drop it.
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
      const std::string an = a.name();
      if (an != "ID" && an != "NB_IN" && an != "NB_OUT" && an != "Mnemonic") out.keepBeforeSave = true;
    }
    // Rows beyond the table are counted, not kept: no dialog shows them, the builder refuses
    // them, and they must not cost memory.
    if (++rows <= static_cast<size_t>(kDNetTableRows)) out.value.push_back(std::move(r));
  }
  // With 70 element rows, rows 65 to 70 are counted but not kept, and the message names them.
  if (rows > static_cast<size_t>(kDNetTableRows)) {
    out.Problem("The file " + name + " holds " + std::to_string(rows) + " slave rows; the table has room for " +
                std::to_string(kDNetTableRows) + ", so rows " + std::to_string(kDNetTableRows + 1) + " to " +
                std::to_string(rows) + " are not shown and are not saved.");
  }
  return out;
}

Loaded<std::vector<DNetRow>> ReadDNetNet(const fs::path& file) {
  return ReadLoaded<std::vector<DNetRow>>(file, kProjectFileLimit, &ParseDNetNet);
}

std::vector<DNetRow> SlaveList(const std::vector<DNetRow>& tableRows) {
  std::vector<DNetRow> out;
  for (const DNetRow& r : tableRows) {
    // Rows after the first empty ID are dropped even if they hold data: IDs "3", "", "7" give one
    // slave.
    if (r.ID.empty()) break;
    out.push_back(r);
  }
  return out;
}

std::string DNetNetXml(const std::vector<DNetRow>& slaves) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("DNET_Net");
  // The version comment is a sibling appended after the root, so it follows the closing DNET_Net
  // tag.
  doc.append_child(pugi::node_comment).set_value(kFileVersionComment.c_str());
  for (const DNetRow& r : slaves) {
    pugi::xml_node row = root.append_child("row");
    row.append_attribute("ID").set_value(r.ID.c_str());
    row.append_attribute("NB_IN").set_value(r.NB_IN.c_str());
    row.append_attribute("NB_OUT").set_value(r.NB_OUT.c_str());
    row.append_attribute("Mnemonic").set_value(r.Mnemonic.c_str());
  }
  return XmlToString(doc);
}

Status WriteDNetNet(const fs::path& file, const std::vector<DNetRow>& slaves) {
  return WriteFileAtomic(file, DNetNetXml(slaves));
}

std::optional<CheckFailure> controllo_dati(const std::vector<DNetRow>& tableRows, const TextTable& texts) {
  auto fail = [&](size_t index, int text, int col) {
    // Row is 1-based as the table shows it; columns 1 to 3 are ID, NB_IN and NB_OUT.
    const int row = static_cast<int>(index) + 1;
    return CheckFailure{text, texts[2923] + std::to_string(row) + texts[text], {kSlaveListTable, row, col}};
  };
  for (size_t i = 0; i < tableRows.size() && i < static_cast<size_t>(kDNetTableRows); ++i) {
    const DNetRow& r = tableRows[i];
    if (r.ID.empty()) break;
    // Text that is not an integer reads as -1 and fails the range, so "abc" and "64" both fail
    // with text 2924 in column 1.
    const int32_t id = IntegerText(r.ID, -1);
    if (id < 0 || id > 63) return fail(i, 2924, 1);
    const int32_t in = IntegerText(r.NB_IN, -1);
    if (in < 0 || in > 65535) return fail(i, 2925, 2);
    const int32_t out = IntegerText(r.NB_OUT, -1);
    if (out < 0 || out > 65535) return fail(i, 2926, 3);
  }
  return std::nullopt;
}

}  // namespace swt::devicenet
