// Streams a container's texels into a texture: IImageLoader::loadData and its strategies.

#include "kelvor/io/IReadFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/image/IImageLoader.h"
#include "kelvor/video/image/PixelConversion.h"
#include "kelvor/video/texture/SMapTextureWrite.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace kelvor::video {
namespace {

using Face = E_TEXTURE_CUBE_MAP_FACE;

/// Logs a refusal whose one conversion takes the file's name.
[[gnu::format(printf, 2, 0)]] bool fail(const io::IReadFile& file, const char* refusal) {
    os::Printer::logf(ELL_ERROR, refusal, file.getFileName());
    return false;
}

/// Where each face and level lies in a file's data.
class CFileLayout {
public:
    CFileLayout(const IImageLoader::IDataInfo& info, const STextureDesc& description, const ITexture& texture)
        : m_offsets{0} {
        const E_PIXEL_FORMAT format = description.format;
        const bool uniformPitch = description.layout == E_TEXTURE_LAYOUT::LinearUniformPitch;
        const uint8_t levels = description.hasMipmaps ? pixel_format::computeMipmapCount(
                                                            texture.getWidth(), texture.getHeight(), texture.getDepth())
                                                      : 1;
        for (uint8_t level = 0; level < levels; ++level) {
            const uint32_t width = texture.getWidth(uniformPitch ? 0 : level), height = texture.getHeight(level);
            const uint32_t natural = pixel_format::computePitch(format, width);
            const uint32_t pitch = info.getFilePitch(level) != 0 ? info.getFilePitch(level) : natural;
            const uint32_t blockHeight = std::max<uint32_t>(pixel_format::getDescriptor(format).BlockHeight, 1);
            const uint64_t slice = pitch == natural ? pixel_format::computeSizeInBytes(format, width, height)
                                                    : uint64_t{pitch} * ((height + blockHeight - 1) / blockHeight);
            m_rowsOverlap |= pitch < natural;
            m_pitches.push_back(pitch);
            m_offsets.push_back(m_offsets.back() + slice * texture.getDepth(level));
        }
    }

    bool rowsOverlap() const { return m_rowsOverlap; }
    uint8_t getLevelCount() const { return static_cast<uint8_t>(m_pitches.size()); }
    uint32_t getFilePitch(uint8_t level) const { return m_pitches[level]; }
    uint64_t getSourceStep(uint8_t level) const { return m_offsets[level + 1] - m_offsets[level]; }
    uint64_t getOffset(Face face, uint8_t level) const {
        return static_cast<uint64_t>(face) * m_offsets.back() + m_offsets[level];
    }

private:
    std::vector<uint32_t> m_pitches;
    std::vector<uint64_t> m_offsets;
    bool m_rowsOverlap = false;
};

/// What one load works with.
struct SLoadInfo {
    io::IReadFile& file;
    const IImageLoader::IDataInfo& info;
    E_PIXEL_FORMAT fileFormat;
    ITexture& texture;
    CFileLayout layout;

    /// The levels of each face that both the file and the texture have.
    uint8_t levelCount = std::min(layout.getLevelCount(), texture.getStoredLevelCount());
    /// Where the last of those ends in the file's data.
    uint64_t dataSize = layout.getOffset(static_cast<Face>(texture.getFaceCount() - 1), levelCount);

    /// Null when the file's bytes are read straight into the texture and converted there.
    std::unique_ptr<uint8_t[]> temporary{};
    bool needsConversion = false;
    bool needsByteSwap = false;
    E_BUFFER_MAP_ACCESS access = E_BUFFER_MAP_ACCESS::Write;
    SMapTextureWrite mapping{};

    bool fitsTextureMemory() const {
        const auto bitsOf = [](E_PIXEL_FORMAT format) { return pixel_format::getDescriptor(format).BitsPerPixel; };
        if (bitsOf(fileFormat) != bitsOf(texture.getPixelFormat())) return false;
        for (uint8_t level = 0; level < levelCount; ++level) {
            if (layout.getFilePitch(level) != texture.getPitch(level)) return false;
            if (layout.getSourceStep(level) != texture.getLevelSize(level)) return false;
        }
        return true;
    }
};

/// A strategy gets the file's bytes into memory; this converts them level by level where that is needed.
class ITextureDataLoading {
public:
    explicit ITextureDataLoading(SLoadInfo& load) : m_load(load) {}
    virtual ~ITextureDataLoading() = default;

    /// Expects level 0 of the first face to be mapped.
    bool load() {
        if (!(m_load.temporary ? read(m_load.temporary.get(), m_load.dataSize) : preprocess())) return false;
        for (uint8_t index = 0; index < m_load.texture.getFaceCount(); ++index) {
            const auto face = static_cast<Face>(index);
            for (uint8_t level = 0; level < m_load.levelCount; ++level) {
                uint8_t* const texels = process(face, level);
                if (!texels || (m_load.needsConversion && !convert(face, level, texels))) return false;
            }
        }
        return true;
    }

protected:
    /// Without a temporary buffer: reads what can be read before any level is handled.
    virtual bool preprocess() = 0;
    /// The level's memory in the texture, which without a temporary buffer holds the file's bytes. Null on failure.
    virtual uint8_t* process(Face face, uint8_t level) = 0;

