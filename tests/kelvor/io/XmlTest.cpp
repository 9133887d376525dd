/*
 * Checks XML reading and writing and the number parser used with it. For most reader tests nodesOf
 * flattens a document into one string, so that node order, text, attributes and emptiness are
 * compared at once. Encoding tests convert a file with iconv and open it through the file system,
 * and the writer tests compare the exact characters produced.
 */
#include "FileFixtures.h"
#include "kelvor/core/strings/fast_atof.h"
#include "kelvor/io/IFileSystem.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvor::io {
namespace {

/// Each node as kind[text], with an element's attributes and emptiness.
std::string nodesOf(std::string_view xml) {
    // Indexed by the node type's numeric value, so the order has to follow the enum.
    constexpr const char* Kinds[] = {"none", "start", "end", "text", "comment", "cdata", "unknown"};
    const auto reader = createIXMLReaderUTF8(fileOf(xml).get());
    std::string nodes;
    while (reader->read()) {
        nodes += Kinds[reader->getNodeType()] + std::string("[") + reader->getNodeData();
        // Attributes are printed for nodes of any kind, which shows that text and end nodes still
        // carry those of the last start tag.
        for (int32_t i = 0; i < reader->getAttributeCount(); ++i) {
            nodes += std::string(" ") + reader->getAttributeName(i) + "=" + reader->getAttributeValue(i);
        }
        nodes += reader->isEmptyElement() ? "/]" : "]";
    }
    return nodes;
}

TEST(XmlReader, ReportsEachKindOfNode) {
    // An empty element yields a start and an end node. Entities are decoded once, so "&amp;amp;"
    // becomes "&amp;", and a lone "&" stays. The two-character "\r\n" between tags is dropped
    // while the three-character "\n\t\t" is reported, and text with no tag after it is lost.
    // Unclosed constructs end the document with whatever was complete.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"<a x=\"1'\" y = '>\"'/>", "start[a x=1' y=>\"/]end[a]"},
        {"<a/><b />", "start[a/]end[a]start[b/]end[b]"},
        {"<a>&lt;b&gt; &amp;amp; &#65;&apos;&</a>", "start[a]text[<b> &amp; &#65;'&]end[a]"},
        {"<a v='&quot;x'>", "start[a v=\"x]"},
        {"<a>\r\n<b>\n\t\t</b >tail", "start[a]start[b]text[\n\t\t]end[b ]"},
        {"<a k='v'>x</a>", "start[a k=v]text[x k=v]end[a]"},
        {"<?xml version='1.0'?><!-- <b c='d'> --><!>", "unknown[]comment[ <b c='d'> ]comment[]"},
        {"<![CDATA[a<b&lt;]]]><c>", "cdata[a<b&lt;]]start[c]"},
        {"<![CDATA[never closed<c>", "cdata[]"},
        {"<a x='never closed/><b>", "start[a]"},
        {"<a/", "start[a]"},
    };
    for (const auto& [xml, expected] : cases) EXPECT_EQ(nodesOf(xml), expected) << xml;
}

TEST(XmlReader, ADocumentCutAnywhereEndsAfterTheNodesBeforeTheCut) {
    const std::string parts[] = {"<?x?>", "<!-- <c> -->", "<a b = 'c&amp;'>", "text<![CDATA[d]]>", "<e />", "</a>"};
    std::string whole;
    for (const std::string& part : parts) {
        for (size_t cut = 0; cut < part.size(); ++cut) {
            // A cut part may add a node of its own, but must not alter or drop the nodes of the
            // whole parts before it.
            EXPECT_TRUE(nodesOf(whole + part.substr(0, cut)).starts_with(nodesOf(whole))) << whole << " + " << cut;
        }
        whole += part;
    }
}

TEST(XmlReader, ReadsEveryEncoding) {
    const support::TempDataFolder folder;
    // A UTF-8 byte order mark, then U+0416 as the two bytes D0 96. Given an encoding name that
    // states the byte order, iconv adds no mark of its own, so a mark in the converted file comes
    // from here.
    folder.write("utf8.xml", "\xEF\xBB\xBF<a v='\xD0\x96'/>");
    const auto files = createFileSystem();
    const std::pair<std::string, E_TEXT_FORMAT> encodings[] = {{"UTF-16BE", TEXT_FORMAT_UTF16_BE},
                                                               {"UTF-16LE", TEXT_FORMAT_UTF16_LE},
                                                               {"UTF-32BE", TEXT_FORMAT_UTF32_BE},
                                                               {"UTF-32LE", TEXT_FORMAT_UTF32_LE}};
    for (const auto& [encoding, format] : encodings) {
        ASSERT_TRUE(support::shell(folder.path(), "iconv -f UTF-8 -t " + encoding + " utf8.xml > wide.xml"));
        const auto wide = files->createXMLReader("wide.xml");
        ASSERT_TRUE(wide->read());
        EXPECT_EQ(wide->getSourceFormat(), format);
        EXPECT_STREQ(wide->getAttributeValue(L"v"), L"\u0416");
        // The narrow reader keeps the low byte of a wide character, so U+0416 arrives as 16.
        EXPECT_EQ(nodesOf(folder.read("wide.xml")), "start[a v=\x16/]end[a]");
    }

    const auto bytes = files->createXMLReader("utf8.xml");
    ASSERT_TRUE(bytes->readToNextElement());
    EXPECT_EQ(bytes->getSourceFormat(), TEXT_FORMAT_ASCII);
    // UTF-8 is not decoded by the wide reader. Each byte is widened as a signed char: D0 becomes
    // -0x30 and 96 becomes -0x6A.
    EXPECT_EQ(bytes->getAttributeValue(0), (std::wstring{wchar_t(-0x30), wchar_t(-0x6A)}));
    EXPECT_EQ(files->createXMLReader("missing.xml"), nullptr);
}

