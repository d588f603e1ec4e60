// The one-pass XML reader: the tree it gives for a document is the document object's (element
// names, texts as a document object reads them), and what is not well-formed stops it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml/Xml.h"
#include "xml/XmlScanner.h"

namespace swt {
namespace {

// Renders a scanner node as name[text], then its children in parentheses joined by commas and
// rendered the same way, so an element a with children b and c becomes a[...](b[...],c[...]).
std::string Tree(XmlSubtree::Node n) {
  std::string out = std::string(n.name()) + "[" + std::string(n.text()) + "]";
  if (XmlSubtree::Node c = n.firstChild()) {
    out += "(";
    // A comma goes only where another sibling follows, so the last child is not followed by one.
    for (; c; c = c.nextSibling()) out += Tree(c) + (c.nextSibling() ? "," : "");
    out += ")";
  }
  return out;
}

// Builds the same form from a pugixml node so the two trees compare as strings; only element
// children count, so comments, processing instructions and text nodes never show up as children.
std::string Tree(pugi::xml_node n) {
  std::string out = std::string(n.name()) + "[" + n.text().get() + "]";
  // Children are collected first because the comma rule needs to know whether a child is the last
  // element, which later non-element siblings would hide.
  std::vector<pugi::xml_node> children;
  for (pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_element) children.push_back(c);
  }
  if (!children.empty()) {
    out += "(";
    for (size_t i = 0; i < children.size(); ++i) out += Tree(children[i]) + (i + 1 < children.size() ? "," : "");
    out += ")";
  }
  return out;
}

// The scanner's tree of the document element, or "error: ..." with the offset.
std::string Scan(std::string doc) {
  XmlScanner s(doc);
  XmlSubtree tree;
  XmlScanner::Token t = s.Next();
  // The order is required: the first token must be the document element's Start before Read takes
  // in the rest of it, and only Eof may follow, which makes trailing elements or text an error.
  if (t == XmlScanner::Token::Start && tree.Read(s) && s.Next() == XmlScanner::Token::Eof) return Tree(tree.Root());
  return "error: " + s.Error() + " at " + std::to_string(s.ErrorOffset());
}

TEST(XmlScanner, TreesAreTheDocumentObjectsTrees) {
  // Each document tests one way that text can come out differently: a prolog and an epilogue, a
  // DOCTYPE with '>' inside quotes or a comment, whitespace-only text, comments that split text,
  // CDATA, good, unknown and malformed references, and CR and CRLF line ends.
  const std::vector<std::string> docs = {
      "<a>x</a>",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- before -->\n<?pi stuff?>\n<a>x</a>\n<!-- after -->\n",
      "<!DOCTYPE a [<!ENTITY e \"x>y\"> <!-- ] > --> <!ELEMENT a ANY>]><a>t</a>",
      "<!DOCTYPE a SYSTEM \"a>b.dtd\"><a/>",
      "<a>  </a>",
      "<a>  <b/>  </a>",
      "<a> <!--c--> </a>",
      "<a><!--c--> </a>",
      "<a>x<!--c-->y</a>",
      "<a><!--c-->y</a>",
      "<a><b/>x</a>",
      "<a><![CDATA[<x>&amp;]]></a>",
      "<a> <![CDATA[ ]]> </a>",
      "<a>pre<![CDATA[cd]]>post</a>",
      "<a>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x20AC;&#128512;&unknown;&#;&#xZZ;& ;&amp</a>",
      "<a>x\r\ny\rz\n</a>",
      "<a><![CDATA[x\r\ny\r]]></a>",
      "<a b=\"1>2\" c='/>' d = \"&lt;\">t</a>",
      "<e:a xmlns:e=\"u\"><e:b>t</e:b><b.c-d_e>u</b.c-d_e></e:a>",
      "<a><b>1</b>t<c/>u<d>  </d></a>",
      "<a><b /><c/>\t<d\n/></a  >",
      "<a>\xC3\xA4\xE2\x82\xAC</a>",
      "<a><?pi x?> </a>",
  };
  for (const std::string& doc : docs) {
    pugi::xml_document d;
    std::string copy = doc;
    // Parsing in place changes the buffer, so a copy is parsed; parse_ws_pcdata_single keeps
    // whitespace text when it is an element's only child, so "<a>  </a>" has the text "  ".
    ASSERT_TRUE(d.load_buffer_inplace(copy.data(), copy.size(), kXmlParseOptions | pugi::parse_ws_pcdata_single)) << doc;
    pugi::xml_node root;
    // The document element is taken from among the document's children, which skips any
    // declaration, DOCTYPE, comment or processing instruction around it.
    for (pugi::xml_node c : d.children()) {
      if (c.type() == pugi::node_element) root = c;
    }
    EXPECT_EQ(Scan(doc), Tree(root)) << doc;
  }
}

TEST(XmlScanner, WhatIsNotWellFormedStops) {
  struct Case {
    std::string doc;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"", "error: there is no document element at 0"},
      {"<!-- only -->", "error: there is no document element at 13"},
      {"<a>", "error: an element is not closed at 3"},
      {"<a><b></a>", "error: an end tag does not match its start tag at 6"},
      {"<a/><b/>", "error: there is a second document element at 4"},
      {"x<a/>", "error: there is text outside the document element at 0"},
      {"<a/>x", "error: there is text outside the document element at 4"},
      {"<a><!-- x</a>", "error: a comment is not closed at 3"},
      {"<a b=1/>", "error: an attribute value is not quoted at 5"},
      {"<a b=\"1/>", "error: an attribute value is not closed at 5"},
      {"<a b/>", "error: an attribute has no value at 4"},
      {"<a b=\"1\"c=\"2\"/>", "error: a start tag is malformed at 8"},
      {"<a><![CDATA[x</a>", "error: a CDATA section is not closed at 3"},
      {"<![CDATA[x]]><a/>", "error: there is a CDATA section outside the document element at 0"},
      {"<!DOCTYPE a [<a/>", "error: the document type is not closed at 0"},
      {"<a><!DOCTYPE a></a>", "error: there is markup that is not XML at 3"},
      {"<a>< b/></a>", "error: there is markup that is not XML at 3"},
      {"<a></>", "error: an end tag is malformed at 3"},
      {"<a/", "error: a start tag is malformed at 2"},
      {"<a x='1'", "error: a start tag is not closed at 0"},
      {"<a><?pi</a>", "error: a processing instruction is not closed at 3"},
      {std::string("<a>x\0y</a>", 10), "error: there is a NUL character at 4"},
  };
  // Each message ends with the byte offset that the scanner reports for that case.
  for (const Case& c : cases) EXPECT_EQ(Scan(c.doc), c.error) << c.doc;

