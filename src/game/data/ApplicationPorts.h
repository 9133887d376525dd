#pragma once

#include <cstdint>

namespace kelvor {
class IDevice;
}
namespace kelvor::collada {
class CColladaFactory;
class CResFileManager;
}  // namespace kelvor::collada
namespace kelvor::scene {
class CSceneManager;
}
namespace kelvor::video {
class CTextureManager;
class IVideoDriver;
}  // namespace kelvor::video

// What every floor of the game asks of the application that runs it: the engine that it made, the frame's clocks and
// the drawing size. Each is a port (game/data/Ports.h), answered by the application from its start (Create) by an
// object that it owns and that lives as long as it does, so that what ends after the game (the services, the screens)
// still finds the engine that it drew with; without an application the neutral answers have no engine, no time and no
// size. Renderer thread only.

/// The engine's device and the services made on it. Each is null until the application's start-up makes it.
class IEngine {
public:
    virtual ~IEngine() = default;
    virtual kelvor::IDevice* getDevice() const { return nullptr; }
    virtual kelvor::video::IVideoDriver* getDriver() const { return nullptr; }
    virtual kelvor::scene::CSceneManager* getSceneMgr() const { return nullptr; }
    virtual kelvor::video::CTextureManager* getTextureMgr() const { return nullptr; }
    virtual kelvor::collada::CColladaFactory* getColladaFactory() const { return nullptr; }
    /// The cache of scene files that the device loads for its driver.
    virtual kelvor::collada::CResFileManager* getResFileManager() const { return nullptr; }
};

/// The frame's clocks, in milliseconds.
class IFrameClock {
public:
    virtual ~IFrameClock() = default;
    /// The step of everything in this frame.
    virtual std::uint32_t getFrameTime() const { return 0; }
    /// The time spent in the current game state: 0 in its first frame, and only then.
    virtual std::uint32_t getStateTime() const { return 0; }
    /// Starts the current state's time again at `milliseconds`: the game state's machine does, as a state begins.
    virtual void setStateTime(std::uint32_t /*milliseconds*/) {}
};

/// The drawing size, in pixels.
class IDrawingSize {
public:
    virtual ~IDrawingSize() = default;
    virtual int getWidth() const { return 0; }
    virtual int getHeight() const { return 0; }
};
