/*
 * Tokenises a UTF-8 document held in a writable buffer, and can build a small element tree from
 * those tokens. Each call to XmlScanner::Next looks at the byte at p_ and hands the work to
 * StartTag, EndTag or CharacterData, or it skips comments, processing instructions and a document
 * type. open_ is a stack of views of the open element names, and end tags are checked against it.
 * Fail records only the first error and moves to the end, so every later call returns Error.
 * XmlSubtree::Read drives Next from an element's Start to its End and stores the elements in one
 * vector, linked by indices.
 */
#include "xml/XmlScanner.h"

#include <cstring>

#include "util/Encoding.h"
#include "xml/Xml.h"

namespace swt {

namespace {

// Character classes by table: the scanner asks for every byte of every name.
enum : uint8_t { kSpace = 1, kNameStart = 2, kNameChar = 4 };
// The table is built at compile time. Bytes from 0x80 up count as name characters, so UTF-8 names
// pass without decoding.
struct CharClasses {
  uint8_t of[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
      const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
      of[c] = static_cast<uint8_t>((c == ' ' || c == '\t' || c == '\n' || c == '\r' ? kSpace : 0) |
                                   (start ? kNameStart : 0) | (name ? kNameChar : 0));
    }
  }
};
constexpr CharClasses kClasses;

bool IsSpace(char c) { return kClasses.of[static_cast<unsigned char>(c)] & kSpace; }
bool IsNameStart(char c) { return kClasses.of[static_cast<unsigned char>(c)] & kNameStart; }
bool IsNameChar(char c) { return kClasses.of[static_cast<unsigned char>(c)] & kNameChar; }

// The value of a character reference "&#...;" or "&#x...;" starting at `s` (after "&#"); 0 when
// it is none.
char32_t CharacterReference(const char* s, const char* end, const char** after) {
  bool hex = false;
  // Only a lower-case 'x' starts a hexadecimal reference.
  if (s < end && (*s == 'x')) {
    hex = true;
    ++s;
  }
  char32_t v = 0;
  const char* digits = s;
  for (; s < end && *s != ';'; ++s) {
    int d;
    if (*s >= '0' && *s <= '9') {
      d = *s - '0';
    } else if (hex && *s >= 'a' && *s <= 'f') {
      d = *s - 'a' + 10;
    } else if (hex && *s >= 'A' && *s <= 'F') {
      d = *s - 'A' + 10;
    } else {
      return 0;
    }
    v = v * (hex ? 16 : 10) + static_cast<char32_t>(d);
    // Checked after each digit, so `v` cannot wrap; example: "x110000;" returns 0.
    if (v > 0x10FFFF) return 0;
  }
  // No digits or no ';' gives 0 and leaves `*after` unset, and the caller tests `after` to tell
  // this from "&#0;".
  if (s == digits || s >= end) return 0;
  *after = s + 1;
  return v;
}

}  // namespace

XmlScanner::XmlScanner(std::string& utf8) : b_(utf8.data()), size_(utf8.size()) {
  // A byte-order mark is no content.
  if (size_ >= 3 && std::memcmp(b_, "\xEF\xBB\xBF", 3) == 0) p_ = 3;
  // No XML document holds a NUL character; a text with one would not read back as it was saved.
  if (const void* nul = std::memchr(b_, 0, size_)) Fail("there is a NUL character", static_cast<size_t>(static_cast<const char*>(nul) - b_));
}

XmlScanner::Token XmlScanner::Fail(const char* what, size_t at) {
  // Only the first fault is kept; clearing open_ and pendingEnd_ stops Next from reporting further
  // faults such as unclosed elements.
  if (error_.empty()) {
    error_ = what;
    errorAt_ = at;
  }
  p_ = size_;
  open_.clear();
  pendingEnd_ = false;
  return Token::Error;
}

size_t XmlScanner::NameEnd(size_t from) const {
  // Returns `from` itself when no name starts there, and callers detect a missing name by that
  // equality.
  if (from >= size_ || !IsNameStart(b_[from])) return from;
  size_t q = from + 1;
  while (q < size_ && IsNameChar(b_[q])) ++q;
  return q;
}

bool XmlScanner::SkipPast(std::string_view terminator) {
  const std::string_view rest(b_ + p_, size_ - p_);
  const size_t at = rest.find(terminator);
  // On failure p_ is left where it was, so the caller can report the start of the construct.
  if (at == std::string_view::npos) return false;
  p_ += at + terminator.size();
  return true;
}

