/*
 * Turns a file path into a sound by choosing a stream, a decoder and a way of loading, then
 * handing these to the KiruEngine singleton. The auto-detecting calls pick the decoder from the
 * extension and pass it to LoadDataSourceFromFileEx, which selects asynchronous loading, a copy in
 * memory, decoded samples or plain streaming. Nothing is kept between calls; the returned handle
 * is the only result.
 */
#include "kiru/engine/KiruUtils.h"

#include <strings.h>

#include <cstring>

#include "kiru/engine/KiruEngine.h"
#include "kiru/io/FileSystemInterface.h"
#include "kiru/io/StreamMemoryBuffer.h"

namespace kiru {
namespace {

// The most bytes asked for in one Read. A file of 100000 bytes takes a read of 65536 and one of
// 34464, if both are filled.
constexpr int kReadPiece = 65536;

std::optional<DecoderType> DecoderFor(const char* path) {
    static constexpr std::pair<const char*, DecoderType> kExtensions[] = {
        {".wav", kDecoderMSWav}, {".ogg", kDecoderStbVorbis}, {".mpc", kDecoderMPC8}, {".kirn", kDecoderNative}};

    // The last dot counts, so "a.b.OGG" is taken as .ogg. A null path, a name without a dot or an
    // unknown extension gives no decoder.
    const char* extension = path ? std::strrchr(path, '.') : nullptr;
    for (const auto& [known, type] : kExtensions) {
        if (extension && ::strcasecmp(extension, known) == 0) return type;
    }
    return std::nullopt;
}

/// Returns the bytes read; 0 when the file is missing or does not fit in memory.
int ReadWholeFile(const char* path, Buffer<unsigned char>& bytes) {
    const UniqueFile file = OpenForReading(path);
    const int size = file ? file->MeasureSize() : 0;
    if (size <= 0 || !bytes.Reserve(size)) return 0;

    int done = 0;
    while (done < size) {
        const int bytesRead = file->Read(bytes.data() + done, 1, std::min(kReadPiece, size - done));
        // A read that fails or meets the end early stops the loop, and the bytes read so far are
        // returned. The caller uses that count as the sound's size, not the measured one.
        if (bytesRead <= 0) break;
        done += bytesRead;
    }
    return done;
}

}  // namespace

DataHandle KiruUtils::LoadDataSourceFromFile(const char* path, int decoderType, int group) {
    return KiruEngine::GetKiruEngine().LoadDataSource(kStreamCFile, path, decoderType, nullptr, group);
}

DataHandle KiruUtils::LoadDataSourceFromFileToRAM(const char* path, int decoderType, int group) {
    Buffer<unsigned char> bytes;
    const int size = ReadWholeFile(path, bytes);
    if (size == 0) return {};

    // Release gives up the buffer, so that `bytes` does not free it on return; takeOwnership
    // passes that duty to the stream.
    const StreamMemoryBufferParams params{.buffer = bytes.Release(), .size = size, .takeOwnership = true};
    return KiruEngine::GetKiruEngine().LoadDataSource(kStreamMemoryBuffer, &params, decoderType, nullptr, group);
}

DataHandle KiruUtils::LoadDataSourceFromFileAsRAW(const char* path, int decoderType, int group) {
    // The file is first opened as a streaming sound, whose temporary handle lasts until the
    // conversion call has returned.
    return KiruEngine::GetKiruEngine().ConvertToRawSource(LoadDataSourceFromFile(path, decoderType, group));
}

DataHandle KiruUtils::LoadDataSourceFromFileEx(const char* path, int decoderType, uint32_t flags, int group) {
    // Asynchronous loading is tested first and receives all the flags, so it takes precedence over
    // the choices below, which load within this call.
    if (flags & kLoadAsync) {
        return KiruEngine::GetKiruEngine().LoadDataSourceAsync(kStreamCFile, path, decoderType, nullptr, group,
                                                               static_cast<KiruSourceLoadingFlags>(flags));
    }
    if (flags & kLoadToRam) return LoadDataSourceFromFileToRAM(path, decoderType, group);
    if (flags == kLoadAsRaw) return LoadDataSourceFromFileAsRAW(path, decoderType, group);
    return LoadDataSourceFromFile(path, decoderType, group);
}

DataHandle KiruUtils::LoadDataSourceFromFileAutoDetectDecoder(const char* path, int group) {
    return LoadDataSourceFromFileAutoDetectDecoderEx(path, group, kLoadAsStream);
}

DataHandle KiruUtils::LoadDataSourceFromFileAutoDetectDecoderEx(const char* path, int group, uint32_t flags,
                                                                DataHandleUserData) {
    // The decoder is settled from the name alone: an unknown extension gives an invalid handle
    // without the file being opened.
    const std::optional<DecoderType> decoder = DecoderFor(path);
    return decoder ? LoadDataSourceFromFileEx(path, *decoder, flags, group) : DataHandle();
}

}  // namespace kiru
