#pragma once

#include "kelvor/video/gles2/CGLContext.h"
#include "kelvor/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

namespace kelvor::video {
class CCommonGLDriverBase;
}

namespace kelvor::video::gles2 {

/// A texture object, made at the first bind. Only dirty levels and settings are sent.
class CTexture final : public ITexture, public IGLResource {
public:
    /// In a format and a layout that the context has, which may not be those asked for. Null, and logged, for a
    /// texture that it cannot have at all.
    static boost::intrusive_ptr<ITexture> create(CCommonGLDriverBase& driver, const char* name,
                                                 STextureDesc description);

    ~CTexture() override;

    /// Brings the object up to date for use. False when its upload has failed.
    bool prepare() {
        if (!hasBindFailed() && (m_object == 0 || isDirty(TextureDirty::Data | TextureDirty::Parameters)))
            bindImpl(false);
        return !hasBindFailed();
    }

    /// What a face is called in uploads and attachments.
    GLenum getFaceTarget(E_TEXTURE_CUBE_MAP_FACE face) const;

private:
    CTexture(CCommonGLDriverBase& driver, const char* name, const STextureDesc& description);

    bool bindImpl(bool releaseSystemCopy) override;
    void unbindImpl() override;
    void* mapImpl(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, std::uint8_t level) override;
    void unmapImpl() const override {}
    void* getMappedPtr() const override { return nullptr; }
    void generateMipmapsImpl() override;
    void releaseGLObject() override { unbindImpl(); }

    bool update();
    void updateParameters();
    bool updateData();
    void uploadLevel(E_TEXTURE_CUBE_MAP_FACE face, std::uint8_t level) const;
    void announceMipmaps();
    bool isCompressedLevel0Only() const { return hasLevel0Only() && pixel_format::isCompressed(getPixelFormat()); }
    void setParameter(GLenum name, GLenum value) const;

    CCommonGLDriverBase& m_driver;       ///< Usable while m_context is set.
    std::uint8_t m_specifiedLevels = 0;  ///< How many levels the object has storage for.
    bool m_mipmapsWereGenerated = false;
};

}  // namespace kelvor::video::gles2
