#include "MusicSeeds.h"

#include "SeedBytes.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

constexpr uint32_t kPcm = 1, kImaAdpcm = 17;
constexpr int32_t kNone = -1;

struct Format {
    uint32_t tag = kPcm;
    uint32_t channels = 1;
    uint32_t rate = 8000;
    uint32_t blockAlign = 2;
};

/// What a file holds: its chunks in order, and its audio.
struct Music {
    Format format;
    std::vector<std::string> chunks;
    std::string audio;
    /// Moves the audio's start by this much, to lay it past the file's end.
    int32_t dataStartShift = 0;
};

std::string chunk(std::string_view id, const std::string& body) {
    Bytes bytes;
    bytes.text(id).u32(static_cast<uint32_t>(body.size())).text(body);
    return bytes.str();
}

/// A table: a count and records, each laid out by `record` into its own bytes.
template <typename Each>
std::string table(std::string_view id, int count, Each record) {
    Bytes body;
    body.u32(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) body.text(record(i));
    return chunk(id, body.str());
}

std::string formatChunk(const Format& format) {
    Bytes record;
    record.u16(format.tag).u16(format.channels).u32(format.rate).u16(format.blockAlign).u16(16);
    return chunk("Afmt", record.str());
}

std::string words(std::initializer_list<int32_t> values) {
    Bytes bytes;
    for (const int32_t value : values) bytes.i32(value);
    return bytes.str();
}

std::string floatWord(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return Bytes().u32(bits).str();
}

/// "Segm": each segment's offset in the audio, its size in bytes and its frames.
std::string segments(std::initializer_list<std::array<int32_t, 3>> list) {
    std::vector<std::array<int32_t, 3>> all(list);
    return table("Segm", static_cast<int>(all.size()), [&](int i) {
        return words({all[i][0], all[i][1], all[i][2], 0, 0, 0});
    });
}

std::string stateRecord(int32_t playlist, std::string_view name) {
    std::string record = words({playlist});
    std::string field(name);
    field.resize(28, '\0');
    return record + field;
}

std::string rule(int32_t kind, int32_t sync, int32_t startPoint, int32_t playToEnd, float fadeIn, float start,
                 float fadeOut, float fadeOutOffset) {
    return words({kind, sync, startPoint, playToEnd}) + floatWord(fadeIn) + floatWord(start) + floatWord(fadeOut) +
           floatWord(fadeOutOffset) + words({0});
}

std::string transition(int32_t from, int32_t ruleIndex, uint8_t reset) {
    return words({from, 0, ruleIndex}) + Bytes().bytes({reset, 0, 0, 0}).str();
}

std::string file(const Music& music) {
    std::string body = formatChunk(music.format);
    for (const std::string& each : music.chunks) body += each;
    constexpr int32_t kStart = 8, kHeader = 16, kDataChunk = 8;
    const int32_t dataStart = kStart + kHeader + static_cast<int32_t>(body.size()) + kDataChunk + music.dataStartShift;
    Bytes bytes;
    bytes.text("KirN").u32(kHeader).i32(0).i32(0).i32(0).i32(dataStart).text(body);
    bytes.text("data").u32(static_cast<uint32_t>(music.audio.size())).text(music.audio);
    return bytes.str();
}

/// A rising and falling tone of 16-bit samples.
std::string tone(int frames, int channels) {
    Bytes bytes;
    for (int i = 0; i < frames * channels; ++i) bytes.u16(static_cast<uint32_t>((i % 64 - 32) * 700));
    return bytes.str();
}