bool XmlScanner::SkipDoctype() {
  // <!DOCTYPE name ... [ internal subset ] >: quoted literals and comments may hold any bracket.
  size_t q = p_ + 9;
  int brackets = 0;
  while (q < size_) {
    const char c = b_[q];
    if (c == '"' || c == '\'') {
      const void* close = std::memchr(b_ + q + 1, c, size_ - q - 1);
      if (!close) return false;
      q = static_cast<size_t>(static_cast<const char*>(close) - b_) + 1;
      continue;
    }
    if (c == '<' && size_ - q >= 4 && std::memcmp(b_ + q, "<!--", 4) == 0) {
      const std::string_view rest(b_ + q + 4, size_ - q - 4);
      const size_t end = rest.find("-->");
      if (end == std::string_view::npos) return false;
      q += 4 + end + 3;
      continue;
    }
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    // A '>' inside the internal subset is passed over while a bracket is open; example: in
    // <!DOCTYPE a [<!ENTITY x "y">]> the first '>' has brackets 1 and only the last one ends it.
    if (c == '>' && brackets <= 0) {
      p_ = q + 1;
      return true;
    }
    ++q;
  }
  return false;
}

XmlScanner::Token XmlScanner::StartTag() {
  const size_t tag = p_;
  const size_t nameEnd = NameEnd(p_ + 1);
  name_ = std::string_view(b_ + p_ + 1, nameEnd - p_ - 1);
  size_t q = nameEnd;
  bool empty = false;
  for (;;) {
    const size_t before = q;
    while (q < size_ && IsSpace(b_[q])) ++q;
    if (q >= size_) return Fail("a start tag is not closed", tag);
    if (b_[q] == '>') {
      ++q;
      break;
    }
    if (b_[q] == '/') {
      if (q + 1 < size_ && b_[q + 1] == '>') {
        q += 2;
        empty = true;
        break;
      }
      return Fail("a start tag is malformed", q);
    }
    // An attribute: blanks before it, a name, "=", a quoted value.
    if (q == before || !IsNameStart(b_[q])) return Fail("a start tag is malformed", q);
    q = NameEnd(q);
    while (q < size_ && IsSpace(b_[q])) ++q;
    if (q >= size_ || b_[q] != '=') return Fail("an attribute has no value", q);
    ++q;
    while (q < size_ && IsSpace(b_[q])) ++q;
    if (q >= size_ || (b_[q] != '"' && b_[q] != '\'')) return Fail("an attribute value is not quoted", q);
    const void* close = std::memchr(b_ + q + 1, b_[q], size_ - q - 1);
    if (!close) return Fail("an attribute value is not closed", q);
    q = static_cast<size_t>(static_cast<const char*>(close) - b_) + 1;
  }
  if (open_.empty()) {
    // A start tag with nothing open is the document element, and only one is allowed.
    if (rootSeen_) return Fail("there is a second document element", tag);
    rootSeen_ = true;
  }
  if (open_.size() >= static_cast<size_t>(kMaxXmlDepth)) return Fail("elements are nested too deep", tag);
  open_.push_back(name_);
  p_ = q;
  // For <a/> the Start is returned now and the matching End comes from the next Next call.
  pendingEnd_ = empty;
  return Token::Start;
}

XmlScanner::Token XmlScanner::EndTag() {
  const size_t tag = p_;
  // The name expected is known: compared in one go, then it must end there.
  size_t nameEnd;
  // Fast path: the expected name's bytes are compared directly, and the following byte must not
  // continue a name; open "a" with "</ab>" falls to the other branch, which refuses it.
  if (!open_.empty() && size_ - (p_ + 2) >= open_.back().size() &&
      std::memcmp(b_ + p_ + 2, open_.back().data(), open_.back().size()) == 0 &&
      (p_ + 2 + open_.back().size() >= size_ || !IsNameChar(b_[p_ + 2 + open_.back().size()]))) {
    nameEnd = p_ + 2 + open_.back().size();
  } else {
    nameEnd = NameEnd(p_ + 2);
    if (nameEnd == p_ + 2) return Fail("an end tag is malformed", tag);
    if (!open_.empty() && nameEnd != p_ + 2) return Fail("an end tag does not match its start tag", tag);
  }
  size_t q = nameEnd;
  while (q < size_ && IsSpace(b_[q])) ++q;
  if (q >= size_ || b_[q] != '>') return Fail("an end tag is malformed", tag);
  // An end tag with no element open is refused only after its syntax has been checked.
  if (open_.empty()) return Fail("an end tag does not match its start tag", tag);
  name_ = open_.back();
  open_.pop_back();
  p_ = q + 1;
  return Token::End;
}

