/*
 * Turns encoded sound bytes into 16-bit samples that tests can compare. An OpenSound puts a memory
 * stream and the decoder made by the given factory into one source and reads it through a cursor.
 * Decoding moves that cursor, so a second call goes on where the first one ended.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kiru/engine/SoundSource.h"
#include "kiru/io/StreamMemoryBuffer.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

namespace kiru::test {

using Samples = std::vector<int16_t>;

inline Samples samplesOf(std::string_view bytes) {
    Samples samples(bytes.size() / sizeof(int16_t));
    // An odd last byte is dropped: 5 bytes give 2 samples. An empty vector may hold a null
    // pointer, which memcpy must not get.
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

/// The standard output of a command that must succeed.
inline std::string run(const support::TempFolder& folder, const std::string& command) {
    const support::ShellResult result = support::shell(folder.path(), command);
    EXPECT_TRUE(result) << command;
    return result.output;
}

/// A cursor over a file's contents.
class OpenSound {
public:
    OpenSound(std::string bytes, DecoderFactory decoder, const void* parameter = nullptr)
        : m_source{std::make_unique<StreamMemoryBuffer>(
                       StreamMemoryBufferParams{bytes.data(), static_cast<int>(bytes.size()), true}),
                   std::unique_ptr<DecoderInterface>(decoder(parameter))} {}

    explicit operator bool() const { return static_cast<bool>(m_cursor); }
    DecoderCursorInterface* operator->() const { return &*m_cursor; }

    /// Decodes in requests of `requestFrames` until there are that many frames or the sound is over.
    Samples decode(int frames = 1'000'000, int requestFrames = 1000) const {
        const int channels = m_cursor->GetTrackParams().numChannels;
        Samples all;
        for (int done = 0; done < frames && m_cursor->HasData();) {
            Samples part(static_cast<size_t>(std::min(requestFrames, frames - done) * channels));
            // Decode counts in bytes, two to a sample: 1000 stereo frames ask for 2000 samples, or
            // 4000 bytes. The part then shrinks to what came.
            part.resize(m_cursor->Decode(part.data(), static_cast<int>(part.size() * 2)) / 2);
            all.insert(all.end(), part.begin(), part.end());
            done += static_cast<int>(part.size()) / channels;
        }
        return all;
    }

private:
    // Stands before the cursor, which is constructed from it.
    SoundSource m_source;
    SoundCursor m_cursor{m_source};
};

// Only the common length is compared, so a missing tail has to be caught by comparing sizes.
inline int largestDifference(const Samples& a, const Samples& b) {
    int largest = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

}  // namespace kiru::test
