#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <clocale>
#include <cmath>
#include <csignal>

#include "platform/Bytes.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/GlExtensions.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "support/AllocationCounter.h"
#include "support/GlContext.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(Numbers, FloatsTruncateAndSaturate) {
    const std::pair<float, int32_t> cases[] = {{-1.9f, -1},           {2147483648.f, INT32_MAX},  {-1e20f, INT32_MIN},
                                               {INFINITY, INT32_MAX}, {2147483520.f, 2147483520}, {NAN, 0}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(toInt(value), expected) << value;
    EXPECT_EQ(toInt<uint32_t>(-5.0), 0u);
    EXPECT_EQ(parseInt("99999999999"), INT32_MAX);
}

TEST(Numbers, IgnoreALocaleWithADecimalComma) {
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    EXPECT_EQ(format("%.1f%300s", 2.5, ""), "2.5" + std::string(300, ' '));
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    std::setlocale(LC_ALL, "C");
}

TEST(Bytes, AShortReadFailsTheReaderForGood) {
    ByteReader reader(asBytes("\x01\x02\x03"));
    EXPECT_EQ(reader.read<uint16_t>(), 0x0201);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.read<uint16_t>(), 0);
    reader.seek(0);
    EXPECT_EQ(reader.read<uint8_t>(), 0);
    EXPECT_FALSE(reader.ok());
}

TEST(Clock, MovesOnlyWhenSteppedWhileFrozen) {
    {
        const FrozenClock frozen(10s);
        Clock::step(33ms);
        EXPECT_EQ(Clock::milliseconds(), 10'033);
    }
    EXPECT_NEAR(Clock::seconds(), std::time(nullptr), 60);
}

TEST(Folders, OverridesAreMadeAbsolute) {
    const support::ScopedEnvironment data("SOLLERAND_DATA_DIR", "a/../b");
    const support::ScopedEnvironment saves("SOLLERAND_SAVE_DIR", "/saves//");
    EXPECT_EQ(dataFolder(), (std::filesystem::current_path() / "b/").string());
    EXPECT_EQ(saveFolder(), "/saves");
}

TEST(Files, AFailedReplacementKeepsTheOldFileAndSaysWhy) {
    const support::TempFolder folder;
    const auto slot = folder / "new/slot";
    ASSERT_TRUE(replaceFile(slot, asBytes("old")));

    std::string logged;
    const LogSink sink = setLogSink([&](LogPriority, std::string_view, std::string_view text) { logged = text; });
    rlimit usual{};
    getrlimit(RLIMIT_FSIZE, &usual);
    const rlimit fullDisk{4, usual.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &fullDisk);
    const bool replaced = replaceFile(slot, asBytes("new and longer"));
    setrlimit(RLIMIT_FSIZE, &usual);
    setLogSink(sink);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(folder.read("new/slot"), "old");
    EXPECT_NE(logged.find(slot), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "new/slot.tmp"));
    EXPECT_FALSE(readFile(folder.path()));
}

TEST(GlExtensions, AreFoundOnAContextWithNoDisplay) {
    const support::GlContext context(4, 4);
    EXPECT_NE(findGlFunction("glMapBufferOES"), nullptr);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(context.readPixels().at(1, 2), (support::Pixel{255, 0, 255}));
}

// Every "allocates nothing" test stands on this.
TEST(AllocationCounter, SeesAllocations) {
    const support::AllocationCounter allocations;
    const std::string text = format("%100s", "");
    EXPECT_EQ(allocations.count(), 1u);
}

}  // namespace
}  // namespace platform
