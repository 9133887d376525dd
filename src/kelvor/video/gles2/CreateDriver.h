#pragma once

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <cstdint>

namespace kelvor {
class IDevice;
}

namespace kelvor::video {

class IVideoDriver;

/// Set to 1 by the application, before it makes the device, on phones that are known to decode S3TC DXT5. The driver
/// reads it once, when it fills its table of pixel formats. The one such flag of the process.
inline std::atomic<std::uint8_t> g_isDxTCompression{0};

/// The driver for the OpenGL ES 2.0 context that is current on this thread. Null when there is none, or it is too old.
boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(IDevice* device);

}  // namespace kelvor::video
