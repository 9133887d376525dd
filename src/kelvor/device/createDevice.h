#pragma once

#include "kelvor/core/IDevice.h"

namespace kelvor {

/// Starts the engine. Null, with the reason logged, when the video driver cannot be made.
[[nodiscard]] boost::intrusive_ptr<IDevice> createDeviceEx(const SCreationParameters& parameters);

/// The same, with the other parameters at their defaults.
[[nodiscard]] boost::intrusive_ptr<IDevice> createDevice(video::E_DRIVER_TYPE driverType,
                                                         const core::dimension2di& windowSize, std::uint32_t bits = 16,
                                                         bool fullscreen = false, bool stencilBuffer = false,
                                                         bool vsync = false, IEventReceiver* receiver = nullptr);

}  // namespace kelvor
