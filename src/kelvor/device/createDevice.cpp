/*
 * Starts the platform's device and hands it out only if it came up with a video driver.
 */
#include "kelvor/device/createDevice.h"

#include "kelvor/device/CIPhoneOSDevice.h"

namespace kelvor {

boost::intrusive_ptr<IDevice> createDeviceEx(const SCreationParameters& parameters) {
    const auto device = makeRef<CIPhoneOSDevice>(parameters);
    // A constructor has no result to return, so a missing driver is the sign of failure.
    return device->getVideoDriver() ? device : nullptr;
}

boost::intrusive_ptr<IDevice> createDevice(video::E_DRIVER_TYPE driverType, const core::dimension2di& windowSize,
                                           std::uint32_t bits, bool fullscreen, bool stencilBuffer, bool vsync,
                                           IEventReceiver* receiver) {
    // Only the low eight bits of the colour depth are kept: 16 and 32 pass unchanged, 256 would
    // become 0.
    return createDeviceEx({
        .driverType = driverType,
        .windowSize = windowSize,
        .colorBits = static_cast<std::uint8_t>(bits),
        .fullscreen = fullscreen,
        .stencilBuffer = stencilBuffer,
        .vsync = vsync,
        .eventReceiver = receiver,
    });
}

}  // namespace kelvor
