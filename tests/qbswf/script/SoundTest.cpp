// Sound tags, the ADPCM decoder and the Sound class, against a handler that records what it is asked.

#include "ScriptFixture.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/swf/sound_handler.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tags/sound_tags.h"
#include "tools/swf/BitWriter.h"

#include <random>

namespace qbswf {
namespace {

// Plays nothing: it keeps the samples it is given and writes the calls about them into `log`, such
// as "start 100 3;". The tests compare the log as one string, which checks the order of the calls
// and that there are no others. Feeding, holding and halting everything leave no entry.
class RecordingSoundHandler : public sound_handler {
public:
    int make_sample(const void* data, int size, int sample_count, format_type format, int rate, bool stereo) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Copies the bytes, so that they can be compared after the caller's buffer is gone.
        samples.push_back({std::vector<std::uint8_t>(bytes, bytes + size), sample_count, format, rate, stereo});
        // Ids count up from 100: the first sample makes the size 1, and 1 + 99 = 100.
        return static_cast<int>(samples.size()) + 99;
    }
    int load_sample_file(const char* url) override {
        log += std::string("load ") + url + ";";
        // A fixed id below 100, which can't be mistaken for one from make_sample.
        return 7;
    }
    void feed_sample(int, const void*, int) override {}
    void start_sample(int id, int loops) override {
        log += "start " + std::to_string(id) + " " + std::to_string(loops) + ";";
    }
    void set_sample_volume(int id, int volume) override {
        log += "volume " + std::to_string(id) + " " + std::to_string(volume) + ";";
    }
    void halt_sample(int id) override { log += "halt " + std::to_string(id) + ";"; }
    void halt_all() override {}
    void drop_sample(int id) override { log += "drop " + std::to_string(id) + ";"; }
    bool is_ready() override { return true; }
    void hold_sample(int, bool) override {}
    // Derived from the id, so that a script's `position` shows which sample it asked about: 1000
    // for id 100, 70 for the loaded file.
    int sample_position(int id) override { return id * 10; }

