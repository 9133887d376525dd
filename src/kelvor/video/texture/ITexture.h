#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/video/texture/TextureTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvor::io {
class IAttributes;
struct SAttributeReadWriteOptions;
}  // namespace kelvor::io

namespace kelvor::video {

class IVideoDriver;
enum class E_COMPARE_FUNC : std::uint32_t;
enum class E_DRIVER_TYPE : std::uint32_t;

/// What has changed in a texture since its driver last saw it.
namespace TextureDirty {
inline constexpr uint16_t Data = 0x0001;
inline constexpr uint16_t GeneratedMipmaps = 0x0002;  ///< The driver's levels are newer than the system copy's.
inline constexpr uint16_t MinFilter = 0x0004;
inline constexpr uint16_t MagFilter = 0x0008;
inline constexpr uint16_t WrapS = 0x0010;
inline constexpr uint16_t WrapT = 0x0020;
inline constexpr uint16_t WrapR = 0x0040;
inline constexpr uint16_t Anisotropy = 0x0080;
inline constexpr uint16_t LodBias = 0x0100;
inline constexpr uint16_t MinLod = 0x0200;
inline constexpr uint16_t MaxLod = 0x0400;
inline constexpr uint16_t CompareRToTexture = 0x0800;
inline constexpr uint16_t CompareMode = 0x1000;
inline constexpr uint16_t Parameters = 0x1FFC;
}  // namespace TextureDirty

/// A texture as every driver sees it: its description, its sampling settings, an optional copy of its texels in
/// system memory, and a record of what the driver has yet to upload. Renderer thread only.
///
/// In the system copy the levels of a face follow each other, and faces start at multiples of 128 bytes.
/// A level-0-only copy leaves the other levels to the driver and packs its faces without gaps.
class ITexture : public IReferenceCounted {
public:
    static constexpr uint16_t NoId = 0xFFFF;

    ~ITexture() override;

    const std::string& getName() const { return m_name; }
    /// The texture manager's id; NoId while not registered.
    uint16_t getId() const { return m_id; }
    IVideoDriver* getDriver() const { return m_driver; }
    E_DRIVER_TYPE getDriverType() const;

    E_TEXTURE_TYPE getType() const { return m_type; }
    E_TEXTURE_LAYOUT getLayout() const { return m_layout; }
    E_PIXEL_FORMAT getPixelFormat() const { return m_format; }
    E_BUFFER_USAGE getUsage() const { return m_usage; }
    bool isRenderTarget() const { return m_isRenderTarget; }
    uint32_t getWidth(uint8_t level = 0) const { return pixel_format::computeMipmapExtent(m_width, level); }
    uint32_t getHeight(uint8_t level = 0) const { return pixel_format::computeMipmapExtent(m_height, level); }
    uint32_t getDepth(uint8_t level = 0) const { return pixel_format::computeMipmapExtent(m_depth, level); }
    uint8_t getMipmapCount() const { return static_cast<uint8_t>(m_levelOffsets.size() - 1); }
    uint8_t getFaceCount() const { return m_type == E_TEXTURE_TYPE::CubeMap ? CubeMapFaceCount : 1; }

    // The system copy

    uint32_t getPitch(uint8_t level = 0) const;
    uint32_t getLevelSize(uint8_t level) const { return m_levelOffsets[level + 1] - m_levelOffsets[level]; }
    bool hasLevel0Only() const { return m_level0Only; }
    /// The levels of each face that the system copy has room for, and their bytes.
    uint8_t getStoredLevelCount() const { return m_level0Only ? 1 : getMipmapCount(); }
    uint32_t getFaceSize() const { return m_levelOffsets[getStoredLevelCount()]; }
    uint32_t getSizeInBytes() const;
    uint32_t getDataOffset(E_TEXTURE_CUBE_MAP_FACE face, uint8_t level) const;

    /// Null without a system copy. To write, use `map`.
    const uint8_t* getData(E_TEXTURE_CUBE_MAP_FACE face = FirstFace, uint8_t level = 0) const {
        return m_data ? m_data + getDataOffset(face, level) : nullptr;
    }
    bool hasData() const { return m_data != nullptr; }
    bool ownsData() const { return m_ownedData != nullptr; }

