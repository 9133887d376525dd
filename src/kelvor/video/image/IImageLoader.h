#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <vector>

namespace kelvor::io {
class IReadFile;
}

namespace kelvor::video {

class CImage;
class ITexture;
struct STextureDesc;

/// Reads one image file format. Loaders keep no state and trust nothing in a file.
///
/// Every loader decodes into an image. A container of texels that are ready for the graphics chip can also fill a
/// texture directly: its header describes the texture to create, and its data is then streamed into that texture.
class IImageLoader : public IReferenceCounted {
public:
    /// How a container stores its texels: face after face, each with its levels from level 0 on.
    class IDataInfo {
    public:
        virtual ~IDataInfo() = default;
        virtual uint32_t getFileDataSize() const = 0;
        /// 0 for the natural pitch.
        virtual uint32_t getFilePitch(uint8_t level) const = 0;
        virtual bool isLittleEndian() const = 0;
        /// The rows are stored bottom-up.
        virtual bool needsFlip() const = 0;
    };

    virtual bool isALoadableFileExtension(const char* fileName) const = 0;
    /// Judges by content, and may move the file's position.
    virtual bool isALoadableFileFormat(io::IReadFile* file) const = 0;
    /// Null on failure.
    virtual boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const = 0;

    virtual bool hasTextureLoadInterface() const { return false; }
    virtual bool loadTextureHeader(io::IReadFile*, STextureDesc&) const { return false; }
    /// The description is the file's; the texture may have another format and fewer levels.
    virtual bool loadTextureData(io::IReadFile*, ITexture*, const STextureDesc&) const { return false; }

    /// Fills the texture from the file's position on, converting only where the two layouts differ.
    /// False after a logged error; the texture keeps what was written.
    static bool loadData(io::IReadFile* file, const IDataInfo& info, const STextureDesc& description,
                         ITexture* texture);
};

boost::intrusive_ptr<IImageLoader> createImageLoaderBMP();
boost::intrusive_ptr<IImageLoader> createImageLoaderJPG();
boost::intrusive_ptr<IImageLoader> createImageLoaderTGA();
boost::intrusive_ptr<IImageLoader> createImageLoaderATC();
boost::intrusive_ptr<IImageLoader> createImageLoaderPNG();
boost::intrusive_ptr<IImageLoader> createImageLoaderDDS();
boost::intrusive_ptr<IImageLoader> createImageLoaderPVR();

/// One loader of each format, in the order in which the texture manager asks them: BMP, JPG, TGA, ATC, PNG, DDS, PVR.
std::vector<boost::intrusive_ptr<IImageLoader>> createImageLoaders();

}  // namespace kelvor::video
