#pragma once

#include <boost/intrusive_ptr.hpp>

namespace kelvor {
class IDevice;
}

namespace kelvor::video {

class IVideoDriver;

/// Set by the application, before it makes the device, on phones that are known to decode S3TC DXT5.
inline bool g_isDxTCompression = false;

/// The driver for the OpenGL ES 2.0 context that is current on this thread. Null when there is none, or it is too old.
boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(IDevice* device);

}  // namespace kelvor::video
