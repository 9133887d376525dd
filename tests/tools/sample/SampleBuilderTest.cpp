/*
 * Runs the sample builder's steps on small source trees written to temporary folders, then
 * inspects the output tree or the text on stderr. Each test writes its sources first, joins the
 * two folders in a Context and starts steps by name through runStep. Successful builds are checked
 * by file contents, archive listings and existence, and failing ones by a false result together
 * with the message that names the faulty file or line.
 */
#include "support/Shell.h"
#include "support/TempFolder.h"
#include "tools/sample/Step.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Looks the step up by name and passes on its result. An unknown name also records a test failure,
// so a misspelt step cannot satisfy a caller that expects false.
bool runStep(const sample::Context& context, std::string_view name) {
    for (const sample::Step& step : sample::steps()) {
        if (step.name == name) return step.run(context);
    }
    ADD_FAILURE() << "no step " << name;
    return false;
}

}  // namespace

TEST(SampleBuilder, TurnsTheTextIntoTheFilesThatTheGameOpens) {
    const support::TempFolder source;
    const support::TempFolder output;
    source.write("tables/ITEM_TEXT_FR.tsv", "id\titem:i32\tname:text\n2\t21001\tPotion\n");
    source.write("shaders/Plain.vert", "void main() {}\n");
    source.write("shaders/Plain.frag", "void main() {}\n");
    source.write("effects/Plain.effects", "effect \"Plain\"\n    shaders Plain.vert Plain.frag\n");
    source.write("sounds/one.score", "sound ping.wav\nvoice sine\n  A4:0.1\n");
    const sample::Context context{source.path(), output.path()};
    // The steps run one after another into the same output folder, and a failed one does not stop
    // the rest, so each reports under its own name.
    for (const std::string_view step : {"tables", "shaders", "effects", "sounds"})
        EXPECT_TRUE(runStep(context, step)) << step;

    // Three rows, the first two padded; another program reads the archives.
    const std::string table = output.read("data/odsbinary/ITEM_TEXT_FR.she");
    // The explicit length of 8 keeps the zero bytes; without it the string would end after the
    // first byte.
    EXPECT_EQ(table.substr(0, 8), std::string("\x01\0\x03\0\x01\0\x03\0", 8));
    // The only row has id 2, so rows 0 and 1 are filler, and their "npt" texts stand directly
    // before "Potion".
    EXPECT_NE(table.find("nptnptPotion"), std::string::npos);
    // The listing gives one name per line, so the exact match also fixes the order and rules out
    // extra entries.
    EXPECT_EQ(support::shell(output.path(), "unzip -Z1 shaders.pak").output,
              "shaders/Plain.frag\nshaders/Plain.vert\n");
    EXPECT_TRUE(std::filesystem::exists(output / "Plain.zozi"));
    EXPECT_EQ(support::shell(output.path(), "unzip -Z1 data.pack").output, "ping.wav\n");
    // The pipeline's status is that of grep, which sees only the first four bytes, where a WAV
    // file carries RIFF.
    EXPECT_TRUE(support::shell(output.path(), "unzip -p data.pack ping.wav | head -c 4 | grep -q RIFF"));
}

TEST(SampleBuilder, FailsAStepWithTheLineOfTheMistake) {
    const support::TempFolder source;
    const support::TempFolder output;
    // 300 does not fit a u8, whose largest value is 255.
    source.write("tables/BAD.csv", "id, a:u8\n0, 300\n");
    const sample::Context context{source.path(), output.path()};
    // The capture has to begin before the step runs and be collected afterwards, or the message is
    // missed.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runStep(context, "tables"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("BAD.csv"), std::string::npos) << errors;
    // A failed table must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(output / "data/odsbinary/BAD.she"));
}

