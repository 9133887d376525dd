/*
 * Keeps the part of a texture that does not depend on the driver: where each face and level lies
 * in the system copy, who owns that block, and which levels await upload. The constructor fills
 * the level offsets, from which sizes, data offsets and dirty masks are derived. Texels come in
 * through setData or map, which set dirty bits, and bind passes them on to the derived class's
 * bindImpl. Map and unmap share one mapping record, so only one level of one face is mapped at a
 * time.
 */
#include "kelvor/video/texture/ITexture.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/AttributeHelpers.h"
#include "kelvor/video/material/pass/RenderStateTypes.h"

#include <cstring>
#include <new>

namespace kelvor::video {
namespace {

// Adds 127 and clears the low seven bits: 300 becomes 427, then 384, while 256 stays 256. The mask
// needs an alignment that is a power of two.
constexpr uint32_t alignFace(uint32_t size) {
    constexpr uint32_t FaceAlignment = 128;
    return (size + FaceAlignment - 1) & ~(FaceAlignment - 1);
}

/// The flag that the descriptive attributes are added with.
constexpr bool ReadOnly = true;

// A missing or misspelt name leaves the setting as it is.
using detail::addEnum;
using detail::getEnum;

}  // namespace

ITexture::ITexture(const char* name, IVideoDriver* driver, const STextureDesc& description)
    : m_name(name ? name : ""),
      m_driver(driver),
      m_width(description.width),
      m_height(description.height),
      m_depth(description.type == E_TEXTURE_TYPE::Texture3D ? description.depth : 1),
      m_type(description.type),
      m_layout(description.layout),
      m_format(description.format),
      m_usage(description.usage),
      m_isRenderTarget(description.isRenderTarget),
      m_minFilter(description.hasMipmaps ? E_TEXTURE_FILTER_TYPE::LinearMipmapNearest : E_TEXTURE_FILTER_TYPE::Linear) {
    const uint8_t levels = description.hasMipmaps ? pixel_format::computeMipmapCount(m_width, m_height, m_depth) : 1;
    const bool uniformPitch = m_layout == E_TEXTURE_LAYOUT::LinearUniformPitch;
    // The extra last entry holds the size of a whole face, and neighbouring entries differ by one
    // level's size. Levels of 256, 64 and 16 bytes give 0, 256, 320, 336.
    m_levelOffsets.resize(levels + 1);
    for (uint8_t level = 0; level < levels; ++level) {
        m_levelOffsets[level + 1] =
            m_levelOffsets[level] +
            pixel_format::computeMipmapSizeInBytes(m_format, m_width, m_height, m_depth, level, uniformPitch);
    }
    m_maxLod = static_cast<float>(levels - 1);
    // Forced, as there is no system copy yet. It must come after the resize, because the level
    // count is read from the size of m_levelOffsets.
    setDataDirty(true);
}

ITexture::~ITexture() = default;

E_DRIVER_TYPE ITexture::getDriverType() const {
    return m_driver->getDriverType();
}

uint32_t ITexture::getPitch(uint8_t level) const {
    return pixel_format::computePitch(m_format, getWidth(m_layout == E_TEXTURE_LAYOUT::LinearUniformPitch ? 0 : level));
}

// The last face gets no padding: a cube map with faces of 300 bytes takes 300 + 5 * 384 = 2220.
uint32_t ITexture::getSizeInBytes() const {
    return getFaceSize() + (getFaceCount() - 1) * alignFace(getFaceSize());
}

// With faces of 300 bytes, face 2 starts at 600 in a level-0-only copy, which ignores `level`, and
// at 768 in a full one.
uint32_t ITexture::getDataOffset(E_TEXTURE_CUBE_MAP_FACE face, uint8_t level) const {
    const auto faceIndex = static_cast<uint32_t>(face);
    return m_level0Only ? faceIndex * getFaceSize() : faceIndex * alignFace(getFaceSize()) + m_levelOffsets[level];
}

void ITexture::setData(void* data, bool owns, bool level0Only) {
    const bool changed = data != m_data;
    // The same block may only be changing hands.
    if (!changed) static_cast<void>(m_ownedData.release());
    m_data = static_cast<uint8_t*>(data);
    // Frees the former owned block. Had the same pointer not been released above, this would
    // delete the memory that m_data still points to.
    m_ownedData.reset(owns ? m_data : nullptr);
    m_level0Only = level0Only && getMipmapCount() > 1;

    if (!m_data) {
        // A bound texture without a system copy has nothing left to upload; an unbound one keeps
        // its Data bit.
        clearDirty(m_bound ? TextureDirty::Data | TextureDirty::GeneratedMipmaps : TextureDirty::GeneratedMipmaps);
        return;
    }
    if (m_level0Only) {
        for (uint32_t& levels : m_dirtyLevels) levels &= 1;
    }
    // The same block keeps its dirty bits as they are, so a caller that rewrote it in place must
    // call setDataDirty itself.
    if (changed) setDataDirty();
}

bool ITexture::copy() {
    if (!m_data || m_ownedData) return false;
    m_ownedData = std::make_unique_for_overwrite<uint8_t[]>(getSizeInBytes());
    // Level-0-only faces are packed, so less may be in use than was allocated: six faces of 300
    // bytes fill 1800 of 2220.
    const uint32_t used = getDataOffset(static_cast<E_TEXTURE_CUBE_MAP_FACE>(getFaceCount() - 1), 0) + getFaceSize();
    std::memcpy(m_ownedData.get(), m_data, used);
    m_data = m_ownedData.get();
    return true;
}

void ITexture::setDataDirty(bool force) {
    if (!m_data && !force) return;
    markDirty(TextureDirty::Data);
    // Sets one low bit for each stored level: three levels shift by 29 and leave 0b111. There is
    // at least one level, so the shift stays below 32.
    for (uint8_t face = 0; face < getFaceCount(); ++face) m_dirtyLevels[face] |= ~0u >> (32 - getStoredLevelCount());
}

void* ITexture::map(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, uint8_t level) {
    // A nested map returns the memory that the first one chose; its own `access` is not looked at.
    if (isMapped()) {
        if (face != m_mapping.face || level != m_mapping.level) return nullptr;
        void* const memory = m_mapping.throughDriver ? getMappedPtr() : mapSystemCopy(face, level);
        if (memory) ++m_mapping.depth;
        return memory;
    }
    if (static_cast<uint8_t>(face) >= getFaceCount() || level >= getMipmapCount()) return nullptr;

    using enum E_BUFFER_MAP_ACCESS;
    const bool reads = access == ReadWrite || access == ReadWriteDirect;
    // Relies on the order of the enum's values: from Write upwards an existing system copy is
    // preferred, below it a bound texture asks its driver.
    const bool askDriver = m_bound && (access < Write || !m_data);
    void* const memory =
        askDriver ? mapImpl(reads ? ReadWriteDirect : WriteDirect, face, level) : mapSystemCopy(face, level);
    // Compared after the mapping, since that may have created the system copy. A driver that fell
    // back on mapSystemCopy returns the same address as getData, so unmap will not call unmapImpl.
    if (memory) m_mapping = {1, face, level, memory != getData(face, level)};
    return memory;
}

void* ITexture::mapSystemCopy(E_TEXTURE_CUBE_MAP_FACE face, uint8_t level) {
    if (level >= getStoredLevelCount()) return nullptr;
    // Storing a new block also marks every stored level dirty, so the zeroed levels are uploaded
    // along with the mapped one.
    if (!m_data) setData(new (std::nothrow) uint8_t[getSizeInBytes()](), true, m_level0Only);
    if (!m_data) return nullptr;

    markDirty(TextureDirty::Data);
    m_dirtyLevels[static_cast<size_t>(face)] |= 1u << level;
    return m_data + getDataOffset(face, level);
}

// Only the outermost unmap reaches the driver; inner ones just count down.
void ITexture::unmap() const {
    if (m_mapping.depth > 1) {
        --m_mapping.depth;
        return;
    }
    if (m_mapping.throughDriver) unmapImpl();
    m_mapping = {};
}

void ITexture::bind(bool releaseSystemCopy) {
    // Only texel changes count here: a bound texture whose sampling settings alone changed returns
    // with their bits still set.
    if (m_bound && !isDirty(TextureDirty::Data)) return;
    if (bindImpl(releaseSystemCopy) && m_driver->wantsForceCommit()) m_driver->forceCommitTexture(this);
}

bool ITexture::generateMipmaps() {
    if (getMipmapCount() == 1 || !m_driver->hasFeature(DriverFeature::MipmapGeneration)) return false;
    // Pending texels must reach the driver before it derives the smaller levels from them.
    bind();
    generateMipmapsImpl();
    return true;
}

void ITexture::setMinFilter(E_TEXTURE_FILTER_TYPE filter) {
    if (getMipmapCount() > 1 || !isMipmapFilter(filter)) change(m_minFilter, filter, TextureDirty::MinFilter);
}

void ITexture::setWrap(E_TEXTURE_CLAMP wrap) {
    setWrapS(wrap);
    setWrapT(wrap);
    setWrapR(wrap);
}

// Goes through the setters, so equal values stay unmarked and a one-level texture keeps its own
// min filter when the other's needs mipmaps.
void ITexture::copyParametersFrom(const ITexture& other) {
    setAnisotropy(other.m_anisotropy);
    setLodBias(other.m_lodBias);
    setMinLod(other.m_minLod);
    setMaxLod(other.m_maxLod);
    setMinFilter(other.m_minFilter);
    setMagFilter(other.m_magFilter);
    setWrapS(other.m_wrapS);
    setWrapT(other.m_wrapT);
}

void ITexture::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    const auto addNumber = [out](const char* name, uint32_t value) {
        out->addInt(name, static_cast<int32_t>(value), ReadOnly);
    };
    out->addString("Name", m_name.c_str(), ReadOnly);
    addNumber("Id", m_id);
    addEnum(*out, "Type", m_type, ReadOnly);
    addEnum(*out, "Layout", m_layout, ReadOnly);
    addEnum(*out, "Usage", m_usage, ReadOnly);
    addEnum(*out, "Pixel Format", m_format, ReadOnly);
    addNumber("Width", m_width);
    addNumber("Height", m_height);
    addNumber("Depth", m_depth);
    addNumber("Size", getSizeInBytes());
    addNumber("Pitch", getPitch());
    addNumber("Slice Pitch", getPitch() * m_height);
    addNumber("Mipmap Count", getMipmapCount());
    out->addBool("Has Only Client Level 0", m_level0Only, ReadOnly);
    out->addBool("Is Render Target", m_isRenderTarget, ReadOnly);
    out->addString("Bind Status", m_bound ? "bound" : m_bindFailed ? "failed" : "not bound", ReadOnly);

