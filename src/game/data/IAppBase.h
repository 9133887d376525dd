#pragma once

#include <cstdint>
#include <string>

class MenuMgr;
struct _QzMenuEvent;

namespace kelvor {
class IDevice;
}
namespace kelvor::collada {
class CColladaFactory;
}
namespace kelvor::scene {
class CSceneManager;
}
namespace kelvor::video {
class CTextureManager;
class IVideoDriver;
}  // namespace kelvor::video

/// What every part of the game may ask of the application. The engine's services are lent, and null until start-up
/// makes them. The game's script host and its screens' calls are ports (`IScriptCalls`, `IGameCalls`).
class IAppBase {
public:
    /// The one application, which installs itself when it is made; never null. Until then, and in a program that
    /// has none, one that has no services and does nothing.
    static IAppBase* getApp();
    static void setApp(IAppBase* app);

    virtual ~IAppBase() = default;

    virtual void Destroy() {}
    virtual bool IsClosed() const { return false; }

    /// The application's share of one step of global loading.
    virtual void Init_Followup(std::uint32_t) {}
    /// Moves the leader by the direction flags in the field, and steers the mount in a race.
    virtual void UpdateInput() {}
    /// No frame runs and no event is taken from now on.
    virtual void close() {}

    /// Milliseconds: the step of everything in this frame.
    virtual std::uint32_t getFrameTime() const { return 0; }
    /// Milliseconds spent in the current game state: 0 in its first frame, and only then.
    virtual std::uint32_t getStateTime() const { return 0; }
    virtual void setStateTime(std::uint32_t) {}
    /// The drawing size, in pixels.
    virtual int getWidth() const { return 0; }
    virtual int getHeight() const { return 0; }
    virtual void ShowStatusBar(bool) {}
    virtual const std::string& getVersionText() const {
        static const std::string none;
        return none;
    }
    virtual void setVersionText(std::string) {}
    /// While set, the battle's automatic combatants do not ask for their turn.
    virtual bool isBattleIdle() const { return false; }
    virtual void setBattleIdle(bool) {}

    virtual kelvor::IDevice* getDevice() const { return nullptr; }
    virtual kelvor::video::IVideoDriver* getDriver() const { return nullptr; }
    virtual kelvor::scene::CSceneManager* getSceneMgr() const { return nullptr; }
    virtual kelvor::video::CTextureManager* getTextureMgr() const { return nullptr; }
    virtual kelvor::collada::CColladaFactory* getColladaFactory() const { return nullptr; }
    virtual MenuMgr* getMenuMgr() const { return nullptr; }
    /// Turns a screen's processing on or off, when the menus are made.
    virtual void setUIProcessEnable(int /*screen*/, bool /*on*/) {}

    virtual void onQzMenuEvent(const _QzMenuEvent&) {}
};
