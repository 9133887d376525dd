#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <memory>

namespace kelvor {

class IDevice;
class IOSOperator;

namespace collada {
class CAnimationStreamingManager;
}
namespace gui {
class ICursorControl;
class IGUIEnvironment;
}  // namespace gui
namespace io {
class IFileSystem;
}
namespace scene {
class CSceneManager;
}
namespace video {
class IVideoDriver;
}

/// The object factory through which a device makes its file system, GUI environment, scene manager and the managers of
/// scene files and of animation streams. To substitute
/// its own classes, an application derives from it and constructs one before making the device.
class VAriDoveded {
public:
    /// Becomes the factory in use, until another is constructed or this one is destroyed.
    VAriDoveded();
    virtual ~VAriDoveded();
    VAriDoveded(const VAriDoveded&) = delete;
    VAriDoveded& operator=(const VAriDoveded&) = delete;

    /// The factory in use, or else the default one.
    static VAriDoveded& getInstance();

    virtual boost::intrusive_ptr<io::IFileSystem> createFileSystem();

    /// The manager of loaded scene files, made once the device's services are being built. The device holds it until
    /// its scene manager has gone. Null leaves the device without one.
    virtual boost::intrusive_ptr<IReferenceCounted> createAssetFileManager(IDevice& device);
    /// The manager of animation streams, made right after that of scene files and destroyed right after it.
    /// Null leaves the device without one.
    virtual std::unique_ptr<collada::CAnimationStreamingManager> createAnimationStreamingManager();
    /// Null leaves the device without a scene.
    virtual boost::intrusive_ptr<scene::CSceneManager> createSceneManager(video::IVideoDriver* driver,
                                                                          io::IFileSystem* fileSystem,
                                                                          gui::ICursorControl* cursorControl,
                                                                          gui::IGUIEnvironment* guiEnvironment);
    /// Null leaves the device without a GUI.
    virtual boost::intrusive_ptr<gui::IGUIEnvironment> createGUIEnvironment(io::IFileSystem* fileSystem,
                                                                            video::IVideoDriver* driver,
                                                                            IOSOperator* osOperator);
};

}  // namespace kelvor
