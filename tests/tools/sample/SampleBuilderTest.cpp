#include "support/Shell.h"
#include "support/TempFolder.h"
#include "tools/sample/Step.h"

#include <gtest/gtest.h>

namespace {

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
    for (const std::string_view step : {"tables", "shaders", "effects", "sounds"})
        EXPECT_TRUE(runStep(context, step)) << step;

    // Three rows, the first two padded; another program reads the archives.
    const std::string table = output.read("data/odsbinary/ITEM_TEXT_FR.she");
    EXPECT_EQ(table.substr(0, 8), std::string("\x01\0\x03\0\x01\0\x03\0", 8));
    EXPECT_NE(table.find("nptnptPotion"), std::string::npos);
    EXPECT_EQ(support::shell(output.path(), "unzip -Z1 shaders.pak").output,
              "shaders/Plain.frag\nshaders/Plain.vert\n");
    EXPECT_TRUE(std::filesystem::exists(output / "Plain.zozi"));
    EXPECT_EQ(support::shell(output.path(), "unzip -Z1 data.pack").output, "ping.wav\n");
    EXPECT_TRUE(support::shell(output.path(), "unzip -p data.pack ping.wav | head -c 4 | grep -q RIFF"));
}

TEST(SampleBuilder, FailsAStepWithTheLineOfTheMistake) {
    const support::TempFolder source;
    const support::TempFolder output;
    source.write("tables/BAD.csv", "id, a:u8\n0, 300\n");
    const sample::Context context{source.path(), output.path()};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(runStep(context, "tables"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("BAD.csv"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(output / "data/odsbinary/BAD.she"));
}
