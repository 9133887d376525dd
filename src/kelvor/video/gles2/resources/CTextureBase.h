#pragma once

#include "kelvor/video/gles2/CCommonGLDriverBase.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::video {

/// A texture as the driver binds, samples and attaches it: an engine texture with an OpenGL object, which it makes at
/// its first bind. The driver's layer that draws knows textures only through this.
class CCommonGLDriverBase::CTextureBase : public ITexture, public IGLResource {
public:
    /// Brings the object up to date for use. False when its upload has failed.
    bool prepare() {
        if (!hasBindFailed() && (m_object == 0 || isDirty(TextureDirty::Data | TextureDirty::Parameters)))
            bindImpl(false);
        return !hasBindFailed();
    }

    /// What a face is called in uploads and attachments.
    GLenum getFaceTarget(E_TEXTURE_CUBE_MAP_FACE face) const {
        if (getType() != E_TEXTURE_TYPE::CubeMap) return CGLContext::getTarget(getType());
        return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
    }

protected:
    CTextureBase(CCommonGLDriverBase& driver, const char* name, const STextureDesc& description)
        : ITexture(name, &driver, description), IGLResource(driver.getContext()), m_driver(driver) {}
    ~CTextureBase() override = default;

    CCommonGLDriverBase& m_driver;  ///< Usable while m_context is set.
};

}  // namespace kelvor::video
