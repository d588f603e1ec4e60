/*
 * Parses, measures and writes pugixml documents for the program's XML files. Loading reads the
 * bytes through the file helpers and parses them. A parse failure becomes a message with the line
 * and column from XmlErrorPlace. A tree deeper than kMaxXmlDepth, as measured by XmlDepth, is
 * refused. Saving serialises through XmlToString and hands the text to an atomic file write, and
 * AppendXmlAttributeText produces attribute escaping by hand for output built without a document.
 */
#include "xml/Xml.h"

#include "util/Files.h"

namespace swt {

std::string XmlErrorPlace(std::string_view bytes, ptrdiff_t offset) {
  if (offset < 0 || static_cast<size_t>(offset) > bytes.size()) return "";
  size_t line = 1, col = 1;
  for (size_t i = 0; i < static_cast<size_t>(offset); ++i) {
    if (bytes[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return " (line " + std::to_string(line) + ", column " + std::to_string(col) + ")";
}

int XmlDepth(const pugi::xml_node& root) {
  int depth = 0, best = 0;
  pugi::xml_node n = root.first_child();
  if (!n) return 0;
  depth = 1;
  // Walks in preorder without recursion: it descends to a first child when there is one, otherwise
  // climbs until some ancestor has a next sibling, and reaching `root` ends the walk; example:
  // root holding a, which holds b, gives 2.
  while (n && n != root) {
    if (depth > best) best = depth;
    if (n.first_child()) {
      n = n.first_child();
      ++depth;
      continue;
    }
    while (n && n != root && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n && n != root) n = n.next_sibling();
  }
  return best;
}

Result<XmlDoc> LoadXmlBytes(std::string_view bytes, const std::string& name, unsigned options,
                            pugi::xml_encoding encoding) {
  auto doc = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result r = doc->load_buffer(bytes.data(), bytes.size(), options, encoding);
  if (!r) {
    // The offset is in the parser's own (UTF-8) buffer; for UTF-8 input it is the byte offset.
    return Error{"The file " + name + " is not well-formed XML: " + r.description() + XmlErrorPlace(bytes, r.offset) +
                 "."};
  }
  // Measured only after a successful parse, since the tree must exist to be walked.
  if (XmlDepth(*doc) > kMaxXmlDepth) {
    return Error{"The file " + name + " is nested deeper than " + std::to_string(kMaxXmlDepth) +
                 " levels and is not read."};
  }
  return doc;
}

Result<XmlDoc> LoadXmlFile(const std::filesystem::path& path, FileLimit limit, unsigned options) {
  auto bytes = ReadFileBytes(path, limit);
  if (!bytes) return Error{bytes.message()};
  return LoadXmlBytes(*bytes, PathText(path), options);
}

Result<XmlDoc> LoadXmlFileIfExists(const std::filesystem::path& path, FileLimit limit, unsigned options) {
  auto bytes = ReadFileIfExists(path, limit);
  if (!bytes) return Error{bytes.message()};
  // A missing file is a success holding an empty XmlDoc, so callers must test the pointer before
  // use.
  if (!*bytes) return XmlDoc();
  return LoadXmlBytes(**bytes, PathText(path), options);
}

pugi::xml_node FirstNode(const pugi::xml_document& doc) { return doc.first_child(); }

std::string XmlToString(const pugi::xml_document& doc) {
  struct Sink : pugi::xml_writer {
    std::string out;
    // pugixml may call write several times for one document; each piece is appended in order.
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
  } sink;
  // Raw format writes no indentation or line breaks between nodes.
  doc.save(sink, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return std::move(sink.out);
}

void AppendXmlAttributeText(std::string& out, std::string_view value) {
  for (const char c : value) {
    if (c == '\0') break;  // a document's text ends there too
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Example: a tab (9) becomes "&#09;" and a line feed "&#10;"; '>' and the apostrophe pass
        // through unchanged.
        if (u < 32) {
          // Control characters as two-digit references, as pugixml writes them.
          out += "&#";
          out += static_cast<char>('0' + u / 10);
          out += static_cast<char>('0' + u % 10);
          out += ';';
        } else {
          out += c;
        }
    }
  }
}

Status SaveXmlFile(const pugi::xml_document& doc, const std::filesystem::path& path) {
  return WriteFileAtomic(path, XmlToString(doc));
}

std::string ChildText(const pugi::xml_node& node, const char* name) {
  return node.child(name).text().get();
}

}  // namespace swt
