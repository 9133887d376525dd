/*
 * Provides a driver and texture that stand in for graphics memory with ordinary strings, plus the
 * fixture that wires them to a device and a manager. Binding copies changed levels from the system
 * copy into a map keyed by face and level, and direct mapping hands out those same strings. Tests
 * can therefore read exactly what was uploaded, and count textures, unmaps and mipmap runs.
 */
#pragma once

#include "kelvor/video/driver/CNullDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kelvor::video {

/// Keeps what it is bound with, and maps that memory when asked directly, as a graphics driver might.
class UploadedTexture : public ITexture {
public:
    UploadedTexture(const char* name, IVideoDriver* driver, const STextureDesc& description)
        : ITexture(name, driver, description) {}

    std::map<std::pair<int, int>, std::string> uploaded;  ///< By face and level.
    int generatedMipmaps = 0;
    // Mutable because unmapImpl() is const.
    mutable int unmaps = 0;

private:
    // Without a system copy nothing is uploaded, but the texture still becomes bound. Levels not
    // marked dirty keep what an earlier bind stored.
    bool bindImpl(bool releaseSystemCopy) override {
        for (uint8_t index = 0; index < getFaceCount(); ++index) {
            const auto face = static_cast<E_TEXTURE_CUBE_MAP_FACE>(index);
            for (uint8_t level = 0; hasData() && level < getStoredLevelCount(); ++level) {
                const uint8_t* const texels = getData(face, level);
                if (isLevelDirty(face, level)) uploaded[{index, level}].assign(texels, texels + getLevelSize(level));
            }
        }
        clearDirty(0xFFFF);
        clearDirtyLevels();
        setBound(true);
        // This has to come last, since the loop reads from the system copy.
        if (releaseSystemCopy) releaseData();
        return true;
    }
    void unbindImpl() override {
        setBound(false);
        uploaded.clear();
    }
    void* mapImpl(E_BUFFER_MAP_ACCESS, E_TEXTURE_CUBE_MAP_FACE face, uint8_t level) override {
        std::string& memory = uploaded[{static_cast<int>(face), level}];
        // A level mapped for the first time gets its string here; one already of this size keeps
        // its contents. The pointer holds until that string is resized, reassigned or erased.
        memory.resize(getLevelSize(level));
        return m_mapped = memory.data();
    }
    void unmapImpl() const override { ++unmaps; }
    void* getMappedPtr() const override { return m_mapped; }
    void generateMipmapsImpl() override { ++generatedMipmaps; }

    void* m_mapped = nullptr;
};

class UploadingDriver : public CNullDriver {
public:
    explicit UploadingDriver(IDevice* device) : CNullDriver(device) {
        m_features = DriverFeature::All & ~DriverFeature::ForceCommit;
        // Mipmap generation starts switched off; a test that wants it sets the option itself.
        setOption(DriverOption::Mipmaps, false);
    }

    /// When set, every texture gets this format.
    E_PIXEL_FORMAT onlyFormat = E_PIXEL_FORMAT::Unknown;
    /// Textures made, whether handed out or dropped.
    int created = 0;

private:
    boost::intrusive_ptr<ITexture> createTextureImpl(const char* name, const STextureDesc& wanted) override {
        ++created;
        // The caller's description stays as it was, so a loader must go by the texture's own
        // format to see that a conversion is needed.
        STextureDesc description = wanted;
        if (onlyFormat != E_PIXEL_FORMAT::Unknown) description.format = onlyFormat;
        return makeRef<UploadedTexture>(name, this, description);
    }
};

class TextureFixture : public testing::Test {
protected:
    using TexturePtr = CTextureManager::TexturePtr;

    // The cast is unchecked, so the pointer must not be null and the texture must come from an
    // UploadingDriver, not from the device's own driver.
    static UploadedTexture& gpu(const TexturePtr& texture) { return static_cast<UploadedTexture&>(*texture); }

    support::TempDataFolder folder;
    support::NullDevice device;
    // The order of these members matters: the driver is built on the device and the manager
    // belongs to the driver. On destruction the driver is released before the device.
    boost::intrusive_ptr<UploadingDriver> driver = makeRef<UploadingDriver>(device.get());
    CTextureManager& manager = *driver->getTextureManager();
};

}  // namespace kelvor::video
