#pragma once

#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "kelvor/collada/CResFileManager.h"

namespace support {

/// The engine's driver, scene and scene-file factory as a test lends them to the game's pieces: while it lives it
/// answers the engine's port for them, and the engine that answered before it gives the device and the textures; that
/// one answers again after.
class LentEngine final : public IEngine {
public:
    explicit LentEngine(kelvor::video::IVideoDriver* driver, kelvor::scene::CSceneManager* scene = nullptr,
                        kelvor::collada::CColladaFactory* factory = nullptr)
        : m_driver(driver), m_scene(scene), m_factory(factory), m_before(ports::get<IEngine>()) {
        ports::lend<IEngine>(*this);
    }
    ~LentEngine() override { ports::lend<IEngine>(m_before); }
    LentEngine(const LentEngine&) = delete;
    LentEngine& operator=(const LentEngine&) = delete;

    kelvor::video::IVideoDriver* getDriver() const override { return m_driver; }
    kelvor::scene::CSceneManager* getSceneMgr() const override { return m_scene; }
    kelvor::collada::CColladaFactory* getColladaFactory() const override { return m_factory; }
    kelvor::collada::CResFileManager* getResFileManager() const override {
        return kelvor::collada::CResFileManager::of(m_driver);
    }
    kelvor::IDevice* getDevice() const override { return m_before.getDevice(); }
    kelvor::video::CTextureManager* getTextureMgr() const override { return m_before.getTextureMgr(); }

    kelvor::video::IVideoDriver* m_driver;
    kelvor::scene::CSceneManager* m_scene;
    kelvor::collada::CColladaFactory* m_factory;

private:
    IEngine& m_before;
};

}  // namespace support
