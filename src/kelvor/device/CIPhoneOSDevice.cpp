/*
 * Brings up a phone's device in its constructor, where the base class comes first and the driver
 * and cursor control are then handed to createGUIAndScene(), and advances the clock once per
 * frame.
 */
#include "kelvor/device/CIPhoneOSDevice.h"

#include "kelvor/device/CCursorControl.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/CNullDriver.h"
#include "kelvor/video/gles2/CreateDriver.h"

namespace kelvor {

using video::E_DRIVER_TYPE;

CIPhoneOSDevice::CIPhoneOSDevice(const SCreationParameters& parameters) : CDeviceBase(parameters) {
    if (parameters.driverType != E_DRIVER_TYPE::Null) createWindow();
    // createDriver() reads the base's stored parameters, so it can run only once the base is
    // constructed. A null driver does not stop construction; createDeviceEx() checks for it
    // afterwards.
    createGUIAndScene(createDriver(), makeRef<CCursorControl>(parameters.windowSize, *this));
}

boost::intrusive_ptr<video::IVideoDriver> CIPhoneOSDevice::createDriver() {
    switch (getCreationParameters().driverType) {
    case E_DRIVER_TYPE::Null: return video::createNullDriver(this);
    case E_DRIVER_TYPE::OpenGLES:
        if (auto driver = video::createOpenGLES2Driver(this)) return driver;
        os::Printer::log("No OpenGL support compiled in.", ELL_ERROR);
        return nullptr;
    case E_DRIVER_TYPE::Desktop1:
    case E_DRIVER_TYPE::Desktop2:
        os::Printer::log("This driver is not available in OSX. Try OpenGL or Software renderer.", ELL_ERROR);
        return nullptr;
    default: os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR); return nullptr;
    }
}

bool CIPhoneOSDevice::runImpl() {
    getTimer()->tick();
    // After closeDevice() the clock still ticks, but run() reports false.
    return m_running;
}

}  // namespace kelvor
