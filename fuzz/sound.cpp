// Sound files: the first byte chooses the decoder, the rest is the file, decoded to its end, with a seek back.
#include "kiru/decoders/DecoderMPC8.h"
#include "kiru/decoders/DecoderMSWav.h"
#include "kiru/decoders/DecoderStbVorbis.h"
#include "kiru/engine/SoundSource.h"
#include "kiru/io/StreamMemoryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace kiru;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const DecoderFactory decoders[] = {DecoderMSWavFactory, DecoderStbVorbisFactory, DecoderMPC8Factory};
    const DecoderFactory decoder = decoders[data[0] % 3];
    std::vector<uint8_t> bytes(data + 1, data + size);
    const SoundSource source{std::make_unique<StreamMemoryBuffer>(
                                 StreamMemoryBufferParams{bytes.data(), static_cast<int>(bytes.size()), false}),
                             std::unique_ptr<DecoderInterface>(decoder(nullptr))};
    (void)source.Probe();
    const SoundCursor cursor(source);
    if (!cursor) return 0;
    std::vector<int16_t> samples(4096);
    for (int pass = 0; pass < 2; ++pass) {
        // A fuzzed header may claim hours of sound: a few hundred thousand samples show how it decodes.
        for (int request = 0; request < 64 && cursor->HasData(); ++request) {
            if (cursor->Decode(samples.data(), static_cast<int>(samples.size() * 2)) <= 0) break;
        }
        cursor->Seek(0);
    }
    return 0;
}
