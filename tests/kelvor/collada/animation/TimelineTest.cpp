/*
 * Steps CTimelineController with made-up host times and checks the position it returns. The first
 * update after a start or jump only sets the host time to measure from; later ones move the
 * position by the host time passed, multiplied by the scale. An overrun of the range wraps or
 * stops and calls back, which the fixture counts in ends.
 */
#include "AnimationFixture.h"
#include "kelvor/collada/animation/CTimelineController.h"

namespace {

struct Timeline : testing::Test {
    CTimelineController clock;
    int ends = 0;

    void SetUp() override {
        clock.setEndCallback([](scene::ITimelineController*, void* self) { ++static_cast<Timeline*>(self)->ends; },
                             this);
    }
};

TEST_F(Timeline, TheFirstUpdateAfterAJumpOnlyTakesTheHostTime) {
    clock.setRange(0, 5000, false);
    for (const auto& [jump, expected] : {std::pair{1000, 1000}, {251, 250}, {1004, 1003}}) {
        clock.jumpTo(jump);
        // The position is cut to whole milliseconds and can read one short, as 250 for 251.
        EXPECT_EQ(clock.update(777777), expected) << jump;
    }
    EXPECT_NEAR(clock.update(777777 + 500), 1504, 1);
}

TEST_F(Timeline, ScaleSetsTheSpeedAndDirection) {
    clock.setRange(0, 1000, true);
    clock.update(10000);
    clock.setScale(0);
    EXPECT_EQ(clock.update(10400), 0);
    clock.setScale(2);
    // Host time kept passing while the scale was 0, so only 200 ms count here: 200 * 2 = 400.
    EXPECT_EQ(clock.update(10600), 400);
    clock.setScale(-1);
    // 400 - 400 lands exactly on the start, which is not yet an overrun; the next 250 ms back give
    // 1000 - 250 = 750.
    EXPECT_EQ(clock.update(11000), 0);
    // Backwards past the start, looping, re-enters at the end.
    EXPECT_EQ(clock.update(11250), 750);
    EXPECT_EQ(ends, 1);
}

TEST_F(Timeline, LoopsWrapOnceAndReportEveryWrap) {
    clock.setRange(1000, 2000, true);
    clock.update(0);
    EXPECT_EQ(clock.update(1000), 2000);  // exactly on the end: no overrun
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(clock.update(1001), 1001, 1);  // one past it, truncated to whole milliseconds
    EXPECT_EQ(ends, 1);
    // 1001 + 3500 = 4501 goes back by three lengths of 1000 to about 1501, which reads as 1500
    // after the cut.
    EXPECT_EQ(clock.update(4501), 1500);  // several lengths at once: one wrap, one call
    EXPECT_EQ(ends, 2);
}

TEST_F(Timeline, ARangeOfNoLengthResetsOnEveryOverrun) {
    clock.setRange(300, 300, true);
    clock.update(0);
    // With start and end equal, any forward step is an overrun, and each one calls back.
    EXPECT_EQ(clock.update(50), 300);
    EXPECT_EQ(clock.update(90), 300);
    EXPECT_EQ(ends, 2);
}

TEST_F(Timeline, WithoutLoopItStopsAtTheEndAndReportsOnce) {
    clock.setRange(0, 1000, true);
    clock.setLoop(false);
    clock.update(0);
    EXPECT_EQ(clock.update(1500), 1000);
    EXPECT_EQ(clock.update(3000), 1000);
    EXPECT_EQ(ends, 1);
    // Resting at the end stays silent; the jump back makes a new run, so its overrun reports
    // again.
    clock.jumpTo(0);
    clock.update(3000);
    EXPECT_EQ(clock.update(5000), 1000);
    EXPECT_EQ(ends, 2);
}

TEST_F(Timeline, ClipsGiveTheRangeAndAreFoundIgnoringCase) {
    RecordArena arena;
    SLibraryAnimationClips clips;
    const auto records = arena.makeArray(clips, 2);
    arena.setString(records[0].id, "idle");
    records[0].start = 0;
    records[0].end = 1000;
    arena.setString(records[1].id, "run");
    records[1].start = 2000;
    records[1].end = 2600;
    EXPECT_EQ(clock.getClipIndex("idle"), -1);
    clock.setClipLibrary(&clips);
    EXPECT_EQ(clock.setClip("RUN"), 1);
    EXPECT_EQ(clock.getCurrentTime(), 2000);
    EXPECT_EQ(clock.getCurrentClipLength(), 600);
    // An unknown name returns -1 and leaves the current clip in place.
    EXPECT_EQ(clock.setClip("walk"), -1);
    EXPECT_EQ(clock.getCurrentClipIndex(), 1);
    // With clips, a range only jumps.
    clock.update(50);
    clock.update(250);
    clock.setRange(5000, 9000, true);
    // The 200 ms played are dropped and the clock returns to the clip's start at 2000; the clip's
    // end, not 9000, still holds.
    EXPECT_EQ(clock.getCurrentTime(), 2000);
    EXPECT_EQ(clock.getRangeEnd(), 2600);
    SLibraryAnimationClips empty;
    clock.setClipLibrary(&empty);
    EXPECT_EQ(clock.getClipIndex("run"), -1);
}

}  // namespace
