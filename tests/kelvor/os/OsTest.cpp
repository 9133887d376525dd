/*
 * Checks logging, the engine timer, the random generator and byte swapping. The timer tests run on
 * a frozen clock that moves only when stepped, so that elapsed times are exact. The printer and
 * logger tests compare captured standard output or recorded lines.
 */
#include "kelvor/os/CTimer.h"
#include "kelvor/os/Printer.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/os/byteswap.h"
#include "platform/Clock.h"
#include "support/RecordedLog.h"

#include <gmock/gmock.h>

namespace kelvor::os {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(Printer, DropsLinesWithoutALoggerButStillPrints) {
    testing::internal::CaptureStdout();
    Printer::log("lost", ELL_ERROR);
    Printer::logf(ELL_ERROR, "lost");
    // print works without a logger and ends the line itself.
    Printer::print("%d%%", 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "5%\n");
    EXPECT_EQ(Printer::getLogLevel(), ELL_NONE);
}

TEST(Printer, PassesEveryFormAtOrAboveTheLevel) {
    support::RecordedLog log;
    for (const ELOG_LEVEL level : {ELL_INFORMATION, ELL_WARNING}) {
        // With the level at warning, the information round must add nothing, so the five lines
        // below all come from the second round.
        Printer::setLogLevel(ELL_WARNING);
        Printer::log("100%s", level);
        Printer::log("text", "%hint", level);
        Printer::log(L"wide", level);
        Printer::Logger->log(L"wide", nullptr, level);
        Printer::logf(level, "%s %.1f", "number", 1.5);
    }
    // Plain log calls take "%" literally, and a null hint still leaves the separator, as in "wide:
    // ".
    EXPECT_THAT(log.lines(), ElementsAre("100%s", "text: %hint", "wide", "wide: ", "number 1.5"));
    EXPECT_EQ(log.warnings(), log.lines());
}

TEST(Logger, PrintsInFullWhatTheReceiverDeclines) {
    struct : IEventReceiver {
        bool onEvent(const SEvent& event) override {
            text = event.log.text;
            // Returning false declines the event, and the logger then prints the line itself.
            return false;
        }
        std::string text;
    } receiver;
    CLogger logger(&receiver);
    const std::string longText(5000, 'x');

    testing::internal::CaptureStdout();
    logger.log("50%d");
    logger.logf(ELL_ERROR, "%d %s", 7, longText.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "50%d\n7 " + longText + "\n");
    // The receiver gets at most 3997 characters of the 5002, while the output above has them all.
    EXPECT_EQ(receiver.text, ("7 " + longText).substr(0, 3997));
}

class EngineTimer : public testing::Test {
protected:
    EngineTimer() { timer.setTime(1000); }
    // Leaves the speed at 1 for the timers of later tests.
    ~EngineTimer() override { timer.setSpeed(1); }

    std::uint32_t timeAfter(std::chrono::milliseconds frame) {
        platform::Clock::step(frame);
        timer.tick();
        return timer.getTime();
    }

    // Real time wraps around 20 ms from the start.
    platform::FrozenClock clock{std::chrono::milliseconds(0x1'0000'0000 - 20)};
    // Declared after the clock, so that time is already frozen when the timer is constructed.
    CTimer timer;
};

TEST_F(EngineTimer, MovesOnlyAtTicks) {
    const std::uint32_t ticks = timer.getTickCount();
    platform::Clock::step(30ms);
    // Starting 20 ms before the wrap, 30 ms lead to 10. Engine time stays at 1000 until a tick,
    // which then adds the full 30 + 5 ms despite the wrap.
    EXPECT_EQ(timer.getRealTime(), 10u);
    EXPECT_EQ(timer.getTime(), 1000u);
    EXPECT_EQ(timeAfter(5ms), 1035u);
    EXPECT_EQ(timeAfter(10h), 36'001'035u);
    EXPECT_EQ(timer.getTickCount(), ticks + 2);
}

TEST_F(EngineTimer, ASpeedAppliesFromThenOn) {
    timeAfter(100ms);
    timer.setSpeed(2.5f);
    // The 100 ms before the change stay as they were: 1000 + 100 + 2.5 * 100 = 1350.
    EXPECT_EQ(timeAfter(100ms), 1350u);
    // A negative speed becomes 0, which holds the time still without counting as stopped.
    timer.setSpeed(-1);
    EXPECT_EQ(timeAfter(100ms), 1350u);
    EXPECT_EQ(timer.getSpeed(), 0);
    EXPECT_FALSE(timer.isStopped());
}

TEST_F(EngineTimer, StopsNestAndSkipTheTimeBetween) {
    timeAfter(100ms);
    timer.stop();
    timer.stop();
    timer.start();
    // Two stops against one start leave the timer stopped, so these 500 ms are lost for good.
    EXPECT_EQ(timeAfter(500ms), 1100u);
    timer.start();
    EXPECT_EQ(timeAfter(7ms), 1107u);

    // A start too many also reads as stopped, until a stop balances it.
    timer.start();
    EXPECT_TRUE(timer.isStopped());
    timer.stop();
    EXPECT_FALSE(timer.isStopped());
}

TEST(Randomizer, IsTheMultiplicativeGeneratorFromItsFixedSeed) {
    // Moves the generator off its seed, so that reset has something to undo.
    Randomizer::rand();
    Randomizer::reset();
    // 64 bits wide, because the product with 40692 does not fit in 32.
    std::int64_t expected = 0x0F0F0F0F;
    for (int i = 0; i < 10000; ++i) {
        expected = expected * 40692 % 2147483399;
        ASSERT_EQ(Randomizer::rand(), expected);
    }
}

TEST(Byteswap, ReversesEachComponentOfABox) {
    using Words = std::array<std::uint32_t, 6>;
    // Going through raw words keeps the comparison on bits, not on float values. 1 becomes 1 << 24
    // when its bytes are reversed.
    const auto box = std::bit_cast<core::aabbox3df>(Words{0x01020304, 1, 2, 3, 4, 5});
    EXPECT_THAT(std::bit_cast<Words>(byteswap(box)),
                ElementsAre(0x04030201, 1 << 24, 2 << 24, 3 << 24, 4 << 24, 5 << 24));
}

}  // namespace
}  // namespace kelvor::os