XmlScanner::Token XmlScanner::CharacterData() {
  const char* const start = b_ + p_;
  const char* const end = b_ + size_;
  // Text runs up to the next '<' or to the end of the buffer.
  const void* lt = std::memchr(start, '<', static_cast<size_t>(end - start));
  const char* const stop = lt ? static_cast<const char*>(lt) : end;
  const auto length = static_cast<size_t>(stop - start);
  bool blank = true;
  // Blankness is judged on the raw bytes before decoding, so "&#32;" is not blank.
  for (const char* r = start; r < stop && blank; ++r) blank = IsSpace(*r);
  // Texts of this program's own files hold neither: they stay as they are.
  if (!std::memchr(start, '&', length) && !std::memchr(start, '\r', length)) {
    text_ = std::string_view(start, length);
  } else {
    // Decodes over the same bytes. The writer never passes the reader because each replacement is
    // no longer than its source: "&lt;" is four bytes and becomes one, and CR LF becomes one LF.
    char* w = b_ + p_;
    const char* r = start;
    while (r < stop) {
      const char c = *r;
      if (c == '\r') {
        *w++ = '\n';
        ++r;
        if (r < stop && *r == '\n') ++r;
        continue;
      }
      if (c != '&') {
        *w++ = c;
        ++r;
        continue;
      }
      const std::string_view rest(r, static_cast<size_t>(stop - r));
      struct Entity {
        std::string_view text;
        char value;
      };
      static constexpr Entity kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
      bool done = false;
      for (const Entity& e : kEntities) {
        if (rest.substr(0, e.text.size()) == e.text) {
          *w++ = e.value;
          r += e.text.size();
          done = true;
          break;
        }
      }
      if (done) continue;
      const char* after = nullptr;
      // At least "&#", one digit and ';' are needed before a reference is tried.
      const char32_t cp = rest.size() > 3 && r[1] == '#' ? CharacterReference(r + 2, stop, &after) : 0;
      if (!after) {
        *w++ = *r++;  // not a reference this reader knows: it stays as written
        continue;
      }
      // A reference to code point 0 is removed from the text.
      if (cp != 0) {
        std::string utf8;
        AppendUtf8(utf8, cp);
        // A reference is never shorter than its character in UTF-8.
        std::memcpy(w, utf8.data(), utf8.size());
        w += utf8.size();
      }
      r = after;
    }
    text_ = std::string_view(b_ + p_, static_cast<size_t>(w - (b_ + p_)));
  }
  blank_ = blank;
  // The bytes between the decoded end and `stop` keep stale data but are never read again, since
  // p_ moves past them.
  p_ = static_cast<size_t>(stop - b_);
  return Token::Text;
}

XmlScanner::Token XmlScanner::Next() {
  if (!error_.empty()) return Token::Error;
  // The End of an empty-element tag is served before any more input is read.
  if (pendingEnd_) {
    pendingEnd_ = false;
    name_ = open_.back();
    open_.pop_back();
    return Token::End;
  }
  for (;;) {
    if (p_ >= size_) {
      if (!open_.empty()) return Fail("an element is not closed", size_);
      if (!rootSeen_) return Fail("there is no document element", size_);
      return Token::Eof;
    }
    if (b_[p_] != '<') {
      // Outside the document element only blanks may stand between markup.
      if (!open_.empty()) return CharacterData();
      while (p_ < size_ && IsSpace(b_[p_])) ++p_;
      if (p_ < size_ && b_[p_] != '<') return Fail("there is text outside the document element", p_);
      continue;
    }
    const std::string_view rest(b_ + p_, size_ - p_);
    if (rest.size() >= 2 && rest[1] == '/') return EndTag();
    if (rest.size() >= 2 && IsNameStart(rest[1])) return StartTag();
    if (rest.substr(0, 4) == "<!--") {
      const size_t at = p_;
      p_ += 4;
      if (!SkipPast("-->")) return Fail("a comment is not closed", at);
      // Comments outside the document element are passed over silently; inside they are returned,
      // because they separate texts.
      if (!open_.empty()) return Token::Comment;
      continue;
    }
    // Processing instructions, the XML declaration included, are skipped wherever they stand.
    if (rest.substr(0, 2) == "<?") {
      const size_t at = p_;
      p_ += 2;
      if (!SkipPast("?>")) return Fail("a processing instruction is not closed", at);
      continue;
    }
    if (rest.substr(0, 9) == "<![CDATA[") {
      if (open_.empty()) return Fail("there is a CDATA section outside the document element", p_);
      const size_t at = p_;
      const size_t close = rest.find("]]>", 9);
      if (close == std::string_view::npos) return Fail("a CDATA section is not closed", at);
      char* const start = b_ + p_ + 9;
      char* w = start;
      // CDATA content gets no entity decoding, only the line-end change to line feeds, done in
      // place as for character data.
      for (const char* r = start; r < b_ + p_ + close; ++r) {
        if (*r == '\r') {
          *w++ = '\n';
          if (r + 1 < b_ + p_ + close && r[1] == '\n') ++r;
        } else {
          *w++ = *r;
        }
      }
      text_ = std::string_view(start, static_cast<size_t>(w - start));
      // A CDATA section never counts as blank, even when it holds only blanks.
      blank_ = false;
      p_ += close + 3;
      return Token::Text;
    }
    // A document type is accepted only before the document element.
    if (rest.substr(0, 9) == "<!DOCTYPE" && open_.empty() && !rootSeen_) {
      const size_t at = p_;
      if (!SkipDoctype()) return Fail("the document type is not closed", at);
      continue;
    }
    return Fail("there is markup that is not XML", p_);
  }
}