/// Two segments, a playlist of one group of both, two states with their transitions and two rules.
Music twoSegments(Format format, const std::string& audio, int32_t frames, int32_t bytesEach) {
    Music music;
    music.format = format;
    music.audio = audio;
    music.chunks = {
        segments({{0, bytesEach, frames}, {bytesEach, bytesEach, frames}}),
        table("Cues", 3,
              [&](int i) {
                  return words({kNone, i % 2, i == 2 ? frames / 2 : (i == 0 ? 10 : frames - 10)});
              }),
        table("Plst", 1,
              [](int) {
                  return words({0, 2});
              }),
        table("Grps", 1,
              [](int) {
                  return words({0, 0, 0, 0, 1, -1});
              }),
        table("Grpe", 2,
              [](int i) {
                  return words({0, i, 0, i, i, i, 1, 1});
              }),
        table("Rule", 2,
              [](int i) {
                  return i == 0 ? rule(0, 0, 0, 0, 0.f, 0.f, 0.f, 0.f) : rule(1, 4, 1, 1, 0.05f, 0.02f, 0.1f, 0.01f);
              }),
        table("Stat", 2, [](int i) { return stateRecord(0, i == 0 ? "calm" : "battle"); }),
        table("Trsn", 4, [](int i) { return transition(i / 2, i % 2 == 0 ? kNone : 1, static_cast<uint8_t>(i)); }),
    };
    return music;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> handLaidMusic() {
    constexpr int32_t kFrames = 400;
    const Format mono, stereo{.channels = 2, .blockAlign = 4};
    std::vector<std::pair<std::string, std::string>> seeds;
    const auto keep = [&](const std::string& name, const Music& music) { seeds.push_back({name, file(music)}); };

    keep("pcm-mono", twoSegments(mono, tone(2 * kFrames, 1), kFrames, kFrames * 2));
    keep("pcm-stereo", twoSegments(stereo, tone(2 * kFrames, 2), kFrames, kFrames * 4));
    // IMA ADPCM, mono blocks of 256 bytes: a header of 4 bytes and 505 frames.
    {
        constexpr int32_t kBlock = 256, kBlockFrames = 505;
        std::string audio;
        for (int block = 0; block < 2; ++block) {
            audio += Bytes().u16(static_cast<uint32_t>(block * 300)).u8(20).u8(0).str();
            audio += Bytes().ramp(kBlock - 4, static_cast<uint32_t>(block), 29).str();
        }
        keep("adpcm-mono",
             twoSegments({.tag = kImaAdpcm, .channels = 1, .blockAlign = kBlock}, audio, kBlockFrames, kBlock));
    }
    // Both group modes, random picks with a history, endless loops and every synchronisation of a rule.
    {
        Music music = twoSegments(mono, tone(3 * kFrames, 1), kFrames, kFrames * 2);
        music.chunks = {
            segments(
                {{0, kFrames * 2, kFrames}, {kFrames * 2, kFrames * 2, kFrames}, {kFrames * 4, kFrames * 2, kFrames}}),
            table("Cues", 6,
                  [&](int i) {
                      return words({kNone, i % 3, 20 + 50 * i});
                  }),
            table("Plst", 2,
                  [](int i) {
                      return words({i, i == 0 ? -1 : 3});
                  }),
            table("Grps", 3,
                  [](int i) {
                      return words({i == 2 ? 1 : 0, 0, i % 2, i, i == 1 ? -1 : 2, 2});
                  }),
            table("Grpe", 5,
                  [](int i) {
                      return words(
                          {i < 3 ? 0 : 1, i < 3 ? i : i - 3, i < 3 ? i % 2 : 0, i % 3, i % 2, i % 2, i - 2, i + 1});
                  }),
            table("Rule", 4,
                  [](int i) {
                      constexpr int32_t syncs[] = {0, 4, 5, 6};
                      return rule(i % 2, syncs[i], i % 2, i / 2, 0.01f * i, 0.005f * i, 0.02f * i, 0.f);
                  }),
            table("Stat", 3, [](int i) { return stateRecord(i % 2, i == 0   ? "town"
                                                                   : i == 1 ? "cave"
                                                                            : "boss"); }),
            table("Trsn", 9, [](int i) { return transition(i / 3, i % 4, static_cast<uint8_t>(i % 2)); }),
        };
        keep("playlists", music);
    }
    // Two states that play the same playlist, of one random group whose elements loop without end, and a rule between
    // them that keeps the position with cross-fades of 8 s: the change back to the first state comes while the second
    // still fades in, so the playlist goes back to where the first state left it, history and all.
    {
        Music music;
        music.format = mono;
        music.audio = tone(2 * kFrames, 1);
        music.chunks = {
            segments({{0, kFrames * 2, kFrames}, {kFrames * 2, kFrames * 2, kFrames}}),
            table("Cues", 6,
                  [](int i) {
                      constexpr int32_t frames[] = {0, 10, kFrames - 10};
                      return words({kNone, i / 3, frames[i % 3]});
                  }),
            table("Plst", 1,
                  [](int) {
                      return words({0, -1});
                  }),
            table("Grps", 1,
                  [](int) {
                      return words({0, 0, 1, 1, -1, -1});
                  }),
            table("Grpe", 2,
                  [](int i) {
                      return words({0, i, 0, i, 0, 0, -1, 1});
                  }),
            table("Rule", 1, [](int) { return rule(1, 0, 0, 0, 8.f, 8.f, 8.f, 0.f); }),
            table("Stat", 2, [](int i) { return stateRecord(0, i == 0 ? "calm" : "fight"); }),
            table("Trsn", 4, [](int i) { return transition(i / 2, i / 2 == i % 2 ? kNone : 0, 0); }),
        };
        keep("back-while-fading-into-the-same-playlist", music);
    }
    // Records stored shorter than the reader's (their last fields keep their defaults) and longer, and a chunk that
    // the reader does not know, which it passes over.
    {
        Music music = twoSegments(mono, tone(2 * kFrames, 1), kFrames, kFrames * 2);
        music.chunks.insert(music.chunks.begin(), chunk("Xtra", "anything at all"));
        music.chunks.push_back(table("Grpe", 1, [](int) { return words({0, 1, 0, 1}); }));
        music.chunks.push_back(table("Stat", 1, [](int) { return stateRecord(0, "long") + std::string(8, 'x'); }));
        keep("stored-short-and-long", music);
    }
    // A state's name of all 28 bytes, without its end.
    {
        Music music = twoSegments(mono, tone(2 * kFrames, 1), kFrames, kFrames * 2);
        music.chunks.push_back(table("Stat", 1, [](int) { return stateRecord(0, std::string(28, 's')); }));
        keep("name-filling-its-field", music);
    }
    // Refused: a format that cannot play, audio past the end, a segment of no frames, a rule that is not there, a
    // cue of a segment that is not there, and an exit before the entry.
    {
        Music music = twoSegments({.tag = kPcm, .channels = 1, .blockAlign = 3}, tone(kFrames, 1), kFrames, kFrames);
        keep("unplayable-format", music);
        music = twoSegments(mono, tone(2 * kFrames, 1), kFrames, kFrames * 2);
        music.dataStartShift = 1 << 20;
        keep("audio-past-the-end", music);
        music = twoSegments(mono, tone(2 * kFrames, 1), 0, kFrames * 2);
        keep("segment-of-no-frames", music);
        music = twoSegments(mono, tone(2 * kFrames, 1), kFrames, kFrames * 2);
        music.chunks.push_back(table("Trsn", 1, [](int) { return transition(0, 9, 0); }));
        keep("rule-not-there", music);
        music = twoSegments(mono, tone(2 * kFrames, 1), kFrames, kFrames * 2);
        music.chunks.push_back(table("Cues", 1, [](int) { return words({kNone, 7, 0}); }));
        keep("cue-of-no-segment", music);
        music = twoSegments(mono, tone(2 * kFrames, 1), kFrames, kFrames * 2);
        music.chunks[1] = table("Cues", 2, [](int i) { return words({kNone, 0, i == 0 ? 300 : 100}); });
        keep("exit-before-entry", music);
    }
    // Segments that lie past the audio, and one whose size is larger than its frames need.
    {
        Music music = twoSegments(mono, tone(kFrames, 1), kFrames, kFrames * 4);
        keep("segments-past-the-audio", music);
    }
    keep("no-chunks", Music{.format = mono, .audio = tone(10, 1)});
    return seeds;
}
