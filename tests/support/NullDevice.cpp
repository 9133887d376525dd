/*
 * Starts the engine; the log, constructed before the device, then drops start-up's lines.
 */
#include "support/NullDevice.h"

#include "kelvor/device/createDevice.h"

namespace support {

NullDevice::NullDevice(const kelvor::core::dimension2di& windowSize)
    : m_device(kelvor::createDevice(kelvor::video::E_DRIVER_TYPE::Null, windowSize)) {
    log.clear();
}

}  // namespace support
