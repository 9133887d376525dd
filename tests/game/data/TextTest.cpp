/*
 * Checks the text side of the game data: level properties, texture replacement, message
 * formatting, XML loading and console output. The largest part concerns XML nesting. TinyXML
 * parses nested elements by recursion, so the loader must work out the depth first and refuse
 * texts that go too deep. The depth count is therefore compared with the tree that TinyXML really
 * builds, measured by elementDepth, and hostile texts are loaded on a thread with a small stack.
 * Tests that change shared state, such as the device capability or the print listener, put the old
 * value back.
 */
#include "game/data/AppSession.h"
#include "game/data/FormatText.h"
#include "game/data/GameLog.h"
#include "game/data/UserProperties.h"
#include "game/data/VariableRes.h"
#include "game/data/XmlDepth.h"
#include "game/data/XmlLoading.h"
#include "support/TempFolder.h"
#include "tests/game/data/DataFixtures.h"
#include "tools/pack/PackWriter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <pthread.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

TEST(UserProperties, ParsesKeysAndValuesAsTheLevelsWriteThem) {
    const UserProperties properties(
        "type = npc\n"
        "speed= 12\n"
        "name=%22Old Harbour%22 rest\n"
        "open=%22unclosed\n"
        "  lonely\n"
        " ;;; = ignored\n"
        "speed=13\r\n"
        "last=x");
    // Keys lose the spaces around them, but values keep theirs, and even the carriage return. The
    // later speed replaces the earlier one. A value between %22 marks ends at the second mark, so
    // " rest" is dropped, or at the end of the line if there is none. A key without '=' gets an
    // empty value.
    const std::pair<const char*, const char*> expected[] = {{"type", " npc"},        {"speed", "13\r"},
                                                            {"name", "Old Harbour"}, {"open", "unclosed"},
                                                            {"lonely", ""},          {"last", "x"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(properties.GetProperty(key), value) << key;
    EXPECT_EQ(properties.GetProperty("absent"), "");
    EXPECT_EQ(properties.GetProperty(";;;"), "");
    EXPECT_EQ(properties.GetInt("speed"), 13);
    // The number may have a space before it and other characters after it: " -42x" gives -42.
    EXPECT_EQ(UserProperties("n= -42x").GetInt("n"), -42);
    EXPECT_EQ(UserProperties(nullptr).GetProperty("type"), "");
}

TEST(VariableRes, ReplacesTexturesByTheDeviceCapability) {
    VariableRes& table = *VariableRes::GetInstance();
    table.AddVarTextures("rock.png", "rock_low.png", "rock_mid.png");
    table.AddVarTextures("sky.png", "NPT", "sky_mid.png");
    // The session is shared with other tests, so its value is restored at the end. The checks in
    // between are EXPECTs, which do not leave the test early and skip that step.
    const int32_t saved = AppSession::current().deviceCapability;
    AppSession::current().deviceCapability = VariableRes::Low;
    // Names are looked up without regard to case. Low takes the second name given and Middle the
    // third.
    EXPECT_STREQ(table.GetTextureByDeviceCapability("ROCK.PNG"), "rock_low.png");
    // "NPT" comes back as it was entered; a caller has to tell it from a file name, whereas an
    // unlisted texture gives null.
    EXPECT_STREQ(table.GetTextureByDeviceCapability("sky.png"), "NPT");
    EXPECT_EQ(table.GetTextureByDeviceCapability("tree.png"), nullptr);
    AppSession::current().deviceCapability = VariableRes::Middle;
    EXPECT_STREQ(table.GetTextureByDeviceCapability("rock.png"), "rock_mid.png");
    AppSession::current().deviceCapability = VariableRes::High;
    // High has no replacement, so even a listed texture gives null.
    EXPECT_EQ(table.GetTextureByDeviceCapability("rock.png"), nullptr);
    AppSession::current().deviceCapability = saved;
}

TEST(FormatText, FillsOnlyWhatItKnowsAndNeverReadsPastItsArguments) {
    EXPECT_EQ(formatText("%s got %d coins", {"Vuvodud", 12}), "Vuvodud got 12 coins");
    // An argument is written by its own type, so "ten" fills %d. The pair %% stays as it is,
    // unknown codes such as %x and %n are copied, and the last %s stays because no argument is
    // left.
    EXPECT_EQ(formatText("%d%% and %x, %n %s", {"ten"}), "ten%% and %x, %n %s");
    EXPECT_EQ(formatText("%s at %f", {7, 0.5}), "7 at 0.500000");
    // The 32-bit pattern of -1 read as unsigned is 4294967295.
    EXPECT_EQ(formatText("%u", {-1}), "4294967295");
    EXPECT_EQ(formatText("trailing %", {1}), "trailing %");
}

TEST(XmlLoading, ReadsFilesWhateverTheirLineEnds) {
    const support::TempDataFolder folder;
    folder.write("unix.xml", "<a>\n<b x=\"1\"/>\n</a>\n");
    folder.write("dos.xml", "<a>\r\n<b x=\"1\"/>\r\n</a>\r\n");
    folder.write("mac.xml", "<a>\r<b x=\"1\"/>\r</a>\r");
    for (const char* name : {"unix.xml", "dos.xml", "mac.xml"}) {
        TiXmlDocument document;
        ASSERT_TRUE(GameCommon::LoadFromFile(document, name)) << name;
        EXPECT_STREQ(document.RootElement()->FirstChildElement("b")->Attribute("x"), "1") << name;
        // Each line end must count once. Row 3 in the second file would mean that "\r\n" counted
        // twice, and row 1 in the third that a lone "\r" was not counted.
        EXPECT_EQ(document.RootElement()->FirstChildElement("b")->Row(), 2) << name;
    }
}

TEST(XmlLoading, FallsBackToTheScriptPackAndLeavesAnEmptyFileAlone) {
    const support::TempDataFolder folder;
    const auto text = std::as_bytes(std::span(std::string_view("<quest id=\"7\"/>")));
    const pack::Member members[] = {pack::compress("quests/q.xml", text)};
    // The quest is stored only inside the pack and not as a file of its own, so loading it by name
    // must go through script.pack.
    folder.write("script.pack", pack::writePack(members));
    folder.write("empty.xml", "");

    TiXmlDocument document;
    ASSERT_TRUE(GameCommon::LoadFromFile(document, "quests/q.xml"));
    EXPECT_STREQ(document.RootElement()->Attribute("id"), "7");
    // An empty file counts as loaded but does not touch the document, which still holds the quest
    // read before it.
    EXPECT_TRUE(GameCommon::LoadFromFile(document, "empty.xml"));
    EXPECT_STREQ(document.RootElement()->Attribute("id"), "7");

    const gametest::LogLines log;
    EXPECT_FALSE(GameCommon::LoadFromFile(document, "quests/none.xml"));
    // A file found nowhere leaves the document with an error set as well as returning false, so
    // callers may test either.
    EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    EXPECT_TRUE(log.contains("quests/none.xml"));
    EXPECT_FALSE(GameCommon::LoadFromBuffer(document, "<open>"));
}

TEST(XmlLoading, RefusesElementsNestedPastTheLimitWithOneLineNamingTheFile) {
    const auto nested = [](int depth, std::string_view inside) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<e>";
        text += inside;
        for (int i = 0; i < depth; ++i) text += "</e>";
        return text;
    };
    const support::TempDataFolder folder;
    // Comments, character data, quoted values and empty elements open no level.
    folder.write("deepest.xml", nested(256, "<!-- <e><e> --><![CDATA[<e>]]><f x=\"<e>\" y='>'/><g/>"));
    folder.write("deeper.xml", nested(257, ""));
    folder.write("far.xml", nested(100000, ""));
    TiXmlDocument document;
    EXPECT_TRUE(GameCommon::LoadFromFile(document, "deepest.xml"));
    for (const char* name : {"deeper.xml", "far.xml"}) {
        const gametest::LogLines log;
        EXPECT_FALSE(GameCommon::LoadFromFile(document, name)) << name;
        // Exactly one line is expected, so a refusal must not be followed by a second message from
        // the parser.
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_TRUE(log.contains(name)) << name;
    }
    EXPECT_FALSE(GameCommon::LoadFromBuffer(document, nested(300, "")));
}

namespace {

/// Runs a job on a thread of a phone's size, whose stack a recursion 5,000 elements deep overflows.
template <class Job>
void onSmallStack(Job job) {
    // 1 << 20 bytes is one mebibyte.
    constexpr std::size_t kPhoneStack = 1 << 20;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kPhoneStack), 0);
    pthread_t thread;
    // pthread_create takes a plain function, so the lambda captures nothing and gets the job
    // through its void pointer.
    const auto run = [](void* argument) -> void* {
        (*static_cast<Job*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
    // The job is a parameter of this function and the thread holds a pointer to it, so the thread
    // must end before this function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

/// How deep the parsed document's elements nest, walked without recursion.
int elementDepth(const TiXmlNode& document) {
    int deepest = 0;
    // Nodes wait here with their own depth. The document stands at 0, so the root element counts
    // as 1, and <a><b/></a> gives 2.
    std::vector<std::pair<const TiXmlNode*, int>> open = {{&document, 0}};
    while (!open.empty()) {
        // The entry is copied, not referenced, because pop_back destroys it before the loop uses
        // node and depth.
        const auto [node, depth] = open.back();
        open.pop_back();
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            // Text, comments and declarations are children too, but add no level.
            if (!child->ToElement()) continue;
            deepest = std::max(deepest, depth + 1);
            open.emplace_back(child, depth + 1);
        }
    }
    return deepest;
}

}  // namespace

TEST(XmlLoading, RefusesElementsThatAnInstructionOrADeclarationClosedAtItsFirstBracketWouldHideOnAPhonesStack) {
    const support::TempDataFolder folder;
    // The elements are never closed, so a parser that sees them goes one level deeper with each of
    // the 100,000 tags.
    const std::string deep = [] {
        std::string elements;
        for (int i = 0; i < 100000; ++i) elements += "<a>";
        return elements;
    }();
    // The parser ends an instruction and a declaration at their first '>', whatever follows.
    const std::pair<const char*, std::string> files[] = {
        {"instruction.xml", "<root><?x >" + deep + "?></root>"},
        {"declaration.xml", "<?xml version=\"1.0\" >" + deep + "?>"},
        {"quoted.xml", "<?xml encoding='x>' <!-- ?>" + deep + "-->"},
        {"unknown.xml", "<root><!DOCTYPE >" + deep + "]></root>"},
    };
    for (const auto& [name, text] : files) folder.write(name, text);
    onSmallStack([&] {
        for (const auto& [name, text] : files) {
            TiXmlDocument document;
            const gametest::LogLines log;
            EXPECT_FALSE(GameCommon::LoadFromFile(document, name)) << name;
            // These texts are malformed too, so a false result alone would not show why they
            // failed. The words "nest deeper" prove that the depth check refused them.
            EXPECT_TRUE(log.contains(name) && log.contains("nest deeper")) << name;
            EXPECT_FALSE(GameCommon::LoadFromBuffer(document, text)) << name;
        }
    });
}

TEST(XmlLoading, CountsTheDepthThatTheParserReachesInTextsMadeOfMarkupFragments) {
    // Fragments whose order decides where the parser sees markup: instructions, declarations in either encoding,
    // comments, character data, quotes, entities, byte-order marks and the lead bytes of multibyte characters.
    // clang-format off
    const char* const fragments[] = {
        "<a>", "<b x='1'>", "</a>", "</b>", "<a/>", "<?x", "<?xml", "<?XmL", " version=\"1\"", " encoding='UTF-8'",
        " encoding=\"latin1\"", " encoding=x", " standalone='", "?>", ">", "<!--", "-->", "<![CDATA[", "]]>", "<!",
        "\"", "'", "=", " ", "\n", "t", "&amp;", "&#x3c;", "&#60;", "&", "&#", "&#x", ";", "x1;", "#1;", "&q",
        "\xef\xbb\xbf", "\xf0", "\xe2", "\xc3", "<", "/>", "<_c", "</a ", "<a\xf0>", "\xef\xbf\xbe"};
    // clang-format on
    std::mt19937 random(44);
    // Records the deepest nesting that the parser produced, for the check after the loops.
    int deepSeen = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        std::string text;
        // The generator has a fixed seed, and its raw output is used with a remainder. The
        // standard fixes that sequence, so every platform tests the same texts, of 1 to 40
        // fragments.
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) text += fragments[random() % std::size(fragments)];
        for (const TiXmlEncoding encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY}) {
            TiXmlDocument document;
            std::string padded = text;
            // A lead byte such as \xf0 announces four bytes. If it is the last character, a step
            // of that length lands on the last of these four zeros instead of beyond the string.
            padded.append(4, '\0');
            document.Parse(padded.c_str(), nullptr, encoding);
            const int parsed = elementDepth(document);
            deepSeen = std::max(deepSeen, parsed);
            // No fragment holds more than one '<', so 40 of them stay far below the 1000 passed
            // here. The assertion stops at the first mismatch and prints the text that caused it.
            ASSERT_EQ(GameCommon::ParsedElementDepth(padded, encoding, 1000, true), parsed)
                << "encoding " << encoding << " text " << ::testing::PrintToString(text);
        }
    }
    // Without this check the comparison could pass on texts that hardly nest at all.
    EXPECT_GE(deepSeen, 5);
}