    bool read(uint8_t* destination, uint64_t size) {
        if (!m_load.file.readExactly(destination, size)) return fail(m_load.file, "loading %s: read error");
        if (m_load.needsByteSwap) {
            pixel_format::swapBytes(m_load.fileFormat, destination, static_cast<uint32_t>(size), false, destination);
        }
        return true;
    }

    SLoadInfo& m_load;

private:
    bool convert(Face face, uint8_t level, uint8_t* texels) const {
        const ITexture& texture = m_load.texture;
        const uint8_t* source = m_load.temporary ? &m_load.temporary[m_load.layout.getOffset(face, level)] : texels;
        const uint32_t slices = texture.getDepth(level);
        for (uint32_t slice = 0; slice < slices; ++slice) {
            if (!pixel_format::convert(m_load.fileFormat, source, m_load.layout.getFilePitch(level),
                                       texture.getPixelFormat(), texels, texture.getPitch(level),
                                       texture.getWidth(level), texture.getHeight(level), m_load.info.needsFlip())) {
                return false;
            }
            source += m_load.layout.getSourceStep(level) / slices;
            texels += texture.getLevelSize(level) / slices;
        }
        return true;
    }
};

/// For the system copy, where the one mapping reaches every face and level.
class IMappedWholeLoading : public ITextureDataLoading {
public:
    explicit IMappedWholeLoading(SLoadInfo& load) : ITextureDataLoading(load) { load.texture.setDataDirty(); }

protected:
    uint8_t* process(Face face, uint8_t level) override {
        return m_load.mapping.get() + m_load.texture.getDataOffset(face, level);
    }
};

/// The file's data is an image of the system copy: one read.
class CWholeLoading final : public IMappedWholeLoading {
public:
    using IMappedWholeLoading::IMappedWholeLoading;

private:
    bool preprocess() override { return read(m_load.mapping.get(), m_load.texture.getSizeInBytes()); }
};

/// The same but for the gaps that the system copy leaves between faces: one read a face.
class CPerFaceLoading final : public IMappedWholeLoading {
public:
    using IMappedWholeLoading::IMappedWholeLoading;

private:
    bool preprocess() override {
        for (uint8_t face = 0; face < m_load.texture.getFaceCount(); ++face) {
            if (!read(process(static_cast<Face>(face), 0), m_load.texture.getFaceSize())) return false;
        }
        return true;
    }
};

/// For the driver's memory, and for a file with other levels than the texture: one mapping a level.
class CPerLevelRemapLoading final : public ITextureDataLoading {
public:
    explicit CPerLevelRemapLoading(SLoadInfo& load) : ITextureDataLoading(load), m_start(load.file.getPos()) {}

private:
    bool preprocess() override { return true; }

    uint8_t* process(Face face, uint8_t level) override {
        if (face != FirstFace || level != 0) m_load.mapping.reset(&m_load.texture, level, face, m_load.access);
        const bool ready =
            m_load.mapping ? m_load.temporary || readLevel(face, level) : fail(m_load.file, "loading %s: map failed");
        return ready ? m_load.mapping.get() : nullptr;
    }

    bool readLevel(Face face, uint8_t level) {
        const auto position = m_start + static_cast<long>(m_load.layout.getOffset(face, level));
        if (!m_load.file.seek(position)) return fail(m_load.file, "loading %s: read error");
        return read(m_load.mapping.get(), m_load.layout.getSourceStep(level));
    }

    long m_start;
};

}  // namespace

bool IImageLoader::loadData(io::IReadFile* file, const IDataInfo& info, const STextureDesc& description,
                            ITexture* texture) {
    if (!file || !texture) return false;
    SLoadInfo load{*file, info, description.format, *texture, CFileLayout(info, description, *texture)};
    // Before anything is allocated, so that a few bytes of header cannot ask for a great deal of memory.
    if (load.dataSize > info.getFileDataSize()) return fail(*file, "loading %s: read error");
    if (load.layout.rowsOverlap()) return fail(*file, "loading %s: pitch shorter than a row");

    if (!load.fitsTextureMemory()) {
        load.temporary.reset(new (std::nothrow) uint8_t[load.dataSize]);
        if (!load.temporary) return fail(*file, "loading %s: out of memory");
    }
    const pixel_format::SPixelFormatDescriptor& format = pixel_format::getDescriptor(description.format);
    load.needsByteSwap = !info.isLittleEndian() && format.ComponentType != ECT_UNSIGNED_BYTE;
    load.needsConversion = load.temporary || description.format != texture->getPixelFormat() || info.needsFlip();
    if (load.needsByteSwap || (load.needsConversion && !load.temporary)) load.access = E_BUFFER_MAP_ACCESS::ReadWrite;

    load.mapping.reset(texture, 0, FirstFace, load.access);
    if (!load.mapping) return fail(*file, "loading %s: map failed");
    if (description.hasMipmaps && texture->getMipmapCount() < 2) {
        os::Printer::logf(ELL_WARNING,
                          "loading %s: superfluous texture data (texture file has mipmaps but texture requests none)",
                          file->getFileName());
    }

    if (texture->isMappedThroughDriver() || load.layout.getLevelCount() != texture->getStoredLevelCount()) {
        return CPerLevelRemapLoading(load).load();
    }
    if (info.getFileDataSize() == texture->getSizeInBytes()) return CWholeLoading(load).load();
    return CPerFaceLoading(load).load();
}

}  // namespace kelvor::video
