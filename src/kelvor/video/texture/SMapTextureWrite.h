#pragma once

#include "kelvor/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace kelvor::video {

/// Keeps one level of one face of a texture mapped for a scope. False when the map failed.
struct SMapTextureWrite {
    SMapTextureWrite() = default;
    explicit SMapTextureWrite(ITexture* texture, uint8_t level = 0, E_TEXTURE_CUBE_MAP_FACE face = FirstFace,
                              E_BUFFER_MAP_ACCESS access = E_BUFFER_MAP_ACCESS::Write) {
        reset(texture, level, face, access);
    }
    ~SMapTextureWrite() {
        if (m_data) m_texture->unmap();
    }
    SMapTextureWrite(const SMapTextureWrite&) = delete;
    SMapTextureWrite& operator=(const SMapTextureWrite&) = delete;

    /// Ends the present mapping before it starts the next.
    void reset(ITexture* texture, uint8_t level, E_TEXTURE_CUBE_MAP_FACE face, E_BUFFER_MAP_ACCESS access) {
        if (m_data) m_texture->unmap();
        m_texture = texture;
        m_data = texture ? static_cast<uint8_t*>(texture->map(access, face, level)) : nullptr;
    }

    explicit operator bool() const { return m_data != nullptr; }
    uint8_t* get() const { return m_data; }
    ITexture* getTexture() const { return m_texture.get(); }

private:
    boost::intrusive_ptr<ITexture> m_texture;
    uint8_t* m_data = nullptr;
};

}  // namespace kelvor::video
