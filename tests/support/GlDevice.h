#pragma once

#include "kelvor/collada/CResFileManager.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "support/GlContext.h"
#include "support/RecordedLog.h"
#include "support/TempFolder.h"

#include <string_view>

namespace support {

/// A running engine that really draws, on a context that needs no display. Its data folder is a fresh one, with the
/// default effects mounted, and its log is recorded from the end of start-up.
/// Declare it before any engine object, so that it goes last.
class GlDevice {
public:
    explicit GlDevice(const kelvor::core::dimension2di& windowSize = {64, 48});

    kelvor::IDevice* get() const { return m_device.get(); }
    kelvor::IDevice* operator->() const { return get(); }

    kelvor::video::IVideoDriver& driver() const { return *m_device->getVideoDriver(); }
    /// The cache of scene files that the device loads for its driver.
    kelvor::collada::CResFileManager& resFiles() const { return *kelvor::collada::CResFileManager::of(&driver()); }
    kelvor::io::IFileSystem& fileSystem() const { return *m_device->getFileSystem(); }
    kelvor::scene::CSceneManager& sceneManager() const { return *m_device->getSceneManager(); }

    /// Begins a frame, with all planes cleared.
    void beginFrame(kelvor::video::SColor background = {0, 0, 0});
    /// Ends it and reads the screen back. With a name the picture is also kept: see keepPicture.
    Picture endFrame(std::string_view name = {});

    /// Destroys the context, makes another, and takes the driver through the application's steps of recovery.
    void loseAndRestoreContext();

    TempDataFolder data;
    GlContext context;
    RecordedLog log;

private:
    boost::intrusive_ptr<kelvor::IDevice> m_device;
};

}  // namespace support