TEST(SampleBuilder, ALevelBecomesItsSceneAndItsPropertyScenesAndScriptsGoWhereTheGameReadsThem) {
    const support::TempFolder source;
    const support::TempFolder output;
    // One level file yields two scenes: the "props" line opens yard_boxes, which is written beside
    // yard as a scene of its own.
    source.write("levels/yard.level",
                 "level yard\n"
                 "ground -100 -100 100 100 0 90 90 90  # the floor\n"
                 "at 0 0 0 type=character name=start\n"
                 "props yard_boxes\n"
                 "at 10 0 0 type=treasurebox name=b1 resource=treasurebox\n");
    source.write("scripts/startup/resourcedic.lua", "-- names\n");
    source.write("scripts/levelscript/yard.lua", "-- the yard\n");
    // The scripts that name the rows' ids come from their tables; a gap names nothing.
    source.write("texts/TEXT_VALUE.csv",
                 "id, voice:text, key:text, text:text\n0, , title, Yard\n2, , \"say \"\"hi\"\"\", Hi\n");
    source.write("tables/CHAR.csv", "id, name:text\n0, hero\n10, imp\n");
    source.write("tables/SKILL.csv", "id, name:text\n2, attack\n");
    const sample::Context context{source.path(), output.path()};
    EXPECT_TRUE(runStep(context, "levels"));
    EXPECT_TRUE(runStep(context, "scripts"));
    EXPECT_TRUE(std::filesystem::exists(output / "data/3d/level/yard.zozi"));
    EXPECT_TRUE(std::filesystem::exists(output / "data/3d/level/yard_boxes.zozi"));
    EXPECT_EQ(output.read("data/script/resourcedic.lua"), "-- names\n");
    // The single resourcedic.lua is written out twice, under its own name and with the suffix
    // _low.
    EXPECT_EQ(output.read("data/script/resourcedic_low.lua"), "-- names\n");
    EXPECT_EQ(output.read("data/script/levelscript/yard.lua"), "-- the yard\n");
    // Doubled quotes in the CSV stand for one, so the key is say "hi", and each quote is then
    // escaped again for Lua. EndsWith leaves whatever precedes the table unchecked.
    EXPECT_THAT(output.read("data/script/TEXT_VALUE.lua"),
                testing::EndsWith("TextId = {\n    [\"title\"] = 0,\n    [\"say \\\"hi\\\"\"] = 2,\n}\n"));
    // The ids are kept as written: 0 and 10 give two entries, with none for the numbers between.
    EXPECT_THAT(output.read("data/script/battlescript/char_info.lua"),
                testing::EndsWith("CharId = {\n    [\"hero\"] = 0,\n    [\"imp\"] = 10,\n}\n"));
    EXPECT_THAT(output.read("data/script/battlescript/skill_info.lua"),
                testing::EndsWith("SkillId = {\n    [\"attack\"] = 2,\n}\n"));
}

TEST(SampleBuilder, ALevelsMistakesAreReportedWithTheirLines) {
    // Faults within a line are expected with file and line, such as 2 for 'ten'; a room left open
    // or an absent level line is matched by its message alone.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"level yard\nground 0 0 ten 10 0 1 1 1\n", "yard.level:2: 'ten' is no number"},
        {"level yard\nwall 0 0\n", "yard.level:2: cannot read 'wall'"},
        {"level yard\nat 0 0 0 type=npc name\n", "yard.level:2: 'name' is no key=value"},
        {"level yard\nroom hall\nground 0 0 1 1 0 1 1 1\n", "the room hall has no 'end'"},
        {"ground 0 0 1 1 0 1 1 1\n", "no 'level' line"},
    };
    for (const auto& [text, expected] : cases) {
        // Fresh folders for each case keep one case's files from affecting the next.
        const support::TempFolder source;
        const support::TempFolder output;
        source.write("levels/yard.level", text);
        const sample::Context context{source.path(), output.path()};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(runStep(context, "levels")) << text;
        const std::string errors = testing::internal::GetCapturedStderr();
        // Searches for the message as a part of stderr, since other text may surround it.
        EXPECT_NE(errors.find(expected), std::string::npos) << errors;
    }
}
