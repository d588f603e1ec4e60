// The streamed XML writer: the program's file form, texts that come back as written, and pieces
// handed to the sink.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/Xml.h"
#include "xml/XmlStreamWriter.h"

namespace swt {
namespace {

TEST(XmlStreamWriter, WritesWhatTheXmlLibraryWritesAndReadsBack) {
  // Every byte value but NUL, in texts of one element each.
  std::vector<std::string> texts;
  for (int c = 1; c < 256; ++c) texts.push_back("a" + std::string(1, static_cast<char>(c)) + "b");
  texts.push_back("");
  texts.push_back("  ");
  texts.push_back("\xC3\xA4 & <tag> ]]>");

  XmlStreamWriter w;
  pugi::xml_document doc;
  w.Open("Root");
  pugi::xml_node root = doc.append_child("Root");
  w.Open("Empty");
  w.Close();
  root.append_child("Empty");
  w.Open("List");
  pugi::xml_node list = root.append_child("List");
  for (const std::string& t : texts) {
    w.Leaf("T", t);
    // An element without text has no text node (the library would write an empty one out).
    pugi::xml_node e = list.append_child("T");
    if (!t.empty()) e.text().set(t.c_str());
  }
  ASSERT_TRUE(w.Finish().ok());  // closes List and Root
  const std::string streamed = w.Take();

  // The library writes a carriage return as it stands; the stream writes a reference instead.
  std::string library = XmlToString(doc);
  const size_t cr = library.find("a\rb");
  ASSERT_NE(cr, std::string::npos);
  library.replace(cr, 3, "a&#13;b");
  EXPECT_EQ(streamed, library);

  auto back = LoadXmlBytes(streamed, "streamed", kXmlParseOptions | pugi::parse_ws_pcdata_single);
  ASSERT_TRUE(back.ok()) << back.message();
  size_t i = 0;
  for (pugi::xml_node t : (*back)->child("Root").child("List").children()) {
    ASSERT_LT(i, texts.size());
    EXPECT_EQ(std::string(t.text().get()), texts[i]) << i;
    ++i;
  }
  EXPECT_EQ(i, texts.size());
}

TEST(XmlStreamWriter, HandsLargePiecesToTheSinkAndStopsAtItsFailure) {
  std::vector<size_t> pieces;
  std::string all;
  XmlStreamWriter w([&](std::string_view piece) {
    pieces.push_back(piece.size());
    all.append(piece);
    return Status::Ok();
  });
  w.Open("R");
  const std::string text(1000, 'x');
  for (int i = 0; i < 3000; ++i) {
    w.Open("E");
    w.Leaf("V", text);
    w.Close();
  }
  ASSERT_TRUE(w.Finish().ok());
  EXPECT_GE(pieces.size(), 2u);
  EXPECT_GE(pieces.front(), XmlStreamWriter::kPiece);
  EXPECT_EQ(all.size(), 3000 * (1000 + 14) + 7);
  EXPECT_EQ(all.substr(all.size() - 4), "</R>");

  int calls = 0;
  XmlStreamWriter failing([&](std::string_view) {
    ++calls;
    return Status::Fail("disk full");
  });
  failing.Open("R");
  for (int i = 0; i < 3000; ++i) {
    failing.Open("E");
    failing.Leaf("V", text);
    failing.Close();
  }
  const Status st = failing.Finish();
  EXPECT_EQ(st.message(), "disk full");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace swt
