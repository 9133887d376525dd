#pragma once

#include "kiru/engine/Handle.h"
#include "kiru/engine/SoundTypes.h"

namespace kiru {

/// Loads sounds from files. The decoder is a DecoderType; a failure gives an invalid handle.
class KiruUtils {
public:
    /// Decodes from the file while it plays.
    static DataHandle LoadDataSourceFromFile(const char* path, int decoderType, int group);
    /// Keeps the file's bytes in memory.
    static DataHandle LoadDataSourceFromFileToRAM(const char* path, int decoderType, int group);
    /// Keeps the decoded samples in memory.
    static DataHandle LoadDataSourceFromFileAsRAW(const char* path, int decoderType, int group);
    /// One of those three, at once or on the source thread, as the KiruSourceLoadingFlags say.
    static DataHandle LoadDataSourceFromFileEx(const char* path, int decoderType, uint32_t flags, int group);

    /// These choose the decoder by the extension: wav, ogg, mpc or kirn, in any letter case.
    static DataHandle LoadDataSourceFromFileAutoDetectDecoder(const char* path, int group);
    static DataHandle LoadDataSourceFromFileAutoDetectDecoderEx(const char* path, int group, uint32_t flags,
                                                                DataHandleUserData unused = {});
};

}  // namespace kiru
