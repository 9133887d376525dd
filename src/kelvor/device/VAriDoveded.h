#pragma once

#include "kelvor/core/IReferenceCounted.h"

namespace kelvor {

class IOSOperator;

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

/// The object factory through which a device makes its file system, GUI environment and scene manager. To substitute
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
