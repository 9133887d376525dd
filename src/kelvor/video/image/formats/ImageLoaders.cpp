/*
 * Builds one loader for each format, BMP first and PVR last, in a new vector on each call.
 */
#include "kelvor/video/image/IImageLoader.h"

namespace kelvor::video {

std::vector<boost::intrusive_ptr<IImageLoader>> createImageLoaders() {
    return {createImageLoaderBMP(), createImageLoaderJPG(), createImageLoaderTGA(), createImageLoaderATC(),
            createImageLoaderPNG(), createImageLoaderDDS(), createImageLoaderPVR()};
}

}  // namespace kelvor::video
