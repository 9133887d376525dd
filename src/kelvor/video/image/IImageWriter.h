#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>

namespace kelvor::io {
class IWriteFile;
}

namespace kelvor::video {

class CImage;

/// Writes one image file format. Writers keep no state.
class IImageWriter : public IReferenceCounted {
public:
    virtual bool isAWriteableFileExtension(const char* fileName) const = 0;

    /// Stores level 0. `parameter` is the JPEG quality, 1 to 100, with 0 for the default.
    /// On failure what was already written stays in the file.
    virtual bool writeImage(io::IWriteFile* file, const CImage* image, uint32_t parameter = 0) const = 0;
};

boost::intrusive_ptr<IImageWriter> createImageWriterJPG();
boost::intrusive_ptr<IImageWriter> createImageWriterTGA();
boost::intrusive_ptr<IImageWriter> createImageWriterPNG();

}  // namespace kelvor::video