    /// Makes `data`, which may be null, the system copy: `getSizeInBytes` bytes, from `new uint8_t[]` when owned.
    void setData(void* data, bool owns, bool level0Only);
    /// Drops the system copy, and remembers whether it held level 0 only.
    void releaseData() { setData(nullptr, true, m_level0Only); }
    /// Replaces a borrowed system copy by an owned one. False when there was none to replace.
    bool copy();
    /// Marks every stored level for upload. Without a system copy only when forced.
    void setDataDirty(bool force = false);

    /// One level of one face to write to, with rows `getPitch(level)` apart; a missing system copy is made, zeroed.
    /// Maps of the same level nest. Null for another level meanwhile, or for one that the texture does not store;
    /// only a successful map is unmapped.
    void* map(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face = FirstFace, uint8_t level = 0);
    void unmap() const;
    void* lock(bool /*readOnly*/ = false) { return map(E_BUFFER_MAP_ACCESS::ReadWrite); }
    void unlock() { unmap(); }
    bool isMapped() const { return m_mapping.depth > 0; }
    /// The mapped memory is the driver's rather than the system copy.
    bool isMappedThroughDriver() const { return m_mapping.throughDriver; }

    // The driver's copy

    /// Uploads what has changed.
    void bind(bool releaseSystemCopy = false);
    /// Lets go of the driver's copy; the next bind makes a new one.
    void unbind() { unbindImpl(); }
    /// False when the texture has one level or the driver cannot do it.
    bool generateMipmaps();
    bool isBound() const { return m_bound; }
    bool hasBindFailed() const { return m_bindFailed; }
    /// The texels were read from their file again after the context was lost.
    bool wasReloaded() const { return m_reloaded; }

    /// TextureDirty bits.
    uint16_t getDirtyFlags() const { return m_dirty; }
    bool isDirty(uint16_t flags) const { return (m_dirty & flags) != 0; }
    bool isLevelDirty(E_TEXTURE_CUBE_MAP_FACE face, uint8_t level) const {
        return (m_dirtyLevels[static_cast<size_t>(face)] >> level & 1) != 0;
    }

    // Sampling. A setter marks its setting dirty only when the value changes.

    E_TEXTURE_FILTER_TYPE getMinFilter() const { return m_minFilter; }
    E_TEXTURE_FILTER_TYPE getMagFilter() const { return m_magFilter; }
    E_TEXTURE_CLAMP getWrapS() const { return m_wrapS; }
    E_TEXTURE_CLAMP getWrapT() const { return m_wrapT; }
    E_TEXTURE_CLAMP getWrapR() const { return m_wrapR; }
    float getAnisotropy() const { return m_anisotropy; }
    float getLodBias() const { return m_lodBias; }
    float getMinLod() const { return m_minLod; }
    float getMaxLod() const { return m_maxLod; }
    bool getCompareRToTexture() const { return m_compareRToTexture; }
    E_COMPARE_FUNC getCompareMode() const { return m_compareMode; }

    /// A mipmap filter is ignored by a texture of one level.
    void setMinFilter(E_TEXTURE_FILTER_TYPE filter);
    void setMagFilter(E_TEXTURE_FILTER_TYPE filter) { change(m_magFilter, filter, TextureDirty::MagFilter); }
    void setWrap(E_TEXTURE_CLAMP wrap);
    void setWrapS(E_TEXTURE_CLAMP wrap) { change(m_wrapS, wrap, TextureDirty::WrapS); }
    void setWrapT(E_TEXTURE_CLAMP wrap) { change(m_wrapT, wrap, TextureDirty::WrapT); }
    void setWrapR(E_TEXTURE_CLAMP wrap) { change(m_wrapR, wrap, TextureDirty::WrapR); }
    void setAnisotropy(float value) { change(m_anisotropy, value >= 1 ? value : 1.f, TextureDirty::Anisotropy); }
    void setLodBias(float value) { change(m_lodBias, value, TextureDirty::LodBias); }
    void setMinLod(float value) { change(m_minLod, value, TextureDirty::MinLod); }
    void setMaxLod(float value) { change(m_maxLod, value, TextureDirty::MaxLod); }
    void setCompareRToTexture(bool on) { change(m_compareRToTexture, on, TextureDirty::CompareRToTexture); }
    void setCompareMode(E_COMPARE_FUNC mode) { change(m_compareMode, mode, TextureDirty::CompareMode); }

