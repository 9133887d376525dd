/*
 * Moves CEventsManager over small key tracks and checks which names fire, in what order and with
 * what time value. A test builds its track with makeTrack, hands it to makeManager, then plays
 * time by passing a from and a to value to onUpdate. The callback appends to the shared list, and
 * take() returns and empties it, so an expectation sees just what fired since the last take().
 */
#include "AnimationFixture.h"
#include "kelvor/collada/animation/CEventsManager.h"

#include <map>

namespace {

using Key = std::pair<std::int32_t, std::vector<std::string>>;

struct Events : testing::Test {
    RecordArena arena;
    std::vector<std::pair<std::string, int>> fired;

    SEventsTrack* makeTrack(E_TIME_INTERNAL_TYPE type, const std::vector<Key>& keys) {
        auto* track = arena.make<SEventsTrack>();
        track->keyTimeType = static_cast<std::int32_t>(type);
        track->keyCount = static_cast<std::uint32_t>(keys.size());
        std::vector<std::int32_t> times;
        for (const auto& key : keys) times.push_back(key.first);
        if (type == E_TIME_INTERNAL_TYPE::Milliseconds) {
            arena.point(track->keyTimes, arena.copy(times));
        } else {
            // Any type other than Milliseconds lands here, so key times must fit 0 to 65535 to
            // survive the narrowing.
            arena.point(track->keyTimes, arena.copy(std::vector<std::uint16_t>(times.begin(), times.end())));
        }
        const auto lists = arena.makeArray(track->eventLists, keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto names = arena.makeArray(lists[i], keys[i].second.size());
            for (std::size_t n = 0; n < names.size(); ++n) arena.setString(names[n], keys[i].second[n]);
        }
        return track;
    }
    // The lambda captures nothing and gets the fixture back through the void pointer, so the
    // fixture must outlive updates of the manager.
    CEventsManager makeManager(const SEventsTrack* track) {
        return CEventsManager(
            track,
            [](const STriggeredEvent& event, void* self) {
                static_cast<Events*>(self)->fired.emplace_back(event.name, event.time);
            },
            this);
    }
    auto take() { return std::exchange(fired, {}); }
};

using Fired = std::vector<std::pair<std::string, int>>;

TEST_F(Events, EachKeyFiresOnceAcrossSuccessiveUpdates) {
    const auto* track = makeTrack(E_TIME_INTERNAL_TYPE::Milliseconds, {{0, {"a"}}, {500, {"b"}}, {1000, {"c"}}});
    CEventsManager events = makeManager(track);
    events.onUpdate(0, 400, 0, 1000);
    // The value is how far the update ends past the key: 400 - 0 = 400. The key at 0 fires though
    // the update starts on it, because it is also the range start.
    EXPECT_EQ(take(), (Fired{{"a", 400}}));
    events.onUpdate(400, 500, 0, 1000);
    EXPECT_EQ(take(), (Fired{{"b", 0}}));
    // Key b lies on this update's start and fired in the one before, so it must stay silent here.
    events.onUpdate(500, 900, 0, 1000);
    EXPECT_EQ(take(), Fired{});
    events.onUpdate(900, 900, 0, 1000);
    EXPECT_EQ(take(), Fired{});
}

TEST_F(Events, AWrapMeasuresOnTheUnwrappedClockAndIncludesTheStart) {
    const auto* track =
        makeTrack(E_TIME_INTERNAL_TYPE::Milliseconds, {{0, {"start"}}, {50, {"x", "y"}}, {950, {"late"}}});
    CEventsManager events = makeManager(track);
    events.onUpdate(800, 900, 0, 1000);
    take();
    events.onUpdate(900, 100, 0, 1000);
    // The end 100 counts as 1100 once the clock wraps: late gives 1100 - 950 = 150, start 1100 -
    // 1000 = 100, x and y 1100 - 1050 = 50. Names sharing a key fire in list order.
    EXPECT_EQ(take(), (Fired{{"late", 150}, {"start", 100}, {"x", 50}, {"y", 50}}));
}

TEST_F(Events, ManyLoopsFireEveryKeyOncePerLoop) {
    const auto* track = makeTrack(E_TIME_INTERNAL_TYPE::Milliseconds, {{0, {"s"}}, {330, {"m"}}, {990, {"e"}}});
    CEventsManager events = makeManager(track);
    // Long and short frames over ten loops of a 0 to 1000 clip.
    int clock = 0;
    std::map<std::string, int> counts;
    for (int frame = 0; frame < 400; ++frame) {
        const int step = frame % 7 == 0 ? 160 : 17;
        const int next = (clock + step) % 1000;
        events.onUpdate(clock, next, 0, 1000);
        clock = next;
        for (const auto& [name, time] : take()) {
            ++counts[name];
            EXPECT_GE(time, 0) << name;
        }
    }
    // Total playing time in milliseconds: 58 frames of 160 and 342 of 17 make 15094, so about 15
    // passes are expected.
    const int loops = (400 / 7 + 1) * 160 + (400 - 400 / 7 - 1) * 17;
    EXPECT_NEAR(counts["m"], loops / 1000, 1);
    // The clock ends at 94, before both 330 and 990, so neither key can be a pass ahead of the
    // other.
    EXPECT_EQ(counts["m"], counts["e"]);
    // The start key may be one ahead, since it also fires when playback begins on it.
    EXPECT_NEAR(counts["s"], counts["m"], 1);
}

TEST_F(Events, TheTwoArgumentFormTakesTheHalfOpenInterval) {
    const auto* track = makeTrack(E_TIME_INTERNAL_TYPE::Milliseconds, {{100, {"a"}}, {200, {"b"}}});
    CEventsManager events = makeManager(track);
    events.onUpdate(100, 200);
    // Without a range the from time is left out, even for the first update: a at 100 stays silent
    // and b at 200 fires.
    EXPECT_EQ(take(), (Fired{{"b", 0}}));
    // With no range there is nothing to wrap around, so a to time below the from time fires
    // nothing.
    events.onUpdate(300, 0);
    EXPECT_EQ(take(), Fired{});
}

TEST_F(Events, FrameKeysAreReachedInSinglePrecision) {
    const auto* track = makeTrack(E_TIME_INTERNAL_TYPE::Frame16, {{1, {"one"}}, {3, {"three"}}, {15, {"fifteen"}}});
    CEventsManager events = makeManager(track);
    // Frame 1 lies at 33.33 ms, so 33 falls short of it and 34 passes it by a fraction that is cut
    // to 0.
    events.onUpdate(0, 33);
    EXPECT_EQ(take(), Fired{});
    events.onUpdate(0, 34);
    EXPECT_EQ(take(), (Fired{{"one", 0}}));
    events.onUpdate(99, 100);
    EXPECT_EQ(take(), (Fired{{"three", 0}}));
    events.onUpdate(400, 499);
    EXPECT_EQ(take(), Fired{});
    events.onUpdate(499, 500);
    EXPECT_EQ(take(), (Fired{{"fifteen", 0}}));
    // The lookup gives whole milliseconds cut down to 499, while firing above needed the clock to
    // reach 500. A key's looked-up time can thus be 1 ms before the update that fires it.
    EXPECT_EQ(events.getEventTimeFromEventName("fifteen"), 499);
    EXPECT_EQ(events.getEventTimeFromEventName("one"), 33);
    EXPECT_EQ(events.getEventCount("fifteen", 0, 499), 1);
    EXPECT_EQ(events.getEventCount("fifteen", 0, 498), 0);
}

TEST_F(Events, CountsAndTimesOfNames) {
    const auto* track =
        makeTrack(E_TIME_INTERNAL_TYPE::Milliseconds, {{100, {"hit", "hit"}}, {200, {"step"}}, {300, {"hit"}}});
    const CEventsManager events(track, nullptr, nullptr);
    // Both bounds count, and a name listed twice in one key counts twice: two at 100 plus one at
    // 300.
    EXPECT_EQ(events.getEventCount("hit", 100, 300), 3);
    EXPECT_EQ(events.getEventCount("hit", 101, 300), 1);
    EXPECT_EQ(events.getEventCount("Hit", 0, 1000), 0);
    // Of several keys with the name, the last one gives the time.
    EXPECT_EQ(events.getEventTimeFromEventName("hit"), 300);
    EXPECT_EQ(events.getEventTimeFromEventName("jump"), -1);
    const auto* unknown = makeTrack(E_TIME_INTERNAL_TYPE(2), {{100, {"hit"}}});
    const CEventsManager none(unknown, nullptr, nullptr);
    // A time type the manager does not know yields 0 here, unlike the -1 for a name that is not
    // found.
    EXPECT_EQ(none.getEventTimeFromEventName("hit"), 0);
    EXPECT_EQ(none.getEventCount("hit", 0, 1000), 0);
}

TEST_F(Events, TooFewListsForTheKeysStayInsideTheLists) {
    auto* track = makeTrack(E_TIME_INTERNAL_TYPE::Milliseconds, {{100, {"a"}}, {200, {"b"}}});
    // The track still claims two keys but has one list, so the key at 200 has no names to read and
    // only a fires, at 300 - 100 = 200.
    track->eventLists.count = 1;
    CEventsManager events = makeManager(track);
    events.onUpdate(0, 300, 0, 1000);
    EXPECT_EQ(take(), (Fired{{"a", 200}}));
}

}  // namespace
