#include "kelvor/video/buffer/InterruptHandler.h"

#include "kelvor/video/buffer/IBuffer.h"

namespace kelvor::video {

InterruptHandler& InterruptHandler::instance() {
    if (!m_instance) m_instance = new InterruptHandler;
    return *m_instance;
}

void InterruptHandler::AddBOEntry(std::int32_t id, IBuffer* buffer) {
    instance().TVBOList.try_emplace(id, buffer);
}

void InterruptHandler::RemoveBOEntry(std::int32_t id) {
    instance().TVBOList.erase(id);
}

IBuffer* InterruptHandler::GetBOBuffer(std::int32_t id) {
    const auto& buffers = instance().TVBOList;
    const auto found = buffers.find(id);
    return found != buffers.end() ? found->second : nullptr;
}

void InterruptHandler::ReloadBOBuffers() {
    for (const auto& [id, buffer] : instance().TVBOList) buffer->BindImplWithForce();
}

void InterruptHandler::DeleteBOBuffers() {
    for (const auto& [id, buffer] : instance().TVBOList) buffer->UnBindImplWithForce();
}

IBuffer** InterruptHandler::GetBOBuffers(std::int32_t& count) {
    count = 0;
    return nullptr;
}

void InterruptHandler::AddTextureEntry(std::int32_t id) {
    NewTexture = &instance().TRList[id];
}

void InterruptHandler::RemoveTextureEntry(std::int32_t id) {
    if (NewTexture == GetTextureResumeData(id)) NewTexture = nullptr;
    instance().TRList.erase(id);
}

InterruptHandler::TRData* InterruptHandler::GetTextureResumeData(std::int32_t id) {
    auto& records = instance().TRList;
    const auto found = records.find(id);
    return found != records.end() ? &found->second : nullptr;
}

}  // namespace kelvor::video