bool XmlScanner::SkipElement() {
  // The depth includes the element just started, so the first End that goes below it is that
  // element's own; example: after <a> depth is 1, <b> makes 2, and </a> leaves 0.
  const size_t depth = Depth();
  for (;;) {
    const Token t = Next();
    if (t == Token::Error || t == Token::Eof) return false;
    if (t == Token::End && Depth() < depth) return true;
  }
}

// ---------------------------------------------------------------------------------------------

bool XmlSubtree::Read(XmlScanner& scanner) {
  // Clearing lets one XmlSubtree be reused for each element read.
  nodes_.clear();
  path_.clear();
  // Index 0 is the element whose Start the scanner has just returned; path_ holds the indices of
  // the elements still open.
  nodes_.emplace_back().name = scanner.Name();
  path_.push_back(0);
  // Blanks are an element's text only when they are all its content: known at the next token.
  std::string_view blank;
  // kNone means no blank text is pending.
  uint32_t blankOwner = kNone;
  while (!path_.empty()) {
    const XmlScanner::Token t = scanner.Next();
    if (blankOwner != kNone) {
      // A pending blank becomes text only when the very next token closes its owner; "<a>  </a>"
      // gives a text of two blanks, while in "<a>  <b/></a>" the blanks are dropped.
      if (t == XmlScanner::Token::End && path_.back() == blankOwner) {
        nodes_[blankOwner].text = blank;
        nodes_[blankOwner].textFound = true;
      }
      blankOwner = kNone;
    }
    switch (t) {
      case XmlScanner::Token::Start: {
        const auto i = static_cast<uint32_t>(nodes_.size());
        // The reference to the parent is used only before emplace_back, which may move the
        // vector's elements.
        Element& parent = nodes_[path_.back()];
        ++parent.children;
        if (parent.lastChild == kNone) {
          parent.firstChild = i;
        } else {
          nodes_[parent.lastChild].nextSibling = i;
        }
        parent.lastChild = i;
        nodes_.emplace_back().name = scanner.Name();
        path_.push_back(i);
        break;
      }
      case XmlScanner::Token::End:
        path_.pop_back();
        break;
      case XmlScanner::Token::Text: {
        Element& e = nodes_[path_.back()];
        if (!scanner.Blank()) {
          // Only the first non-blank text is kept, but every such text counts as content.
          if (!e.textFound) {
            e.text = scanner.Text();
            e.textFound = true;
          }
          ++e.children;
        } else if (e.children == 0) {
          blank = scanner.Text();
          blankOwner = path_.back();
        }
        break;
      }
      case XmlScanner::Token::Comment:
        ++nodes_[path_.back()].children;
        break;
      case XmlScanner::Token::Eof:
      // The tree is left partly built; callers must not read it after false.
      case XmlScanner::Token::Error:
        return false;
    }
  }
  return true;
}

std::string_view XmlSubtree::Node::name() const { return tree_ ? tree_->nodes_[i_].name : std::string_view(); }

std::string_view XmlSubtree::Node::text() const {
  if (!tree_) return {};
  const Element& e = tree_->nodes_[i_];
  return e.textFound ? e.text : std::string_view();
}

XmlSubtree::Node XmlSubtree::Node::child(std::string_view name) const {
  // Linear search over the direct children in document order.
  for (Node c = firstChild(); c; c = c.nextSibling()) {
    if (c.name() == name) return c;
  }
  return {};
}

XmlSubtree::Node XmlSubtree::Node::firstChild() const {
  if (!tree_) return {};
  const uint32_t c = tree_->nodes_[i_].firstChild;
  return c == kNone ? Node() : Node(tree_, c);
}

XmlSubtree::Node XmlSubtree::Node::nextSibling() const {
  if (!tree_) return {};
  const uint32_t s = tree_->nodes_[i_].nextSibling;
  return s == kNone ? Node() : Node(tree_, s);
}

}  // namespace swt
