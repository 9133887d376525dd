#pragma once

#include "kelvor/io/IAttribute.h"
#include "kelvor/io/attribute/AttributeText.h"

namespace kelvor::io {

class CTextureAttribute final : public IAttribute {
public:
    /// Without a driver the texture has no text, and no text gives a texture.
    CTextureAttribute(const char* name, bool flag, DriverRef driver)
        : IAttribute(name, flag), m_driver(std::move(driver)) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_TEXTURE; }
    bool getBool() const override { return m_texture.get() != nullptr; }
    video::ITexture* getTexture() const override { return m_texture.get(); }
    std::wstring getStringW() const override;
    using IAttribute::getString;
    void getString(std::span<char> buffer) const { copyText(getString(), buffer); }

    using IAttribute::setString;
    void setTexture(const TextureRef& texture) override { m_texture = texture; }
    /// Finds or loads the texture; null when that fails.
    void setString(const char* text) override;

private:
    DriverRef m_driver;  ///< First, so that it outlives the texture.
    TextureRef m_texture;
};

class CLightAttribute final : public IAttribute {
public:
    CLightAttribute(const char* name, bool flag) : IAttribute(name, flag) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_LIGHT; }
    bool getBool() const override { return m_light.get() != nullptr; }
    video::CLight* getLight() const override { return m_light.get(); }
    std::wstring getStringW() const override { return getBool() ? L"light" : L""; }
    using IAttribute::getString;
    void getString(std::span<char> buffer) const { copyText(getString(), buffer); }

    void setLight(const LightRef& light) override { m_light = light; }

private:
    LightRef m_light;
};

/// Its ordinary text is empty, so that no address is written to a file.
class CUserPointerAttribute final : public IAttribute {
public:
    CUserPointerAttribute(const char* name, bool flag) : IAttribute(name, flag) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_USER_POINTER; }
    /// The low 32 bits of the address.
    int32_t getInt() const override { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(m_pointer)); }
    bool getBool() const override { return m_pointer != nullptr; }
    void* getUserPointer() const override { return m_pointer; }
    using IAttribute::getString;
    /// "0x" and the whole address in hexadecimal, which is what `setString` reads.
    void getString(std::span<char> buffer) const;

    using IAttribute::setString;
    void setUserPointer(void* pointer) override { m_pointer = pointer; }
    void setString(const char* text) override;

private:
    void* m_pointer = nullptr;
};

}  // namespace kelvor::io
