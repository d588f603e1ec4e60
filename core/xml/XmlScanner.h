#pragma once
// Reading an XML document in one pass, element by element, without a document object: for files
// too large to hold as one (EtherCAT_Master.xml of a configuration with drives lists hundreds of
// thousands of elements per slave, and a document object costs several times the file).
//
// XmlScanner steps through a UTF-8 document in memory (xml/XmlEncoding.h makes one of any file)
// and hands out element starts, ends and texts as views into its buffer; texts are decoded in
// place (the five predefined entities, character references, line ends as line feeds), as
// pugixml decodes them, and an unknown entity stays as written. Declarations, processing
// instructions, comments and a document type are passed over. What is not well-formed XML (an end
// tag that does not match, an element left open, text or a second element beside the document
// element, an unclosed comment or tag, a NUL character) stops it with a message and the offset of
// the fault.
// Nesting deeper than kMaxXmlDepth is refused, so nothing a hostile file holds grows without bound
// beyond the file itself.
//
// XmlSubtree keeps one element with everything inside it as a small tree of elements, to be read
// by name and by position as a document object would be, and then dropped: only one slave's
// elements are ever held.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swt {

class XmlScanner {
 public:
  // Comment: a comment inside an element (it separates texts, as it does in a document object).
  enum class Token { Start, End, Text, Comment, Eof, Error };

  // The buffer is decoded in place and must outlive the views handed out.
  explicit XmlScanner(std::string& utf8);

  Token Next();
  // The element of Start and End.
  std::string_view Name() const { return name_; }
  // The decoded text of Text: character data up to the next markup, or a CDATA section.
  std::string_view Text() const { return text_; }
  // Text holds only blanks and is no CDATA section (such text between elements is layout).
  bool Blank() const { return blank_; }
  // Elements open; after a Start including that element.
  size_t Depth() const { return open_.size(); }

  const std::string& Error() const { return error_; }
  size_t ErrorOffset() const { return errorAt_; }

  // Steps over the rest of the element whose Start was just returned, up to and including its End.
  // False at an error.
  bool SkipElement();

 private:
  Token Fail(const char* what, size_t at);
  Token StartTag();
  Token EndTag();
  Token CharacterData();
  bool SkipPast(std::string_view terminator);
  bool SkipDoctype();
  size_t NameEnd(size_t from) const;

  char* b_;
  size_t size_;
  size_t p_ = 0;
  std::vector<std::string_view> open_;
  bool rootSeen_ = false;
  bool pendingEnd_ = false;  // an empty-element tag: its End comes next
  std::string_view name_;
  std::string_view text_;
  bool blank_ = false;
  std::string error_;
  size_t errorAt_ = 0;
};

class XmlSubtree {
 public:
  class Node {
   public:
    Node() = default;
    explicit operator bool() const { return tree_ != nullptr; }
    std::string_view name() const;
    // The element's text as a document object gives it: its first text that is not only blanks (a
    // CDATA section counts as such), or blanks that are all its content; empty without text.
    std::string_view text() const;
    // The first child element named `name`; none when there is no such child.
    Node child(std::string_view name) const;
    // Child elements in order.
    Node firstChild() const;
    Node nextSibling() const;

   private:
    friend class XmlSubtree;
    Node(const XmlSubtree* tree, uint32_t i) : tree_(tree), i_(i) {}
    const XmlSubtree* tree_ = nullptr;
    uint32_t i_ = 0;
  };

  // Reads the element whose Start `scanner` has just returned, up to its End. False at an error of
  // the scanner. The tree holds views into the scanner's buffer.
  bool Read(XmlScanner& scanner);
  Node Root() const { return nodes_.empty() ? Node() : Node(this, 0); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Element {
    std::string_view name;
    std::string_view text;
    uint32_t firstChild = kNone;
    uint32_t lastChild = kNone;
    uint32_t nextSibling = kNone;
    uint32_t children = 0;  // elements, comments and texts directly inside, blanks not counted
    bool textFound = false;
  };
  std::vector<Element> nodes_;
  std::vector<uint32_t> path_;
};

}  // namespace swt