    struct sample {
        std::vector<std::uint8_t> data;
        int count;
        format_type format;
        int rate;
        bool stereo;
    };
    std::vector<sample> samples;
    std::string log;
};

/// A second decoder, written from the format's description alone: it walks the bytes bit by bit.
std::vector<int> referenceDecode(const swf::Bytes& bytes, int sampleCount, bool stereo) {
    static const int steps[89] = {
        7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
        31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
        130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
        544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
        2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    // The row for n-bit codes is n - 2, with one entry for each magnitude: 2 for n = 2, up to 16
    // for n = 5. Small magnitudes move the step index down by one, large ones move it up.
    static const std::vector<std::vector<int>> updates = {{-1, 2},
                                                          {-1, -1, 2, 4},
                                                          {-1, -1, -1, -1, 2, 4, 6, 8},
                                                          {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16}};
    std::size_t bit = 0;
    // Takes the highest bit of each byte first and moves `bit` on, so a field may begin in the
    // middle of a byte. The data must be long enough for the sample count; the end is not looked
    // for.
    const auto take = [&](int width) {
        long value = 0;
        for (int i = 0; i < width; ++i, ++bit) value = value * 2 + ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
        return value;
    };
    // The data opens with the code size less 2, once for all packets: 0 to 3 stand for 2 to 5
    // bits.
    const int n = static_cast<int>(take(2)) + 2;
    const int channels = stereo ? 2 : 1;
    std::vector<int> out;
    for (int done = 0; done < sampleCount;) {
        // A packet has at most 4096 samples for each channel, counting the one in its head.
        const int packet = std::min(4096, sampleCount - done);
        int value[2], index[2];
        for (int c = 0; c < channels; ++c) {
            value[c] = static_cast<int>(take(16));
            // The 16 bits are a signed number: 65535 becomes -1.
            if (value[c] >= 32768) value[c] -= 65536;
            index[c] = static_cast<int>(take(6));
            out.push_back(value[c]);
        }
        // Starts at 1 because the head has already given the packet's first sample. In stereo the
        // two channels take turns, code by code.
        for (int s = 1; s < packet; ++s) {
            for (int c = 0; c < channels; ++c) {
                const long code = take(n);
                // The top bit of a code is its sign and the rest its magnitude: with n = 4, code
                // 11 is magnitude 3, and negative since 11 >= 8.
                const int magnitude = static_cast<int>(code % (1 << (n - 1)));
                const bool negative = code >= (1 << (n - 1));
                // With n = 4, magnitude 3 and step 7 this is 7 * 7 / 8 = 6. It has to come before
                // the index is moved, as the new index is meant for the next code.
                const int delta = (magnitude * 2 + 1) * steps[index[c]] / (1 << (n - 1));
                value[c] += negative ? -delta : delta;
                value[c] = value[c] > 32767 ? 32767 : value[c] < -32768 ? -32768 : value[c];
                index[c] += updates[n - 2][magnitude];
                // Keeps the index within the 89 steps.
                index[c] = index[c] > 88 ? 88 : index[c] < 0 ? 0 : index[c];
                out.push_back(value[c]);
            }
        }
        done += packet;
    }
    return out;
}

/// Random ADPCM data of the code size, in packets whose heads start anywhere.
swf::Bytes randomAdpcm(int bits, int sampleCount, bool stereo, std::mt19937& random) {
    swf::BitWriter out;
    // The same two bits that referenceDecode reads back with + 2.
    out.bits(2, bits - 2);
    const int channels = stereo ? 2 : 1;
    for (int done = 0; done < sampleCount;) {
        const int packet = std::min(4096, sampleCount - done);
        for (int c = 0; c < channels; ++c)
            out.bits(16, static_cast<int>(random() % 65536) - 32768).bits(6, random() % 89);
        for (int s = 1; s < packet; ++s) {
            for (int c = 0; c < channels; ++c) out.bits(bits, random() % (1u << bits));
        }
        done += packet;
    }
    // Fills up the last byte, since the codes seldom end on a byte's edge.
    out.align();
    return out.bytes();
}

// Runs the player's own decoder and widens its 16-bit samples to int, so that the result compares
// directly with referenceDecode's.
std::vector<int> decode(const swf::Bytes& bytes, int sampleCount, bool stereo) {
    // `bytes` is const, and the memory file is given a pointer that is not; the copy lives until
    // the decoding is done.
    swf::Bytes copy = bytes;
    qb_file file(qb_file::memory_buffer, static_cast<int>(copy.size()), copy.data());
    stream in(&file);
    // Stereo needs two values for each sample.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(sampleCount) * (stereo ? 2 : 1));
    adpcm_decode(&in, samples.data(), sampleCount, stereo);
    return {samples.begin(), samples.end()};
}

TEST(Adpcm, DecodesAsASecondDecoderDoes) {
    // The fixed seed gives the same data in each run, so a failure can be repeated.
    std::mt19937 random(24);
    for (const int bits : {2, 3, 4, 5}) {
        for (const bool stereo : {false, true}) {
            // 4097 samples are one more than a packet holds. In mono the second head then begins
            // at bit 2 + 22 + 4095 * 2 = 8214, which is inside a byte. 1500 samples stay within
            // one packet.
            const int count = bits == 2 ? 4097 : 1500;
            const swf::Bytes data = randomAdpcm(bits, count, stereo, random);
            const std::vector<int> ours = decode(data, count, stereo);
            EXPECT_EQ(ours, referenceDecode(data, count, stereo)) << bits << " bits, stereo " << stereo;
            for (const int sample : ours) ASSERT_TRUE(sample >= -32768 && sample <= 32767);
        }
    }
}

TEST(Adpcm, StartsEachPacketFromItsOwnHead) {
    // 4097 mono samples: two packets; the second one's head gives its single sample.
    swf::BitWriter out;
    out.bits(2, 0).bits(16, 100).bits(6, 0);
    // Each code 0 adds 7 >> 1 = 3 and leaves the index at 0, so the first packet ends at 100 +
    // 4095 * 3 = 12385. The -1234 can therefore come only from the second head.
    for (int s = 1; s < 4096; ++s) out.bits(2, 0);
    out.bits(16, -1234).bits(6, 5).align();
    const std::vector<int> samples = decode(out.bytes(), 4097, false);
    EXPECT_EQ(samples[0], 100);
    EXPECT_EQ(samples[4096], -1234);

    // A 2-bit code 3 at step index 0 goes down by 10, and the index to 2 (step 9: the next code 1 adds 13 >> 1).
    swf::BitWriter down;
    down.bits(2, 0).bits(16, 0).bits(6, 0).bits(2, 3).bits(2, 1).align();
    EXPECT_EQ(decode(down.bytes(), 3, false), (std::vector<int>{0, -10, -10 + (3 * 9 >> 1)}));
}

class Sounds : public ScriptFixture {
protected:
    // The base class has already played its empty movie by now, without a handler. The tests here
    // play movies of their own, which do reach this one.
    Sounds() { context.sounds = &handler; }
    ~Sounds() override {
        // The handler is a member of this class and is destroyed before the base class is. The
        // movie and the player must go first, because dropping their samples calls the handler.
        root = nullptr;
        player = nullptr;
        context.sounds = nullptr;
    }

    static swf::Tag defineSound(int id, int format, bool sixteen, bool stereo, std::uint32_t count,
                                const swf::Bytes& data) {
        swf::BitWriter out;
        // The format, rate and two flags fill exactly one byte (4 + 2 + 1 + 1 bits), so the count
        // that follows starts on a whole byte. The rate code 3 is the one that the handler sees as
        // 44100.
        out.u16(id).bits(4, format).bits(2, 3).flag(sixteen).flag(stereo).u32(count).append(data);
        return {14, out.bytes()};
    }
    static swf::Tag startSound(int id, bool stop, int loops) {
        swf::BitWriter out;
        // The two bits and six flags make up one byte. The loop count follows only when its flag
        // is set, so 0 loops leaves out both.
        out.u16(id).bits(2, 0).flag(stop).flag(false).flag(false).flag(loops > 0).flag(false).flag(false);
        if (loops > 0) out.u16(loops);
        return {15, out.bytes()};
    }

    RecordingSoundHandler handler;
};

TEST_F(Sounds, DefinitionsReachTheHandlerInItsFormats) {
    std::mt19937 random(5);
    const swf::Bytes adpcm = randomAdpcm(4, 300, true, random);
    // Four cases: ADPCM, which is decoded; 16-bit and 8-bit data, which pass through unchanged;
    // and a sound that claims 100,000 samples in 3 bytes, which is refused.
    play({defineSound(1, 1, true, true, 300, adpcm), defineSound(2, 3, true, false, 2, {1, 2, 3, 4}),
          defineSound(3, 3, false, false, 3, {7, 8, 9}), defineSound(4, 1, true, false, 100000, {0, 0, 0}),
          swf::showFrame()});
    EXPECT_EQ(takeErrors(), "movie1.swf: define_sound_loader: 100000 ADPCM samples can't fit in 3 bytes\n");
    // The refused sound never reaches the handler.
    ASSERT_EQ(handler.samples.size(), 3u);
    const auto& decoded = handler.samples[0];
    EXPECT_EQ(decoded.format, sound_handler::FORMAT_NATIVE16);
    EXPECT_TRUE(decoded.stereo);
    EXPECT_EQ(decoded.rate, 44100);
    // 300 samples of 2 channels with 2 bytes each: 1200 bytes.
    ASSERT_EQ(decoded.data.size(), 300u * 2 * 2);
    const std::vector<int> expected = referenceDecode(adpcm, 300, true);
    std::vector<int> got;
    // Joins two bytes, the low one first; the cast brings back the sign, so 0xFF, 0xFF is -1.
    for (std::size_t i = 0; i < decoded.data.size(); i += 2)
        got.push_back(static_cast<std::int16_t>(decoded.data[i] | decoded.data[i + 1] << 8));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(handler.samples[1].format, sound_handler::FORMAT_NATIVE16);
    EXPECT_EQ(handler.samples[1].data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(handler.samples[2].format, sound_handler::FORMAT_UNCOMPRESSED);
    EXPECT_EQ(handler.samples[2].data, (std::vector<std::uint8_t>{7, 8, 9}));
}

TEST_F(Sounds, StartTagsPlayAndStopOnTheirFrame) {
    play({defineSound(1, 3, false, false, 1, {0}), swf::showFrame(), startSound(1, false, 3), swf::showFrame(),
          startSound(1, true, 0), startSound(9, false, 0), swf::showFrame()});
    // Only the first frame has run so far, so the unknown sound is reported while the movie loads
    // and not when its frame is reached.
    EXPECT_EQ(takeErrors(), "movie1.swf: start_sound_loader: sound_id 9 is not defined\n");
    runFrames(2);
    // Sound 1 got the handler's id 100; the second frame starts it with 3 loops and the third
    // halts it.
    EXPECT_EQ(handler.log, "start 100 3;halt 100;");
}

// Lies outside the test because the file opener below captures nothing, and the file that it makes
// reads from these bytes.
swf::Bytes s_theirMovie;

TEST_F(Sounds, EachHostsPlayersReachTheirOwnHandler) {
    // Another host's player, with a handler of its own, plays its movie beside this one's.
    s_theirMovie = swf::write(swf::Movie{.tags = {defineSound(1, 3, false, false, 2, {5, 6}), swf::showFrame(),
                                                  startSound(1, false, 5), swf::showFrame()}});
    player_context other;
    RecordingSoundHandler theirs;
    other.sounds = &theirs;
    other.file_opener = [](const char*) {
        return std::make_unique<qb_file>(qb_file::memory_buffer, static_cast<int>(s_theirMovie.size()),
                                         s_theirMovie.data());
    };
    other.use_cached_movie_definitions = false;
    {
        const smart_ptr<qbswf::player> second = new qbswf::player(&other);
        smart_ptr<qbswf::root> theirRoot = second->load_file("theirs.swf");
        ASSERT_TRUE(theirRoot);
        // Both handlers give their first sample the id 100, so the loop counts, 3 here and 5
        // there, are what tells the two apart.
        play({defineSound(1, 3, false, false, 1, {0}), swf::showFrame(), startSound(1, false, 3), swf::showFrame()});
        for (int frame = 0; frame < 2; ++frame) {
            runFrames();
            // Slightly more than one frame's time, so that rounding can't leave the movie just
            // short of its next frame.
            theirRoot->advance(1.0001f / theirRoot->get_frame_rate());
        }
        ASSERT_EQ(handler.samples.size(), 1u);
        ASSERT_EQ(theirs.samples.size(), 1u);
        EXPECT_EQ(theirs.samples[0].data, (std::vector<std::uint8_t>{5, 6}));
        EXPECT_EQ(handler.log, "start 100 3;");
        EXPECT_EQ(theirs.log, "start 100 5;");
        // Lets go of the movie before its player, which goes at the end of the block; `theirs`
        // outlives both and can still log the drop.
        theirRoot = nullptr;
    }
    // The sample that their player's movie held is dropped by their handler alone.
    EXPECT_EQ(theirs.log, "start 100 5;drop 100;");
    EXPECT_EQ(handler.log, "start 100 3;");
    // Released by hand here, ahead of the destructor, so that the drop can be checked.
    root = nullptr;
    player = nullptr;
    EXPECT_EQ(handler.log, "start 100 3;drop 100;");
}

TEST_F(Sounds, ScriptsAttachExportsAndReachTheHandler) {
    play({defineSound(1, 3, false, false, 1, {0}), swf::exportAsset(1, "beep"),
          swf::defineSprite(2, {swf::showFrame()}), swf::exportAsset(2, "notsound"), swf::showFrame()});
    // The cases share `s`, so their order matters. An unknown name leaves the id at -1, hence the
    // position -10. The second argument of start() is the loop count.
    expectScripts({
        {"s = new Sound(); s.attachSound('none'); s.start(); trace(s.position);", "-10"},
        {"s.attachSound('beep'); s.start(1, 4); s.setVolume(101); s.setVolume(-1); s.setVolume(100); s.stop(); "
         "trace(s.position);",
         "1000"},
        {"s.loadSound('music.mp3'); s.loadSound('music.mp3', true); trace(s.position); s.attachSound('beep');", "70"},
    });
    // Of the volumes only 100 arrives; 101 and -1 are ignored. The loadSound with true makes no
    // call. Attaching 'beep' drops the loaded sample 7, whereas sample 100, which belongs to the
    // movie, was not dropped when the file replaced it.
    EXPECT_EQ(handler.log, "start -1 0;start 100 4;volume 100 100;halt 100;load music.mp3;drop 7;");
    // 'notsound' is an export, but a sprite. The earlier 'none' logged nothing, or its error would
    // turn up in this first entry.
    expectErrors({{"s.attachSound('notsound');", "sound sample is NULL\n"},
                  {"s.attachSound();", "attach sound needs one argument\n"},
                  {"s.setVolume();", "set volume of sound needs one argument\n"},
                  {"new NetStream();", "video requires FFMPEG library\n"}});
    // Only an explicit null connects; a missing argument or an address gives false.
    expectValues({{"new NetConnection().connect(null)", "true"},
                  {"new NetConnection().connect()", "false"},
                  {"new NetConnection().connect('rtmp:x')", "false"}});
}

TEST_F(ScriptFixture, SoundsDoNothingWithoutAHandler) {
    expectValues({{"typeof new Sound().position", "undefined"}});
    // Here setVolume() without an argument logs no error, although it does with a handler; the
    // fixture's destructor would fail the test otherwise.
    run("s = new Sound(); s.start(); s.setVolume(); s.loadSound('a.mp3', false);");
}

}  // namespace
}  // namespace qbswf
