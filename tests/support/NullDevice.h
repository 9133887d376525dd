#pragma once

#include "kelvor/collada/CResFileManager.h"
#include "kelvor/core/IDevice.h"
#include "support/RecordedLog.h"

namespace support {

/// A running engine on the driver that draws nothing, with its log recorded from the end of start-up.
/// Declare it before any engine object, so that it goes last.
class NullDevice {
public:
    explicit NullDevice(const kelvor::core::dimension2di& windowSize = {640, 480});

    kelvor::IDevice* get() const { return m_device.get(); }
    kelvor::IDevice* operator->() const { return get(); }

    kelvor::video::IVideoDriver& driver() const { return *m_device->getVideoDriver(); }
    /// The cache of scene files that the device loads for its driver.
    kelvor::collada::CResFileManager& resFiles() const { return *kelvor::collada::CResFileManager::of(&driver()); }
    kelvor::io::IFileSystem& fileSystem() const { return *m_device->getFileSystem(); }
    kelvor::scene::CSceneManager& sceneManager() const { return *m_device->getSceneManager(); }

    RecordedLog log;

private:
    boost::intrusive_ptr<kelvor::IDevice> m_device;
};

}  // namespace support