  // Nesting is bounded; a deep document is refused where it gets too deep.
  std::string deep;
  for (int i = 0; i < kMaxXmlDepth + 1; ++i) deep += "<a>";
  // Each "<a>" takes three bytes, so the start tag that goes one level past the bound begins at
  // offset 3 * kMaxXmlDepth.
  EXPECT_EQ(Scan(deep), "error: elements are nested too deep at " + std::to_string(3 * kMaxXmlDepth));
}

TEST(XmlScanner, SkippingAnElementAndErrorsStayErrors) {
  std::string doc = "<r><skip><x>1</x><!--c--><y/></skip><keep>2</keep></r>";
  XmlScanner s(doc);
  ASSERT_EQ(s.Next(), XmlScanner::Token::Start);
  ASSERT_EQ(s.Next(), XmlScanner::Token::Start);
  EXPECT_EQ(s.Name(), "skip");
  // SkipElement reads up to and including </skip>, passing over the nested elements and the
  // comment.
  EXPECT_TRUE(s.SkipElement());
  ASSERT_EQ(s.Next(), XmlScanner::Token::Start);
  EXPECT_EQ(s.Name(), "keep");
  // Depth counts the open elements, r and keep, once keep's start tag has been read.
  EXPECT_EQ(s.Depth(), 2u);

  std::string bad = "<r><a></b></r>";
  XmlScanner e(bad);
  ASSERT_EQ(e.Next(), XmlScanner::Token::Start);
  ASSERT_EQ(e.Next(), XmlScanner::Token::Start);
  // The mismatched </b> makes the skip fail, and the Error token that comes after it shows that
  // the scanner stays in the error state.
  EXPECT_FALSE(e.SkipElement());
  EXPECT_EQ(e.Next(), XmlScanner::Token::Error);
  EXPECT_EQ(e.Error(), "an end tag does not match its start tag");
}

}  // namespace
}  // namespace swt
