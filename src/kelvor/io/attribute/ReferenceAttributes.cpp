/*
 * Turns textures and raw pointers into text and back. Textures are converted by `VideoHooks` with
 * the attribute's driver, pointers by printing and scanning the address.
 */
#include "kelvor/io/attribute/ReferenceAttributes.h"

#include "kelvor/core/strings/Strings.h"
#include "platform/Numbers.h"

#include <cinttypes>
#include <cstdio>

namespace kelvor::io {

std::wstring CTextureAttribute::getStringW() const {
    if (!m_texture.get() || !m_driver.get()) return {};
    return core::stringc2stringw(VideoHooks.textureToString(m_texture.get(), m_driver.get()));
}

// Null or empty text drops the texture held so far.
void CTextureAttribute::setString(const char* text) {
    m_texture = text && *text && m_driver.get() ? VideoHooks.textureFromString(text, m_driver.get()) : TextureRef();
}

void CUserPointerAttribute::getString(std::span<char> buffer) const {
    copyText(platform::format("0x%" PRIxPTR, reinterpret_cast<uintptr_t>(m_pointer)), buffer);
}

// Text that does not match leaves the pointer unchanged. "0x1f" sets the address 31.
void CUserPointerAttribute::setString(const char* text) {
    uintptr_t address = 0;
    if (text && std::sscanf(text, "0x%" SCNxPTR, &address) == 1) m_pointer = reinterpret_cast<void*>(address);
}

}  // namespace kelvor::io
