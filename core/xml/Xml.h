#pragma once
// Loading and saving the XML documents of the program on pugixml.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "util/Files.h"
#include "util/Result.h"

namespace swt {

using XmlDoc = std::unique_ptr<pugi::xml_document>;

// Nesting far beyond anything a real file uses. pugixml frees and prints subtrees recursively,
// so a document nested deeper is refused before anything walks it.
constexpr int kMaxXmlDepth = 256;

// Comments stay nodes (readers that take "the first node" as the root must see them); the XML
// declaration is not a node.
constexpr unsigned kXmlParseOptions = pugi::parse_default | pugi::parse_comments;

// Parses a document held in memory. `name` names the document in error messages.
Result<XmlDoc> LoadXmlBytes(std::string_view bytes, const std::string& name,
                            unsigned options = kXmlParseOptions,
                            pugi::xml_encoding encoding = pugi::encoding_auto);
// A file within `limit` (util/Files.h).
Result<XmlDoc> LoadXmlFile(const std::filesystem::path& path, FileLimit limit, unsigned options = kXmlParseOptions);
// The same, but a missing file gives no document (a null XmlDoc) rather than an error.
Result<XmlDoc> LoadXmlFileIfExists(const std::filesystem::path& path, FileLimit limit,
                                   unsigned options = kXmlParseOptions);

// " (line L, column C)" of a parser's error offset in `bytes`; empty when the offset lies outside.
std::string XmlErrorPlace(std::string_view bytes, ptrdiff_t offset);

// Depth of the deepest node below `root` (its children are at depth 1); walks without recursion.
int XmlDepth(const pugi::xml_node& root);

// The document's first node, whatever its kind (the readers' "root").
pugi::xml_node FirstNode(const pugi::xml_document& doc);

// The program's file form: UTF-8, no declaration, no indentation.
std::string XmlToString(const pugi::xml_document& doc);
// Appends an attribute value in double quotes' escaping, as XmlToString writes it: for files too
// large to build as a document.
void AppendXmlAttributeText(std::string& out, std::string_view value);
Status SaveXmlFile(const pugi::xml_document& doc, const std::filesystem::path& path);

// Text of the first child element named `name`; empty when it is missing.
std::string ChildText(const pugi::xml_node& node, const char* name);

}  // namespace swt
