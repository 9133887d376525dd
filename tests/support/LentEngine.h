#pragma once

#include "game/data/IAppBase.h"

namespace support {

/// The engine's driver, scene and scene-file factory as a test lends them to the game's pieces: while it lives it
/// answers for them, and the application that stood before it answers everything else, as it does again after.
class LentEngine final : public IAppBase {
public:
    explicit LentEngine(kelvor::video::IVideoDriver* driver, kelvor::scene::CSceneManager* scene = nullptr,
                        kelvor::collada::CColladaFactory* factory = nullptr)
        : m_driver(driver), m_scene(scene), m_factory(factory), m_before(IAppBase::getApp()) {
        IAppBase::setApp(this);
    }
    ~LentEngine() override { IAppBase::setApp(m_before); }
    LentEngine(const LentEngine&) = delete;
    LentEngine& operator=(const LentEngine&) = delete;

    kelvor::video::IVideoDriver* getDriver() const override { return m_driver; }
    kelvor::scene::CSceneManager* getSceneMgr() const override { return m_scene; }
    kelvor::collada::CColladaFactory* getColladaFactory() const override { return m_factory; }

    std::uint32_t getFrameTime() const override { return m_before->getFrameTime(); }
    std::uint32_t getStateTime() const override { return m_before->getStateTime(); }
    void setStateTime(std::uint32_t time) override { m_before->setStateTime(time); }
    int getWidth() const override { return m_before->getWidth(); }
    int getHeight() const override { return m_before->getHeight(); }
    const std::string& getVersionText() const override { return m_before->getVersionText(); }
    bool isBattleIdle() const override { return m_before->isBattleIdle(); }
    void setBattleIdle(bool idle) override { m_before->setBattleIdle(idle); }
    kelvor::IDevice* getDevice() const override { return m_before->getDevice(); }
    kelvor::video::CTextureManager* getTextureMgr() const override { return m_before->getTextureMgr(); }
    MenuMgr* getMenuMgr() const override { return m_before->getMenuMgr(); }
    void setUIProcessEnable(int screen, bool on) override { m_before->setUIProcessEnable(screen, on); }
    void onQzMenuEvent(const _QzMenuEvent& event) override { m_before->onQzMenuEvent(event); }

    kelvor::video::IVideoDriver* m_driver;
    kelvor::scene::CSceneManager* m_scene;
    kelvor::collada::CColladaFactory* m_factory;

private:
    IAppBase* m_before;
};

}  // namespace support
