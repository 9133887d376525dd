/*
 * Keeps maps from ids to unowned buffers and to owned texture records, so that one driver can
 * reach them all when its context goes or returns.
 */
#include "kelvor/video/buffer/InterruptHandler.h"

#include "kelvor/video/buffer/IBuffer.h"

namespace kelvor::video {

InterruptHandler::~InterruptHandler() {
    // leaveRegistry only clears the buffer's pointer, so the map stays intact during the loop, and
    // the buffer's destructor later skips RemoveBOEntry.
    for (const auto& [id, buffer] : TVBOList) buffer->leaveRegistry();
}

void InterruptHandler::AddBOEntry(std::int32_t id, IBuffer* buffer) {
    TVBOList.try_emplace(id, buffer);
}

void InterruptHandler::RemoveBOEntry(std::int32_t id) {
    TVBOList.erase(id);
}

IBuffer* InterruptHandler::GetBOBuffer(std::int32_t id) const {
    const auto found = TVBOList.find(id);
    return found != TVBOList.end() ? found->second : nullptr;
}

void InterruptHandler::ReloadBOBuffers() {
    for (const auto& [id, buffer] : TVBOList) buffer->BindImplWithForce();
}

void InterruptHandler::DeleteBOBuffers() {
    for (const auto& [id, buffer] : TVBOList) buffer->UnBindImplWithForce();
}

IBuffer** InterruptHandler::GetBOBuffers(std::int32_t& count) {
    count = 0;
    return nullptr;
}

void InterruptHandler::AddTextureEntry(std::int32_t id) {
    // Map nodes do not move, so this pointer survives later insertions.
    NewTexture = &TRList[id];
}

void InterruptHandler::RemoveTextureEntry(std::int32_t id) {
    // Compared before the erase, which would leave NewTexture dangling.
    if (NewTexture == GetTextureResumeData(id)) NewTexture = nullptr;
    TRList.erase(id);
}

InterruptHandler::TRData* InterruptHandler::GetTextureResumeData(std::int32_t id) {
    const auto found = TRList.find(id);
    return found != TRList.end() ? &found->second : nullptr;
}

}  // namespace kelvor::video