TEST(XmlLoading, TakesTheEncodingOfEveryFormOfDeclarationAsTheParserDoes) {
    // Two bodies that the parser reads one way in UTF-8 and another in a one-byte encoding: a lead byte takes the
    // '<' of each element after it, or the start of a comment that would hide the elements after it.
    const std::string leadsHideElements = [] {
        std::string body = "<r>";
        for (int i = 0; i < 6; ++i) body += "\xc3<a>";
        return body;
    }();
    // Here it is the other way round: in UTF-8, \xf0 takes "<!-" with it, so no comment starts and
    // the depth is 7. Read byte by byte, the comment hides the elements and the depth is 1. With
    // both bodies, a wrongly chosen encoding shows whichever way it errs.
    const std::string leadHidesComment = [] {
        std::string body = "<r>\xf0<!--";
        for (int i = 0; i < 6; ++i) body += "<a>";
        return body + "-->";
    }();
    // clang-format off
    const char* const declarations[] = {
        "<?xml version=\"1.0\" encoding=\"UTF&-8\"?>",     // an '&' that starts no entity is dropped
        "<?xml encoding='U&T&F&-&8&'?>",
        "<?xml encoding=\"UTF&#45;8\"?>",                  // numeric entities are decoded in quotes
        "<?xml encoding=\"&#x55;TF-8\"?>",
        "<?xml encoding=UTF&#45;8?>",                      // but not in a value without quotes
        "<?xml encoding=UTF-8?>",
        "<?xml encoding=\"&#0;latin1\"?>",                 // a decoded zero ends the name
        "<?xml encoding='&#;'?>",
        "<?xml encoding='latin1' encoding='utf8'?>",      // the last one counts
        "<?XmL ENCODING=\"uTf-8\"?>",
        "<?xml encoding=\"UTF-8\"",                        // cut short
        "<?xml encoding=\"UTF&q-8\"?>",
        "<?xml encoding=\"UTF&amp;-8\"?>",
        "<?xml standalone='&' version=\"&#49;\" encoding='latin&-1'?>",
    };
    // clang-format on
    for (const char* const declaration : declarations) {
        // The second prefix is the UTF-8 byte-order mark, which by itself makes the parser take
        // the text as UTF-8. Without it the declaration decides.
        for (const std::string& prefix : {std::string(), std::string("\xef\xbb\xbf")}) {
            for (const std::string* body : {&leadsHideElements, &leadHidesComment}) {
                std::string text = prefix + declaration + *body;
                text.append(4, '\0');
                TiXmlDocument document;
                // The encoding is left unknown so that the parser has to find it in the text.
                document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
                EXPECT_EQ(GameCommon::ParsedElementDepth(text, TIXML_ENCODING_UNKNOWN, 1000, true),
                          elementDepth(document))
                    << ::testing::PrintToString(prefix + declaration + *body);
            }
        }
    }
    // The form that overflowed a phone's stack: the parser read the encoding as UTF-8 and went on past the mark.
    const support::TempDataFolder folder;
    // The mark comes after the declaration here, so it cannot settle the encoding at the start of
    // the text.
    std::string deep = "<?xml version=\"1.0\" encoding=\"UTF&-8\"?>\xef\xbb\xbf";
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    folder.write("marked.xml", deep);
    // If the depth check misread this encoding, the parser would recurse through the elements on
    // the small stack and crash the test.
    onSmallStack([&] {
        TiXmlDocument document;
        const gametest::LogLines log;
        EXPECT_FALSE(GameCommon::LoadFromFile(document, "marked.xml"));
        EXPECT_TRUE(log.contains("marked.xml") && log.contains("nest deeper"));
    });
}

TEST(GameConsole, PrintsAsFormattedAndShowsEachMessageToItsListenerUntilItIsReplaced) {
    std::vector<std::string> seen;
    // The listener refers to seen, so it must be taken out before seen goes out of scope. The
    // listener it replaces is kept so that it can be put back.
    GamePrintListener previous = setGamePrintListener([&](std::string_view text) { seen.emplace_back(text); });
    testing::internal::CaptureStdout();
    gamePrint("Not Find Item : ID = %d\n", -1);
    // The '%' inside an argument must come out unchanged: the listener gets the finished text,
    // which is not formatted a second time.
    gamePrint("%s %.1f\n", "50%", 0.5);
    // Putting the old listener back returns the one installed above. The next message therefore
    // still reaches standard output but not seen.
    const GamePrintListener mine = setGamePrintListener(std::move(previous));
    gamePrint("unseen\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not Find Item : ID = -1\n50% 0.5\nunseen\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"Not Find Item : ID = -1\n", "50% 0.5\n"}));
    EXPECT_TRUE(mine);
}
