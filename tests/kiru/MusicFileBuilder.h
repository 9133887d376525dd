/*
 * Assembles an interactive-music file in memory for the decoder tests. Segments, cues and states
 * are gathered in tables that refer to each other by index, and bytes() writes the tables followed
 * by the audio. Segments must be added before the states that play them, and states before
 * joinAllStatesBy().
 */
#pragma once

#include "Sounds.h"
#include "kiru/music/MusicRecords.h"
#include "platform/Bytes.h"

namespace kiru::test {

/// Writes mono interactive-music files.
struct MusicFileBuilder {
    // At 1000 Hz a frame lasts a millisecond, so a fade of 0.5 seconds takes 500 frames.
    AudioFormat format{WaveFormatTag::Pcm, 1, 1000, 2, 16};
    std::vector<SegmentInfo> segments;
    std::vector<CueInfo> cues;
    std::vector<PlaylistInfos> playlists;
    std::vector<GroupInfos> groups;
    std::vector<PlaylistElementInfos> elements;
    std::vector<TransitionRule> rules;
    std::vector<StateInfo> states;
    std::vector<TransitionInfo> transitions;
    std::string audio;

    int addSegment(std::string_view bytes, int frames, std::vector<int> cueFrames = {}) {
        const int index = static_cast<int>(segments.size());
        // The offset is the audio size so far, so it must be taken before the bytes are appended.
        segments.push_back({static_cast<int>(audio.size()), static_cast<int>(bytes.size()), frames});
        audio += bytes;
        for (const int frame : cueFrames) cues.push_back({0, index, frame});
        return index;
    }

    int addSegment(const Samples& samples, std::vector<int> cueFrames = {}) {
        return addSegment(platform::asText(std::as_bytes(std::span(samples))), static_cast<int>(samples.size()),
                          cueFrames);
    }

    /// A state, named "a", "b" and so on, whose playlist plays these elements once in order.
    void addState(std::vector<PlaylistElementInfos> list) {
        // One index serves state, playlist and group, since each state adds exactly one of each.
        const int index = static_cast<int>(states.size());
        states.push_back({index, {static_cast<char>('a' + index)}});
        playlists.push_back({});
        groups.push_back({.playlist = index, .loopCount = 1, .playCount = -1});
        for (int position = 0; PlaylistElementInfos & element : list) {
            element.playlist = index;
            element.position = position++;
            elements.push_back(element);
        }
    }

    void joinAllStatesBy(const TransitionRule& rule) {
        rules = {rule};
        // Each state gets as many records as there are states, so 3 states make 9. A state added
        // later would have none.
        for (int from = 0; from < std::ssize(states); ++from)
            transitions.insert(transitions.end(), states.size(), {from, 0, 0, 1});
    }

    std::string bytes() const {
        platform::ByteWriter file;
        const auto table = [&](std::string_view id, const auto& records) {
            file.writeText(id);
            // The size covers the record count's 4 bytes but neither the tag nor itself, so an
            // empty table has size 4.
            file.write<uint32_t>(static_cast<uint32_t>(4 + std::span(records).size_bytes()));
            file.write<uint32_t>(static_cast<uint32_t>(records.size()));
            file.writeBytes(std::as_bytes(std::span(records)));
        };
        file.writeText("KirN");
        file.write<uint32_t>(16);
        file.writeZeroes(16);
        file.writeText("Afmt");
        file.write<uint32_t>(sizeof format);
        file.write<AudioFormat>(format);
        table("Segm", segments);
        table("Cues", cues);
        table("Plst", playlists);
        table("Grps", groups);
        table("Grpe", elements);
        table("Rule", rules);
        table("Stat", states);
        table("Trsn", transitions);
        file.writeText("Data", 8);
        // The header takes 4 + 4 + 16 = 24 bytes. Its last four hold the offset of the audio,
        // which is known only once the tables are written.
        file.patch<uint32_t>(20, static_cast<uint32_t>(file.size()));
        return std::string(platform::asText(file.bytes())) + audio;
    }
};

}  // namespace kiru::test
