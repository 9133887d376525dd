#pragma once

#include "kelvor/video/gles2/resources/CTextureBase.h"

#include <boost/intrusive_ptr.hpp>

namespace kelvor::video::gles2 {

/// A texture object, made at the first bind. Only dirty levels and settings are sent.
class CTexture final : public CCommonGLDriverBase::CTextureBase {
public:
    /// In a format and a layout that the context has, which may not be those asked for. Null, and logged, for a
    /// texture that it cannot have at all.
    static boost::intrusive_ptr<ITexture> create(CCommonGLDriverBase& driver, const char* name,
                                                 STextureDesc description);

    ~CTexture() override;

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

    std::uint8_t m_specifiedLevels = 0;  ///< How many levels the object has storage for.
    bool m_mipmapsWereGenerated = false;
};

}  // namespace kelvor::video::gles2
