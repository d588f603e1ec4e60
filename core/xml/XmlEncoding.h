#pragma once
// The character encodings of XML files written by other programs (vendors' ESI files, a
// configuration file saved by an editor).

#include <string>

#include <pugixml.hpp>

#include "util/Result.h"

namespace swt {

struct PreparedXmlBytes {
  std::string bytes;
  // How the parser is to read `bytes`: UTF-8, or Latin-1 (converted by pugixml, faster than
  // before it), or the parser's own detection for UTF-32.
  pugi::xml_encoding encoding = pugi::encoding_utf8;
};

// UTF-8 with or without mark, UTF-16 with a mark or recognisable without one, and the declared
// encodings ISO-8859-1 and windows-1252 (any letter case) all give UTF-8 texts. Bytes that are not
// valid UTF-8 in a file declared (or taken as) UTF-8 are read as windows-1252, so that every text
// is valid UTF-8. Another declared encoding with bytes outside ASCII is refused.
Result<PreparedXmlBytes> PrepareXmlEncoding(std::string bytes, const std::string& name);

}  // namespace swt
