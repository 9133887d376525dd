#include "AnimationFixture.h"

#include <algorithm>
#include <limits>
#include <random>

namespace {

struct Search {
    int key;
    bool between;
    float factor;
};

Search find(BuiltAnimation& built, int time, const int* hint = nullptr) {
    Search s{-1, false, -1.0f};
    const SAnimationAccessor acc = built.accessor();
    s.between =
        hint ? acc.findKeyFrameNo(0, time, s.key, s.factor, *hint) : acc.findKeyFrameNo(0, time, s.key, s.factor);
    return s;
}

TEST(KeySearch, FindsTheKeyAtOrBeforeTheTimeAndHowFarToTheNext) {
    RecordArena arena;
    auto built = build(arena, {.times = {0, 100, 200, 200, 400}, .floats = {0, 1, 2, 3, 4}});
    struct Case {
        int time;
        Search expected;
    };
    const Case cases[] = {
        {-50, {0, true, 0.0f}},  // before the first key: key 0, clamped
        {0, {0, false, -1}},     // exactly on a key
        {50, {0, true, 0.5f}},   //
        {100, {1, false, -1}},   //
        {150, {1, true, 0.5f}},  //
        {200, {3, false, -1}},   // the later of two keys with one time
        {300, {3, true, 0.5f}},  //
        {400, {4, false, -1}},   // the last key
        {900, {4, false, -1}},   // after it
    };
    for (const auto& [time, expected] : cases) {
        const Search s = find(built, time);
        EXPECT_EQ(s.key, expected.key) << time;
        EXPECT_EQ(s.between, expected.between) << time;
        if (expected.between) {
            EXPECT_FLOAT_EQ(s.factor, expected.factor) << time;
        }
    }
}

TEST(KeySearch, KeysAtTheEndsOfTheirRangeGiveTheFactorBetweenThem) {
    // Mutated key times: the distance between two keys, and from a key to the time, do not fit 32 bits.
    RecordArena arena;
    constexpr int Lowest = std::numeric_limits<int>::min();
    constexpr int Highest = std::numeric_limits<int>::max();
    auto built = build(arena, {.times = {Lowest, Highest}, .floats = {0, 1}});
    const Search middle = find(built, 0);
    EXPECT_EQ(middle.key, 0);
    EXPECT_TRUE(middle.between);
    EXPECT_FLOAT_EQ(middle.factor, 0.5f);
    const Search early = find(built, Lowest / 2);
    EXPECT_EQ(early.key, 0);
    EXPECT_FLOAT_EQ(early.factor, 0.25f);
}

TEST(KeySearch, GivesAFactorOfOneBetweenKeysOfOneTime) {
    RecordArena arena;
    auto built = build(arena, {.times = {100, 100, 200}, .floats = {0, 1, 2}});
    const Search s = find(built, 50);
    EXPECT_EQ(s.key, 0);
    EXPECT_TRUE(s.between);
    EXPECT_FLOAT_EQ(s.factor, 1.0f);
}

TEST(KeySearch, SingleKeysAndStepsNeverInterpolate) {
    RecordArena arena;
    auto single = build(arena, {.times = {500}, .floats = {1}});
    for (int time : {0, 500, 900}) {
        EXPECT_EQ(find(single, time).key, 0);
        EXPECT_FALSE(find(single, time).between);
    }
    auto steps = build(arena, {.times = {0, 100}, .interpolation = 0, .floats = {0, 1}});
    EXPECT_EQ(find(steps, 50).key, 0);
    EXPECT_FALSE(find(steps, 50).between);
}

TEST(KeySearch, WorksInFramesAtThirtyASecond) {
    RecordArena arena;
    for (auto type : {E_TIME_INTERNAL_TYPE::Frame8, E_TIME_INTERNAL_TYPE::Frame16}) {
        auto built = build(arena, {.timeType = type, .times = {0, 1, 2, 3, 4}, .floats = {0, 1, 2, 3, 4}});
        // In double precision frame 3 lies at 99.999996; in single precision at exactly 100.
        EXPECT_EQ(built.accessor().getKeyTime(0, 3), 99);
        EXPECT_EQ(built.accessor().getEnd(0), 133);
        EXPECT_FALSE(find(built, 100).between);
        EXPECT_EQ(find(built, 100).key, 3);
        const Search s = find(built, 99);
        EXPECT_EQ(s.key, 2);
        EXPECT_TRUE(s.between);
        EXPECT_FLOAT_EQ(s.factor, 33.0f / 34.0f);
    }
}

TEST(KeySearch, HintedSearchAgreesWithALinearScan) {
    RecordArena arena;
    std::mt19937 random(7);
    std::vector<std::int32_t> times{0};
    for (int i = 1; i < 200; ++i) times.push_back(times.back() + static_cast<int>(random() % 50) + 1);
    auto built = build(arena, {.times = times, .floats = std::vector<float>(times.size())});
    const auto scan = [&](int time) {
        int key = 0;
        for (std::size_t i = 1; i < times.size(); ++i) {
            if (times[i] <= time) key = static_cast<int>(i);
        }
        return key;
    };
    int hint = 0;
    for (int n = 0; n < 5000; ++n) {
        // Mostly small steps forward, sometimes a jump anywhere, and hints out of range.
        const int time = n % 50 == 0 ? static_cast<int>(random() % 11000) - 500 : (n * 7) % 10500;
        if (n % 97 == 0) hint = n % 2 ? -5 : 1000;
        const Search s = find(built, time, &hint);
        const int expected = scan(time);
        // A time exactly on a key may resolve to the key before it, at a factor of 1.
        if (s.key == expected - 1 && times[static_cast<std::size_t>(expected)] == time) {
            EXPECT_FLOAT_EQ(s.factor, 1.0f);
        } else {
            ASSERT_EQ(s.key, expected) << "time " << time << " hint " << hint;
        }
        hint = s.key;
    }
}

TEST(KeySearch, HintedSearchTakesItsStepsOnKeysInAnyOrder) {
    // A file's keys need not rise. The hinted search, step by step: the candidate from the hint and its next two, then
    // the test of the candidate with both bounds inclusive, else the binary search.
    const auto reference = [](const std::vector<std::int32_t>& k, int time, int hint) {
        const auto at = [&](int i) { return static_cast<float>(k[static_cast<std::size_t>(i)]); };
        const auto ft = static_cast<float>(time);
        const int last = static_cast<int>(k.size()) - 1;
        const auto binary = [&] {
            int lo = 1, hi = last;
            while (lo <= hi) {
                const int mid = (lo + hi) >> 1;
                if (at(mid) > ft) {
                    hi = mid - 1;
                } else {
                    lo = mid + 1;
                }
            }
            return hi;
        };
        const int h = std::clamp(hint, 0, last);
        int c;
        if (at(h) > ft && h > 0) {
            c = h - 1;
        } else if (h == last) {
            return h;
        } else if (at(h + 1) >= ft) {
            if (at(h) > ft) return binary();
            c = h;
        } else if (h + 1 == last) {
            return h + 1;
        } else if (at(h + 2) >= ft) {
            c = h + 1;
        } else if (h + 2 >= last) {
            return h + 2;
        } else {
            c = h + 2;
        }
        return at(c) <= ft && ft <= at(c + 1) ? c : binary();
    };
    std::mt19937 random(11);
    for (int n = 0; n < 20000; ++n) {
        RecordArena arena;
        std::vector<std::int32_t> times(1 + random() % 7);
        for (std::int32_t& t : times) t = static_cast<std::int32_t>(random() % 6) * 10;
        if (n % 2) std::sort(times.begin(), times.end());
        auto built = build(arena, {.times = times, .floats = std::vector<float>(times.size())});
        const int time = static_cast<int>(random() % 14) * 5 - 10;
        const int hint = static_cast<int>(random() % 12) - 2;
        ASSERT_EQ(find(built, time, &hint).key, reference(times, time, hint))
            << "time " << time << " hint " << hint << " of " << times.size() << " keys";
    }
}

TEST(KeySearch, TheCacheAnswersASecondSearchForTheSameTimeWithoutSearching) {
    RecordArena arena;
    auto first = build(arena, {.times = {0, 100, 200}, .floats = {0, 1, 2}});
    auto second = build(arena, {.times = {0, 10, 20}, .floats = {0, 1, 2}});
    SKeyFrameCache cache{.enabled = true};
    int key = -1;
    float factor = 0;
    EXPECT_TRUE((SAnimationAccessor{first.animation, first.data, &cache}.findKeyFrameNo(0, 150, key, factor)));
    EXPECT_EQ(key, 1);
    key = -1;
    EXPECT_TRUE((SAnimationAccessor{second.animation, second.data, &cache}.findKeyFrameNo(0, 150, key, factor)));
    EXPECT_EQ(key, 1);
    EXPECT_FLOAT_EQ(factor, 0.5f);
    // Another time searches again.
    EXPECT_FALSE((SAnimationAccessor{second.animation, second.data, &cache}.findKeyFrameNo(0, 150 + 1, key, factor)));
    EXPECT_EQ(key, 2);
}

// A file that lets its animations share the cache promises that they share their key times. One that breaks the
// promise with fewer keys must not be handed a key past its own: its values would be read beyond their source.
TEST(KeySearch, TheCacheNeverAnswersWithAKeyPastTheKeysSearched) {
    RecordArena arena;
    auto longer = build(arena, {.times = {0, 100, 200}, .floats = {0, 1, 2}});
    auto shorter = build(arena, {.times = {0, 10}, .floats = {0, 1}});
    auto single = build(arena, {.times = {0}, .floats = {0}});
    SKeyFrameCache cache{.enabled = true};
    int key = -1;
    float factor = 0;
    EXPECT_TRUE((SAnimationAccessor{longer.animation, longer.data, &cache}.findKeyFrameNo(0, 150, key, factor)));
    EXPECT_EQ(key, 1);
    // The cached key 1 lies between keys 1 and 2; the shorter animation has no key 2, and is searched on its own.
    EXPECT_FALSE((SAnimationAccessor{shorter.animation, shorter.data, &cache}.findKeyFrameNo(0, 150, key, factor)));
    EXPECT_EQ(key, 1);
    EXPECT_FALSE((SAnimationAccessor{single.animation, single.data, &cache}.findKeyFrameNo(0, 150, key)));
    EXPECT_EQ(key, 0);
    // The cache still holds the first search, and answers an animation that fits it.
    key = -1;
    EXPECT_TRUE((SAnimationAccessor{longer.animation, longer.data, &cache}.findKeyFrameNo(0, 150, key, factor)));
    EXPECT_EQ(key, 1);
    EXPECT_FLOAT_EQ(factor, 0.5f);
}

}  // namespace
