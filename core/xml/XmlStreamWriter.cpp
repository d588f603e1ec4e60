/*
 * Builds XML text in out_, keeping the current start tag open so that Close can still end it with
 * "/>". When a sink is given, Close hands out_ to it once the buffer reaches kPiece, and Finish
 * closes every open element and sends the rest. status_ keeps the first failure of the sink, and
 * after that any later pieces are discarded.
 */
#include "xml/XmlStreamWriter.h"

#include <cstring>

namespace swt {

namespace {

// Bytes that a text cannot hold as they stand.
bool Special(unsigned char c) { return c == '&' || c == '<' || c == '>' || (c < 32 && c != '\t' && c != '\n'); }

}  // namespace

XmlStreamWriter::XmlStreamWriter(Sink sink) : sink_(std::move(sink)) {
  if (sink_) out_.reserve(kPiece + 4096);
}

void XmlStreamWriter::EndStartTag() {
  if (startTagOpen_) {
    out_ += '>';
    startTagOpen_ = false;
  }
}

void XmlStreamWriter::Open(const char* name) {
  EndStartTag();
  out_ += '<';
  out_ += name;
  startTagOpen_ = true;
  open_.push_back(name);
}

void XmlStreamWriter::Close() {
  if (open_.empty()) return;
  if (startTagOpen_) {
    out_ += "/>";
    startTagOpen_ = false;
  } else {
    out_ += "</";
    out_ += open_.back();
    out_ += '>';
  }
  open_.pop_back();
  MaybeFlush();
}

void XmlStreamWriter::Text(std::string_view text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!Special(c)) continue;
    // The unescaped run before a special byte is copied in one append.
    out_.append(text.data() + from, i - from);
    from = i + 1;
    switch (c) {
      case '&':
        out_ += "&amp;";
        break;
      case '<':
        out_ += "&lt;";
        break;
      case '>':
        out_ += "&gt;";
        break;
      // A NUL byte is dropped.
      case 0:
        break;
      default:
        out_ += "&#";
        out_ += static_cast<char>('0' + c / 10);
        out_ += static_cast<char>('0' + c % 10);
        out_ += ';';
    }
  }
  out_.append(text.data() + from, text.size() - from);
}

void XmlStreamWriter::Leaf(const char* name, std::string_view text) {
  EndStartTag();
  const size_t n = std::strlen(name);
  out_ += '<';
  out_.append(name, n);
  // Empty text gives an empty-element tag, such as <name/>.
  if (text.empty()) {
    out_ += "/>";
    return;
  }
  out_ += '>';
  Text(text);
  out_ += "</";
  out_.append(name, n);
  out_ += '>';
}

void XmlStreamWriter::MaybeFlush() {
  if (!sink_ || out_.size() < kPiece) return;
  // After a sink failure, buffered pieces are cleared without being sent, so memory stays bounded.
  if (status_.ok()) status_ = sink_(out_);
  out_.clear();
}

Status XmlStreamWriter::Finish() {
  while (!open_.empty()) Close();
  if (sink_) {
    if (status_.ok() && !out_.empty()) status_ = sink_(out_);
    out_.clear();
  }
  return status_;
}

}  // namespace swt