    /// All sampling settings but wrap R and the comparison.
    void copyParametersFrom(const ITexture& other);

    /// The description is written for information; only the sampling settings are read back.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

protected:
    /// The driver must outlive the texture.
    ITexture(const char* name, IVideoDriver* driver, const STextureDesc& description);

    /// Uploads, clears the dirty bits that it applied, and calls `setBound` or `setBindFailed`.
    virtual bool bindImpl(bool releaseSystemCopy) = 0;
    virtual void unbindImpl() = 0;
    /// `access` is WriteDirect or ReadWriteDirect; `map` records the mapping. A driver without memory of its own to
    /// offer returns `mapSystemCopy`, and then neither `getMappedPtr` nor `unmapImpl` is called.
    virtual void* mapImpl(E_BUFFER_MAP_ACCESS access, E_TEXTURE_CUBE_MAP_FACE face, uint8_t level) = 0;
    virtual void unmapImpl() const = 0;
    virtual void* getMappedPtr() const = 0;
    virtual void generateMipmapsImpl() = 0;

    /// The level's place in the system copy, which is made when missing, marked for upload. Null without memory.
    void* mapSystemCopy(E_TEXTURE_CUBE_MAP_FACE face, uint8_t level);

    void setBound(bool bound) { m_bound = bound; }
    void setBindFailed(bool failed) { m_bindFailed = failed; }
    void markDirty(uint16_t flags) { m_dirty |= flags; }
    void clearDirty(uint16_t flags) { m_dirty &= ~flags; }
    void clearDirtyLevels() { m_dirtyLevels = {}; }

private:
    friend class CTextureManager;

    struct SMapping {
        uint32_t depth = 0;
        E_TEXTURE_CUBE_MAP_FACE face = FirstFace;
        uint8_t level = 0;
        bool throughDriver = false;
    };

    template <class T>
    void change(T& setting, T value, uint16_t dirtyFlag) {
        if (setting == value) return;
        setting = value;
        m_dirty |= dirtyFlag;
    }

    std::string m_name;
    IVideoDriver* m_driver;
    uint16_t m_id = NoId;

    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_depth;
    E_TEXTURE_TYPE m_type;
    E_TEXTURE_LAYOUT m_layout;
    E_PIXEL_FORMAT m_format;
    E_BUFFER_USAGE m_usage;
    bool m_isRenderTarget;

    uint8_t* m_data = nullptr;
    std::unique_ptr<uint8_t[]> m_ownedData;  ///< Empty, or the block of m_data.
    std::vector<uint32_t> m_levelOffsets;    ///< Within a face; one more than there are levels.
    bool m_level0Only = false;
    mutable SMapping m_mapping;

    bool m_bound = false;
    bool m_bindFailed = false;
    bool m_reloaded = false;
    uint16_t m_dirty = TextureDirty::Data | TextureDirty::Parameters;
    std::array<uint32_t, CubeMapFaceCount> m_dirtyLevels{};  ///< One bit a level.

    E_TEXTURE_FILTER_TYPE m_minFilter;
    E_TEXTURE_FILTER_TYPE m_magFilter = E_TEXTURE_FILTER_TYPE::Linear;
    E_TEXTURE_CLAMP m_wrapS = E_TEXTURE_CLAMP::Repeat;
    E_TEXTURE_CLAMP m_wrapT = E_TEXTURE_CLAMP::Repeat;
    E_TEXTURE_CLAMP m_wrapR = E_TEXTURE_CLAMP::Repeat;
    bool m_compareRToTexture = false;
    E_COMPARE_FUNC m_compareMode{};
    float m_anisotropy = 1;
    float m_lodBias = 0;
    float m_minLod = 0;
    float m_maxLod = 0;
};

}  // namespace kelvor::video