    out->push("Sampling State");
    addEnum(*out, "Min Filter", m_minFilter);
    // The magnification filter is stored under this name, and deserializeAttributes looks for the
    // same one.
    addEnum(*out, "Max Filter", m_magFilter);
    addEnum(*out, "Wrap S", m_wrapS);
    addEnum(*out, "Wrap T", m_wrapT);
    addEnum(*out, "Wrap R", m_wrapR);
    out->addBool("Compare R To Texture", m_compareRToTexture);
    addEnum(*out, "Compare Mode", m_compareMode);
    out->addFloat("Anisotropy", m_anisotropy);
    out->addFloat("LOD Bias", m_lodBias);
    out->addFloat("Min LOD", m_minLod);
    out->addFloat("Max LOD", m_maxLod);
    out->pop();
}

void ITexture::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    in->push("Sampling State");
    // The setters apply their usual limits to what was read: a mipmap filter is ignored by a
    // one-level texture, and an anisotropy of 0 becomes 1.
    setMinFilter(getEnum(*in, "Min Filter", m_minFilter));
    setMagFilter(getEnum(*in, "Max Filter", m_magFilter));
    setWrapS(getEnum(*in, "Wrap S", m_wrapS));
    setWrapT(getEnum(*in, "Wrap T", m_wrapT));
    setWrapR(getEnum(*in, "Wrap R", m_wrapR));
    setCompareRToTexture(in->getBool("Compare R To Texture"));
    m_compareMode = getEnum(*in, "Compare Mode", m_compareMode);
    setAnisotropy(in->getFloat("Anisotropy"));
    setLodBias(in->getFloat("LOD Bias"));
    setMinLod(in->getFloat("Min LOD"));
    setMaxLod(in->getFloat("Max LOD"));
    in->pop();
}

}  // namespace kelvor::video
