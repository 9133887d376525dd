/*
 * Checks the order in which playlists hand out segments, then the samples that the decoder makes
 * from small built files. Segments hold counting numbers or constant levels, so a sample shows its
 * position or the sum of the gains at work. State changes and rewinds come between decodes, and
 * each decode carries on from where the music stands.
 */
#include <numeric>
#include <random>
#include <set>

#include "MusicFileBuilder.h"
#include "kiru/music/DecoderNative.h"

namespace kiru::test {
namespace {

Samples counting(int16_t first, int count) {
    Samples samples(count);
    std::iota(samples.begin(), samples.end(), first);
    return samples;
}

/// Hands out segments until the playlist ends, checking that a peek foretells each.
std::vector<int> drain(PlaylistInfos infos, const std::vector<std::pair<GroupInfos, std::vector<int>>>& groups) {
    NativePlaylist built(infos);
    for (int group = 0, position = 0; const auto& [groupInfos, segments] : groups) {
        built.AddGroup(groupInfos);
        for (const int segment : segments) {
            EXPECT_TRUE(built.AddPlaylistElement(
                {.position = position++, .group = group, .segment = segment, .weight = segment}));
        }
        ++group;
    }

    // Played from a copy, so the copy constructor has to carry groups and elements over whole.
    NativePlaylist playlist(built);
    std::vector<int> played;
    while (played.size() < 3000) {
        const PlaylistElement* foretold = playlist.PeekAtNextElement();
        const PlaylistElement* element = playlist.GetNextElement();
        EXPECT_EQ(foretold, element);
        if (!element) break;
        played.push_back(element->segment);
    }
    return played;
}

TEST(Playlists, GroupsPlayInOrderOrInTurn) {
    const GroupInfos twice{.loopCount = 2, .playCount = -1};
    const GroupInfos threePlays{.loopCount = -1, .playCount = 3};
    // Two loops of the first group give 4, 5, 4, 5; the second may loop for ever but stops after 3
    // plays.
    EXPECT_EQ(drain({}, {{twice, {4, 5}}, {threePlays, {7, 8}}}), (std::vector{4, 5, 4, 5, 7, 8, 7}));
    // Taking turns, the groups play 1, 9, 2, then 3, as the second is spent. The playlist's count
    // of 2 repeats that round; the groups' own loop counts add nothing.
    EXPECT_EQ(drain({GroupMode::OneFromEach, 2}, {{twice, {1, 2, 3}}, {twice, {9}}}),
              (std::vector{1, 9, 2, 3, 1, 9, 2, 3}));
}

TEST(Playlists, RandomGroupsHonourWeightsAndHistory) {
    const auto random = [](int history, std::vector<int> weights) {
        return drain({},
                     {{{.selectMode = SelectMode::Random, .historyLength = history, .loopCount = -1, .playCount = -1},
                       weights}});
    };
    // With the whole group as history nothing may come again, so the playlist ends after three
    // plays although its loops are unlimited.
    const std::vector<int> eachOnce = random(GroupInfos::kWholeGroup, {1, 2, 3});
    EXPECT_EQ(std::multiset(eachOnce.begin(), eachOnce.end()), (std::multiset{1, 2, 3}));

    const std::vector<int> noRepeats = random(1, {0, 2, 3});
    EXPECT_EQ(std::adjacent_find(noRepeats.begin(), noRepeats.end()), noRepeats.end());

    const std::vector<int> weighted = random(0, {1, 9});
    // Weights 1 and 9 give segment 1 a tenth of 3000 draws; 70 is over four standard deviations of
    // about 16.
    EXPECT_NEAR(std::count(weighted.begin(), weighted.end(), 1), 300, 70);
}

TEST(InteractiveMusic, ALeadInIsHeardOnceAndATailAfterTheLastLoop) {
    MusicFileBuilder file;
    const int plain = file.addSegment(counting(10, 2));
    const int looped = file.addSegment(counting(0, 7), {2, 4});
    file.addState({{.segment = plain, .loopCount = 1}, {.segment = looped, .playToEnd = 1, .loopCount = 2}});
    file.addState({{.segment = looped, .startPoint = StartPoint::SegmentStart, .loopCount = 3}});

    const OpenSound music(file.bytes(), DecoderNativeFactory);
    // The cues at 2 and 4 bound the loop, exit frame included. 5 and 6 are the tail that playToEnd
    // adds after the second pass.
    EXPECT_EQ(music.decode(100, 4), (Samples{10, 11, 2, 3, 4, 2, 3, 4, 5, 6}));
    music->Reset();
    music->SetInteractiveMusicState("b");
    // An unknown name leaves state b chosen.
    music->SetInteractiveMusicState("unknown");
    EXPECT_EQ(music.decode(100, 4), (Samples{0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4}));
}

MusicFileBuilder threeLevels(const TransitionRule& rule) {
    MusicFileBuilder file;
    for (const int16_t level : {8000, -4000, 1000}) {
        file.addState({{.segment = file.addSegment(Samples(5000, level)), .loopCount = -1}});
    }
    file.joinAllStatesBy(rule);
    return file;
}

TEST(InteractiveMusic, CrossFadesOverTheExactNumberOfFrames) {
    const OpenSound music(threeLevels({.fadeInSeconds = 0.5f, .startSeconds = 0.5f, .fadeOutSeconds = 1}).bytes(),
                          DecoderNativeFactory);
    EXPECT_EQ(music.decode(300), Samples(300, 8000));

    music->SetInteractiveMusicState("b");
    const Samples heard = music.decode(1200, 170);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR(heard[i], 8000 * (1 - i / 1000.) - 4000 * std::min(i / 500., 1.), 2) << i;
    // Frame 999 still carries 8 of the old level, which shows that the fade lasts all 1000 frames.
    EXPECT_NE(heard[999], -4000);
    EXPECT_EQ(Samples(heard.begin() + 1000, heard.end()), Samples(200, -4000));
}

TEST(InteractiveMusic, AThirdStateCutsTheOldestSegmentWithinOneRequest) {
    const OpenSound music(threeLevels({.fadeOutSeconds = 1}).bytes(), DecoderNativeFactory);
    music.decode(100);
    music->SetInteractiveMusicState("b");
    music.decode(100);
    music->SetInteractiveMusicState("c");
    const Samples heard = music.decode(200, 100);
    // After 100 frames of a 1000-frame fade the first state is at 7200; the second is still full
    // and the third enters at 1000.
    EXPECT_NEAR(heard[0], 7200 - 4000 + 1000, 2);
    // The second state has fallen to -3600, and the first, which would stand at 6400, is gone.
    EXPECT_NEAR(heard[100], -3600 + 1000, 2);
}

TEST(InteractiveMusic, TheNewEntryCueFallsOnTheOldExitCue) {
    MusicFileBuilder file;
    file.addState({{.segment = file.addSegment(Samples(100, 1000), {0, 80}), .loopCount = -1}});
    file.addState(
        {{.segment = file.addSegment(counting(1, 60), {30}), .startPoint = StartPoint::SegmentStart, .loopCount = 1}});
    file.joinAllStatesBy({.sync = TransitionSync::ExitCue, .startPoint = StartPoint::SegmentStart});

    const OpenSound music(file.bytes(), DecoderNativeFactory);
    music.decode(10);
    music->SetInteractiveMusicState("b");
    Samples expected(100, 0);
    // Entry cue 30 meets exit cue 80, so the new segment starts at frame 50 and adds frame - 49:
    // 31 at frame 80, 60 at its last, 109. The old segment sounds up to and including its cue.
    for (int frame = 10; frame < 110; ++frame)
        expected[frame - 10] = (frame <= 80 ? 1000 : 0) + std::max(frame - 49, 0);
    EXPECT_EQ(music.decode(1000, 16), expected);
}

TEST(InteractiveMusic, ALayerTakesOverAtTheSamePosition) {
    MusicFileBuilder file;
    for (const int16_t first : {0, 100})
        file.addState({{.segment = file.addSegment(counting(first, 6)), .loopCount = 1}});
    file.joinAllStatesBy({.kind = TransitionKind::SamePosition});

    const OpenSound music(file.bytes(), DecoderNativeFactory);
    music.decode(4);
    music->SetInteractiveMusicState("b");
    EXPECT_EQ(music.decode(), (Samples{104, 105}));
}

TEST(InteractiveMusic, AdpcmMatchesSoxAndRewindsToTheExactFrame) {
    const support::TempFolder folder;
    // An ADPCM block of 256 bytes holds (256 - 4) * 2 + 1 = 505 mono samples, so 9090 fill exactly
    // 18 blocks.
    run(folder, "sox -R -r 8000 -n -c 1 -e ima-adpcm tone.wav synth 9090s sine 100-900 vol 0.5");
    const Samples expected = samplesOf(run(folder, "sox tone.wav -t s16 -"));
    const std::string wave = folder.read("tone.wav");

    MusicFileBuilder file{.format = {WaveFormatTag::ImaAdpcm, 1, 8000, 256, 4}};
    file.addState({{.segment = file.addSegment(wave.substr(wave.find("data") + 8), 9090), .loopCount = 1}});
    const OpenSound music(file.bytes(), DecoderNativeFactory);
    EXPECT_EQ(music.decode(4000), Samples(expected.begin(), expected.begin() + 4000));

    EXPECT_EQ(music->GetRewindLimit(), 2 * 3000);
    // Rewinding counts bytes, 2 a frame. The target, frame 2766, lies 241 frames into a block, and
    // ADPCM decodes only from a block's start, so those 241 must be decoded and dropped.
    music->Rewind(2 * 1234);
    EXPECT_EQ(music.decode(), Samples(expected.begin() + 4000 - 1234, expected.end()));
}

TEST(InteractiveMusic, DamagedTablesAreRefusedOrPlaySafely) {
    MusicFileBuilder builder =
        threeLevels({.sync = TransitionSync::ExitCue, .fadeInSeconds = 0.1f, .fadeOutSeconds = 0.2f});
    builder.cues = {{0, 0, 10}, {0, 0, 400}, {0, 1, 50}};
    const std::string sound = builder.bytes();
    const size_t tableBytes = sound.size() - builder.audio.size();

    std::mt19937 random(1);
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string damaged = sound;
        // Each change hits the first or last byte of a 4-byte word, so a little-endian number
        // shifts slightly or can become huge or negative.
        for (int i = 0; i < 3; ++i)
            damaged[random() % (tableBytes / 4) * 4 + random() % 2 * 3] = "\0\1\2\4\5\x7F\x80\xFF"[random() % 8];
        const OpenSound music(damaged, DecoderNativeFactory);
        refused += !music;
        for (int change = 0; music && change < 5; ++change) {
            music.decode(400, 150);
            music->Rewind(music->GetRewindLimit() / 2);
            // Offsets 0, 2 and 4 point at the strings "a", "b" and "c" within one literal.
            music->SetInteractiveMusicState(&"a\0b\0c"[random() % 3 * 2]);
        }
    }
    // Both bounds matter: enough damaged files must be refused, and enough must load and go
    // through the playing loop.
    EXPECT_GT(refused, 100);
    EXPECT_LT(refused, 1400);
}

}  // namespace
}  // namespace kiru::test
