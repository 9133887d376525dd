#pragma once

#include <cstdint>

class CCharacter;
class CCustomCamera;
class CPhysicalWorld;
class IAnimatedObject;
class MenuMgr;
struct _QzMenuEvent;

namespace kelvor {
class IDevice;
}
namespace kelvor::collada {
class CColladaFactory;
struct STriggeredEvent;
}  // namespace kelvor::collada
namespace kelvor::scene {
class CSceneManager;
}
namespace kelvor::video {
class CTextureManager;
class IVideoDriver;
}  // namespace kelvor::video

/// What every part of the game may ask of the application. The services are lent, and null until start-up makes them.
class IAppBase {
public:
    /// The one application, which installs itself when it is made; never null. Until then, and in a program that
    /// has none, one that has no services and does nothing.
    static IAppBase* getApp();
    static void setApp(IAppBase* app);

    virtual ~IAppBase() = default;

    virtual void Destroy() {}
    virtual bool Init(kelvor::IDevice*) { return true; }
    virtual void Update() {}
    virtual bool IsClosed() const { return false; }

    virtual kelvor::IDevice* getDevice() const { return nullptr; }
    virtual kelvor::video::IVideoDriver* getDriver() const { return nullptr; }
    virtual kelvor::scene::CSceneManager* getSceneMgr() const { return nullptr; }
    virtual kelvor::video::CTextureManager* getTextureMgr() const { return nullptr; }
    virtual kelvor::collada::CColladaFactory* getColladaFactory() const { return nullptr; }
    virtual CCustomCamera* getCurrentCamera() const { return nullptr; }
    virtual CPhysicalWorld* getPhysicsWorld() const { return nullptr; }
    virtual MenuMgr* getMenuMgr() const { return nullptr; }

    virtual void onAniEventCallback(const kelvor::collada::STriggeredEvent&, IAnimatedObject*, std::uint32_t) {}
    virtual void onBattleUIEvent(int, int) {}
    virtual void onQzMenuEvent(const _QzMenuEvent&) {}

    /// The party's leader.
    virtual CCharacter* getFieldCharacter() const { return nullptr; }
};
