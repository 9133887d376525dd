/*
 * Brings the driver back after its context was lost, and keeps the copies of buffer contents which
 * that needs. ReinitDriver restores the driver's own state in one go, while reloadTexturesData
 * handles one texture per call, with m_nextTextureToReload as its cursor. ReloadbufferMap uploads
 * again the bytes that registerBufferMap stored under each buffer name.
 */
#include "kelvor/os/Printer.h"
#include "kelvor/video/gles2/CCommonGLDriver.h"
#include "kelvor/video/gles2/resources/CRenderTarget.h"
#include "kelvor/video/gles2/resources/CTextureBase.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "platform/AppLog.h"

#include <cstring>

namespace kelvor::video {

// Every resource forgets its object here, at once, so that no dead name is ever used or deleted. Each makes a new one
// when it is next needed; the reload steps only spread that work over frames, and read files where no copy was kept.
bool CCommonGLDriver::ReinitDriver() {
    appPrint("ReinitDriver  -------------->");
    if (!m_context.releaseAll()) static_cast<gles2::CFramebuffer*>(getFramebuffer())->adoptBoundFramebuffer();
    driverInit();
    // This call is virtual: CProgrammableGLDriver also forgets its current program here, so that
    // the next draw selects one on the new context.
    restoreShadowState();
    // A clear acts on the framebuffer that is bound, so the target comes first.
    getCurrentRenderTarget()->bind();
    clearBuffers(ClearBuffer::Color);
    return true;
}

void CCommonGLDriver::restoreShadowState() {
    restoreRenderState();
    m_context.resetBindings();
}

bool CCommonGLDriver::reloadTexturesData() {
    const boost::intrusive_ptr<ITexture> texture = getTextureManager()->getTextureAt(m_nextTextureToReload);
    if (!texture) return false;
    // The cursor moves on before the reload runs, so a texture that cannot be loaded is passed
    // over and not tried again by the next call.
    reloadTexture(*texture, m_nextTextureToReload++);
    return m_nextTextureToReload < getTextureManager()->getTextureCount();
}

void CCommonGLDriver::reloadTexture(ITexture& texture, std::size_t position) {
    CTextureManager& textures = *getTextureManager();
    const std::string path = textures.getProperties(texture.getId())->path;
    os::Printer::print("TEXTURE FILE [%s] ", path.c_str());
    if (!texture.hasData()) {
        os::Printer::print("RELOAD Index [%d] OpenGlID[%d] Name [%s] \n", texture.getId(),
                           static_cast<int>(static_cast<CTextureBase&>(texture).getGLObject()),
                           texture.getName().c_str());
        os::Printer::print("NO HAS DATA ");
        if (path.empty()) return os::Printer::print("ERROR LOADING");
        // Only a texture without data in memory takes this path; one that kept its data goes
        // straight to the bind below.
        texture.unbind();
        textures.rmReloadDataTexture(position, texture.getName().c_str());
    }
    if (texture.hasData()) texture.bind();
}

void CCommonGLDriver::registerBufferMap(std::uint32_t name, std::uint32_t target, std::uint32_t usage,
                                        std::uint32_t size, const void* data) {
    // The first registration of a name wins: later calls with the same name change neither the
    // copy nor its target and usage.
    const auto [entry, isNew] = m_bufferCopies.try_emplace(name, SBufferCopy{target, usage, {}});
    if (!isNew) return;
    entry->second.data.resize(size);
    if (data && size != 0) std::memcpy(entry->second.data.data(), data, size);
}

// The span gives access to the stored copy itself, so bytes written through it are what
// ReloadbufferMap uploads. It is empty for a name that was never registered.
std::span<std::byte> CCommonGLDriver::getBufferCopy(std::uint32_t name) {
    const auto found = m_bufferCopies.find(name);
    return found != m_bufferCopies.end() ? std::span(found->second.data) : std::span<std::byte>();
}

void CCommonGLDriver::ReloadbufferMap() {
    for (const auto& [name, copy] : m_bufferCopies) {
        const E_BUFFER_TYPE type =
            copy.target == GL_ELEMENT_ARRAY_BUFFER ? E_BUFFER_TYPE::Index : E_BUFFER_TYPE::Vertex;
        // Going through 0 makes the next call a change of binding even if this name was the last
        // one bound.
        m_context.bindBuffer(type, 0);
        m_context.bindBuffer(type, name);
        glBufferData(copy.target, static_cast<GLsizeiptr>(copy.data.size()), copy.data.data(), copy.usage);
        m_context.bindBuffer(type, 0);
    }
}

}  // namespace kelvor::video
