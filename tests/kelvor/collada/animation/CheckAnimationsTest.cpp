/*
 * Feeds animation records built in memory to the checks that run before playback, and to the
 * fix-up of separately stored key data. A null result means that nothing was found; otherwise the
 * text says what is wrong. The tests on whole records change one detail at a time and ask again.
 * The tests on segments build the words as a file holds them, fix them up in place, read or
 * examine the keys, and then release them.
 */
#include "AnimationFixture.h"
#include "kelvor/collada/animation/CheckAnimations.h"
#include "kelvor/collada/records/SCollada.h"

#include <limits>
#include <string_view>

namespace {

using Type = SChannel::Type;

// Holds one record tree, with the root at its top. The arena comes first because the root's
// initializer allocates from it.
struct CheckAnimations : testing::Test {
    RecordArena arena;
    SCollada* root = arena.make<SCollada>();

    /// A root whose one animation is built from the given description.
    SAnimation& withAnimation(const AnimationSpec& spec) {
        // The count stays 1 and the element pointer moves to the new animation, so a test can call
        // this repeatedly and the latest description is the one checked.
        BuiltAnimation built = build(arena, spec);
        root->animations.count = 1;
        arena.point(root->animations.elements, built.animation);
        data = built.data;
        return *built.animation;
    }
    SAnimationData* data = nullptr;
};

// Two key times and three components need six floats, which is just what is given.
TEST_F(CheckAnimations, AcceptsWhatTheTracksCanPlay) {
    withAnimation({.times = {0, 100}, .components = 3, .floats = {1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(findAnimationFault(*root), nullptr);
}

TEST_F(CheckAnimations, RefusesWhatWouldLeadOutsideTheRecords) {
    struct Case {
        AnimationSpec spec;
        const char* what;
    };
    // Each entry has one flaw. A position, for instance, takes three floats per key: with one
    // component stored, reading the key would run two floats past the end.
    const Case cases[] = {
        {{.type = Type(92), .times = {0}, .floats = {0}}, "an unknown channel type"},
        {{.timeType = E_TIME_INTERNAL_TYPE(2), .times = {0}, .components = 3, .floats = {0, 0, 0}},
         "unknown key times"},
        {{.times = {0}, .components = 1, .floats = {0}}, "a position with one component a key"},
        {{.type = Type::Rotation, .times = {0}, .components = 3, .floats = {0, 0, 0}}, "a quaternion of three"},
        {{.type = Type::PositionX, .times = {0}, .floats = {0}, .defaultValue = {1}, .defaultCount = 1},
         "a default value shorter than the position"},
        {{.type = Type::LightColor, .times = {0}, .components = 3, .floats = {0, 0, 0}}, "a light colour of floats"},
    };
    for (const auto& [spec, what] : cases) {
        withAnimation(spec);
        EXPECT_NE(findAnimationFault(*root), nullptr) << what;
    }
}

TEST_F(CheckAnimations, RefusesClipTimesWhoseDifferencesWouldWrap) {
    withAnimation({.times = {0, 100}, .components = 3, .floats = {1, 2, 3, 4, 5, 6}});
    // Times up to 2^29 either way are accepted. The widest clip then spans 2^30, which fits 32
    // bits, while 21000 minus the smallest integer would wrap. The cases stand on the limit and
    // one step past it.
    constexpr std::int32_t Bound = 1 << 29;
    struct Case {
        std::int32_t start, end;
        bool refused;
    };
    const Case cases[] = {{-Bound, Bound, false},
                          {0, 21000, false},
                          {std::numeric_limits<std::int32_t>::min(), 21000, true},
                          {0, Bound + 1, true},
                          {-Bound - 1, 0, true}};
    for (const auto& [start, end, refused] : cases) {
        root->wholeClip.start = start;
        root->wholeClip.end = end;
        // Empties the clip library that the previous round filled, so the first check sees the
        // whole clip alone; resetting the whole clip afterwards leaves the second check to the
        // library.
        root->clips.count = 0;
        EXPECT_EQ(findAnimationFault(*root) != nullptr, refused) << start << " " << end;
        // The same times in the clip library.
        root->wholeClip = {};
        SAnimationClip& clip = arena.makeArray(root->clips, 1)[0];
        clip.start = start;
        clip.end = end;
        EXPECT_EQ(findAnimationFault(*root) != nullptr, refused) << start << " " << end;
    }
}

TEST_F(CheckAnimations, RefusesMorphTargetsAndEventKeysBeyondTheirLists) {
    auto& animation =
        withAnimation({.type = Type::MorphWeight, .times = {0}, .floats = {0}, .subTarget = 2, .target = "blend"});
    static_cast<void>(animation);
    const auto controllers = arena.makeArray(root->controllers, 1);
    controllers[0].kind = SController::Kind::Morph;
    arena.setString(controllers[0].id, "blend");
    auto* morph = arena.make<SMorph>();
    // Sub-target 2 is the third target, as they count from 0. With two targets it lies outside the
    // list, with three it is the last one.
    morph->targets.count = 2;
    arena.point(controllers[0].data, morph);
    EXPECT_NE(findAnimationFault(*root), nullptr);
    morph->targets.count = 3;
    EXPECT_EQ(findAnimationFault(*root), nullptr);

    auto* events = arena.make<SEventsTrack>();
    events->keyTimeType = 4;
    // Two keys need two event lists and there is one. The root had no fault just before, so the
    // fault found now comes from the events.
    events->keyCount = 2;
    events->eventLists.count = 1;
    arena.point(root->events, events);
    EXPECT_NE(findAnimationFault(*root), nullptr);
}

/// Segment data as a file stores it: offsets from each source's offset word.
std::vector<std::uint32_t> storedData(const std::vector<std::vector<std::uint32_t>>& sources) {
    // Layout: the number of sources, a pair of count and offset for each, then all values. Sources
    // of 2 and 6 words give 1 + 4 + 8 = 13 words.
    std::vector<std::uint32_t> words{static_cast<std::uint32_t>(sources.size())};
    std::size_t at = 1 + 2 * sources.size();
    for (const auto& source : sources) {
        // The pair's second word holds the offset, in bytes from that word. In the example the
        // values start at word 5 and the first offset is word 2, so it stores (5 - 2) * 4 = 12.
        const std::size_t offsetWord = words.size() + 1;
        words.push_back(static_cast<std::uint32_t>(source.size()));
        words.push_back(static_cast<std::uint32_t>((at - offsetWord) * 4));
        at += source.size();
    }
    for (const auto& source : sources) words.insert(words.end(), source.begin(), source.end());
    return words;
}

TEST_F(CheckAnimations, FixesUpSegmentDataOnlyWhenEveryKeyLiesInside) {
    withAnimation({.times = {0, 100}, .components = 3, .floats = {0, 0, 0, 0, 0, 0}});
    // The bits of 1.0f. The record's own floats are 0, so a 1.0 read below must come from the
    // segment.
    const std::uint32_t one = 0x3F800000;
    std::vector<std::uint32_t> words = storedData({{0, 100}, {one, one, one, one, one, one}});
    auto* stored = reinterpret_cast<SAnimationData*>(words.data());
    const auto size = static_cast<std::uint32_t>(words.size() * 4);

    // Three output floats cover the first key; the second key would be read past the end.
    std::vector<std::uint32_t> shorter = storedData({{0, 100}, {one, one, one}});
    EXPECT_NE(fixUpSegmentData(*root, *reinterpret_cast<SAnimationData*>(shorter.data()),
                               static_cast<std::uint32_t>(shorter.size() * 4)),
              nullptr);
    // The size given ends one word early, which cuts off the last output value.
    EXPECT_NE(fixUpSegmentData(*root, *stored, size - 4), nullptr);
    // Key times without a source for the values.
    std::vector<std::uint32_t> onlyOne = storedData({{0, 100}});
    EXPECT_NE(fixUpSegmentData(*root, *reinterpret_cast<SAnimationData*>(onlyOne.data()),
                               static_cast<std::uint32_t>(onlyOne.size() * 4)),
              nullptr);

    // The same words were refused above with the short size, so a refusal must leave the offsets
    // unchanged for this call to succeed.
    ASSERT_EQ(fixUpSegmentData(*root, *stored, size), nullptr);
    const SAnimationAccessor acc{&root->animations[0], stored, nullptr};
    EXPECT_EQ(acc.getKeyTime(0, 1), 100);
    // Index 5 is the last float, the third component of the second key.
    EXPECT_EQ(acc.getOutputAs<float>(0)[5], 1.0f);
    releaseSegmentData(*stored);
}

// Keys that a writer never makes still play, but are told: times that go back, a value that is no number, and the
// words of a segment inverted as damage inverts them.
TEST_F(CheckAnimations, DoubtsKeysThatNoWriterMakes) {
    withAnimation({.times = {0, 100, 200}, .components = 3, .floats = {0, 0, 0, 0, 0, 0, 0, 0, 0}});
    // The bits of 1.0f, 10.0f and a quiet NaN.
    const std::uint32_t one = 0x3F800000, ten = 0x41200000, nan = 0x7FC00000;
    // A null doubt means that the keys must pass; otherwise it is a part of the expected text.
    // Inverted, the times 0, 100, 200 read as -1, -101, -201 and so go back, and a zero value
    // becomes all ones, a NaN. With both present, the times are reported.
    const struct {
        const char* what;
        std::vector<std::vector<std::uint32_t>> sources;
        const char* doubt;
    } cases[] = {
        {"whole", {{0, 100, 200}, {one, ten, 0, one, one, one, 0, 0, 0}}, nullptr},
        {"a time that goes back", {{0, 200, 100}, {one, ten, 0, one, one, one, 0, 0, 0}}, "go back"},
        {"a value that is no number", {{0, 100, 200}, {one, ten, 0, one, nan, one, 0, 0, 0}}, "not a number"},
        {"inverted", {{~0u, ~100u, ~200u}, {~one, ~ten, ~0u, ~one, ~one, ~one, ~0u, ~0u, ~0u}}, "go back"},
        {"inverted values", {{0, 100, 200}, {one, ten, ~0u, ~one, ~one, ~one, ~0u, ~0u, 0}}, "not a number"},
    };
    for (const auto& [what, sources, doubt] : cases) {
        SCOPED_TRACE(what);
        std::vector<std::uint32_t> words = storedData(sources);
        auto* stored = reinterpret_cast<SAnimationData*>(words.data());
        // Doubtful keys still lie inside the segment, so the fix-up accepts them all.
        ASSERT_EQ(fixUpSegmentData(*root, *stored, static_cast<std::uint32_t>(words.size() * 4)), nullptr);
        const char* found = findKeyDoubt(*root, *stored);
        if (!doubt) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_NE(std::string_view(found).find(doubt), std::string_view::npos) << found;
        }
        // Released in every round, while the words that it refers to still exist.
        releaseSegmentData(*stored);
    }
}

}  // namespace
