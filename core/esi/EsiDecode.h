#pragma once
// Decoding an ESI document into the object model (esi/EsiModel.h).
//
// The configured slave (TESI_File::DecodeESI) reads the file and calls DecodeEtherCATInfoBytes,
// which is also the entry point of the fuzz target.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "esi/EsiModel.h"
#include "util/Result.h"

namespace swt {

// Decodes the ESI document `bytes` (the content of the file `name`, used in messages).
// Module files named by InfoReference are looked for in `originPath`; with an empty
// `originPath` they are not looked for. On success `info` holds the decoded root; on failure the
// message says why, and whatever had been decoded stays in `info`.
Status DecodeEtherCATInfoBytes(std::string bytes, const std::string& name, const std::filesystem::path& originPath,
                               std::unique_ptr<TEtherCATInfo>& info);

// The file an InfoReference names, below `originPath`. Real files write Windows relative paths
// ("Some Coupler\SomeModules.xml"): a backslash separates folders on every platform. A reference
// that is empty, absolute, carries a drive or climbs out of the folder ("..") is not followed.
std::optional<std::filesystem::path> InfoReferencePath(const std::filesystem::path& originPath,
                                                       std::string_view reference);

// Element texts that are the first child of their element are kept in the element itself, which
// saves a node per text: most ESI elements hold just a text. Comments stay nodes.
constexpr unsigned kEsiParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_embed_pcdata;

// An ESI document parsed into memory. pugixml parses in place, so the buffer lives beside it.
struct EsiXml {
  std::string buffer;
  pugi::xml_document doc;
};

// Parses an ESI (or module) document: UTF-8 with or without a byte-order mark, UTF-16 with a mark
// or recognisable without one, and the declared encodings ISO-8859-1 and windows-1252 (any
// letter case) all give UTF-8 texts. Bytes that are not valid UTF-8 in a file declared (or taken
// as) UTF-8 are read as windows-1252, so that every text of the model is valid UTF-8. A document
// nested deeper than kMaxXmlDepth is refused.
Result<std::unique_ptr<EsiXml>> ParseEsiXml(std::string bytes, const std::string& name);

}  // namespace swt
