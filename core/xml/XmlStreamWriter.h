#pragma once
// An XML document written element by element, for files too large to build as a document object
// first (EtherCAT_Master.xml lists every CoE object of every slave: a drive has 36,000 of them).
//
// The bytes are those XmlToString gives for the same tree: UTF-8, no declaration, no indentation,
// "<a/>" for an element without content, '&', '<' and '>' escaped, control characters other than
// tab and line feed as decimal references. One difference: a carriage return is written as a
// reference too, where the library writes it as it stands and a reader turns it into a line feed:
// a text comes back as it was written. NUL, which no XML text can hold, is left out. Elements
// hold either one text or child elements.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/Result.h"

namespace swt {

class XmlStreamWriter {
 public:
  // Receives the bytes in pieces of about kPiece bytes; a failure stops the writing.
  using Sink = std::function<Status(std::string_view)>;
  static constexpr size_t kPiece = 1 << 20;

  // Without a sink the whole document stays in memory for Take.
  explicit XmlStreamWriter(Sink sink = nullptr);

  // `name` must stay valid until the element is closed (the names are literals).
  void Open(const char* name);
  void Close();
  // An element holding `text` (or nothing, when it is empty).
  void Leaf(const char* name, std::string_view text);

  // Closes what is open and hands the rest to the sink; the first failure of the sink.
  Status Finish();
  // The document, when there is no sink.
  std::string Take() { return std::move(out_); }

 private:
  void EndStartTag();
  void Text(std::string_view text);
  void MaybeFlush();

  Sink sink_;
  std::string out_;
  std::vector<const char*> open_;
  bool startTagOpen_ = false;
  Status status_;
};

}  // namespace swt
