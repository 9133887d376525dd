#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>

namespace kelvor::video {

class IBuffer;

/// One driver's registry of its live buffers, and of what its textures need to resume, for the time when the graphics
/// context is taken away. The driver owns it; its buffers enter and leave it by themselves. A buffer that outlives
/// its driver is let go of when the registry ends, and leaves nothing behind when it dies.
class InterruptHandler {
public:
    /// What one texture keeps across an interruption.
    struct TRData {
        struct IPayload {
            virtual ~IPayload() = default;
        };
        std::unique_ptr<IPayload> payload;
        boost::intrusive_ptr<IReferenceCounted> source;
    };

    InterruptHandler() = default;
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;
    ~InterruptHandler();

    /// An id that is present keeps its first buffer.
    void AddBOEntry(std::int32_t id, IBuffer* buffer);
    void RemoveBOEntry(std::int32_t id);
    IBuffer* GetBOBuffer(std::int32_t id) const;

    /// Uploads every buffer again, or releases every graphics object, in order of creation.
    void ReloadBOBuffers();
    void DeleteBOBuffers();

    /// Buffers are reached by id only: these report an empty list.
    std::int32_t GetBOCount() const { return 0; }
    IBuffer** GetBOBuffers(std::int32_t& count);

    void AddTextureEntry(std::int32_t id);
    void RemoveTextureEntry(std::int32_t id);
    TRData* GetTextureResumeData(std::int32_t id);

    /// The record of the latest AddTextureEntry, for as long as it is registered.
    TRData* NewTexture = nullptr;

private:
    std::map<std::int32_t, IBuffer*> TVBOList;
    std::map<std::int32_t, TRData> TRList;
};

}  // namespace kelvor::video
