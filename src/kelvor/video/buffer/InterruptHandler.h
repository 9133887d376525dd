#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>

namespace kelvor::video {

class IBuffer;

/// The process-wide registry of live buffers, and of what textures need to resume, for the time when the graphics
/// context is taken away. Buffers enter and leave it by themselves.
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

    /// An id that is present keeps its first buffer.
    static void AddBOEntry(std::int32_t id, IBuffer* buffer);
    static void RemoveBOEntry(std::int32_t id);
    static IBuffer* GetBOBuffer(std::int32_t id);

    /// Uploads every buffer again, or releases every graphics object, in order of creation.
    static void ReloadBOBuffers();
    static void DeleteBOBuffers();

    /// Buffers are reached by id only: these report an empty list.
    static std::int32_t GetBOCount() { return 0; }
    static IBuffer** GetBOBuffers(std::int32_t& count);

    static void AddTextureEntry(std::int32_t id);
    static void RemoveTextureEntry(std::int32_t id);
    static TRData* GetTextureResumeData(std::int32_t id);

    /// The record of the latest AddTextureEntry, for as long as it is registered.
    static inline TRData* NewTexture = nullptr;

private:
    static InterruptHandler& instance();

    std::map<std::int32_t, IBuffer*> TVBOList;
    std::map<std::int32_t, TRData> TRList;

    // Never destroyed: buffers held by static objects unregister after static destruction has begun.
    static inline InterruptHandler* m_instance = nullptr;
};

}  // namespace kelvor::video