TEST(XmlReader, ReadsNumbersByNameAndByIndex) {
    const auto reader = createIXMLReader(fileOf("<a e='1e3' n='-2.7' big='1e+30'>").get());
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getAttributeValueAsFloat(L"e"), 1000);
    // Access by index stops at an exponent without a sign, as fast_atof does below, while access
    // by name reads 1e3 in full.
    EXPECT_EQ(reader->getAttributeValueAsFloat(0), 1);
    // Fractions are cut towards zero, and the value after this one, too large for an int, is held
    // at the maximum.
    EXPECT_EQ(reader->getAttributeValueAsInt(L"n"), -2);
    EXPECT_EQ(reader->getAttributeValueAsInt(2), INT32_MAX);
    // Names are case-sensitive, and a missing attribute reads as 0.
    EXPECT_EQ(reader->getAttributeValueAsInt(L"E"), 0);
    EXPECT_EQ(reader->getAttributeValue(-1), nullptr);
}

// An exponent without a sign counts after a fraction ("2.5e2") but not after a whole number
// ("1e3"), where a sign is needed. A capital E and a leading plus end the number. 5000000000 does
// not fit in 32 bits and still has to come out right.
TEST(FastAtof, ReadsPlainNumbersAndSaysWhereTheyEnd) {
    const struct {
        const char* text;
        float value;
        const char* rest;
    } cases[] = {
        {"-0.5,", -0.5f, ","},
        {"2.5e2x", 250, "x"},
        {"1e3", 1, "e3"},
        {"1e+06", 1e6f, ""},
        {"1e-05", 1e-5f, ""},
        {"1.5E2", 1.5f, "E2"},
        {"+1", 0, "+1"},
        {".25", 0.25f, ""},
        {"0.0e99", 0, ""},
        {"5000000000", 5e9f, ""},
        {"3.14159265358979323846", 3.14159265f, ""},
    };
    for (const auto& [text, expected, expectedRest] : cases) {
        // Starting at -1 proves that a result of 0 was really written.
        float value = -1;
        EXPECT_STREQ(core::fast_atof_move(text, value), expectedRest) << text;
        EXPECT_FLOAT_EQ(value, expected) << text;
    }
}

TEST(XmlWriter, IndentsAndEscapes) {
    const auto file = makeRef<CMemoryWriteFile>();
    const auto writer = createFileSystem()->createXMLWriter(file.get());
    writer->writeXMLHeader();
    // An attribute whose value is null is left out.
    writer->writeElement(L"a", false, L"skipped", nullptr, L"v", L"<\"'>");
    // Names and values are paired up to the shorter list, so "y" has no value and is dropped.
    writer->writeElement(L"b", true, std::vector<std::wstring>{L"x", L"y"}, std::vector<std::wstring>{L"1"});
    writer->writeElement(L"c");
    writer->writeText(L"&");
    writer->writeClosingTag(L"c");
    writer->writeElement(L"d");
    writer->writeLineBreak();
    writer->writeClosingTag(L"d");
    // The ">" has to be escaped, or the text would close the comment early.
    writer->writeComment(L"-->");
    writer->writeClosingTag(L"a");
    // Closing a tag that was never opened is written as it stands, without indentation.
    writer->writeClosingTag(L"stray");
    writer->writeElement(nullptr);
    // Tabs follow the depth, but line breaks come only from the header and writeLineBreak. A
    // closing tag is indented only after such a break, as d's is and c's is not.
    EXPECT_EQ(writtenWide(*file),
              L"\uFEFF<?xml version=\"1.0\"?>\n<a v=\"&lt;&quot;'&gt;\">\t<b x=\"1\" />"
              L"\t<c>&amp;</c>\t<d>\n\t</d><!----&gt;--></a></stray>");
}

TEST(XmlWriter, WritesNothingWhenItsFileCannotBeCreated) {
    const support::TempDataFolder folder;
    // The folder "missing" does not exist. A writer is returned all the same, and calls on it do
    // nothing.
    const auto writer = createFileSystem()->createXMLWriter("missing/a.xml");
    writer->writeXMLHeader();
    writer->writeClosingTag(L"a");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace kelvor::io
