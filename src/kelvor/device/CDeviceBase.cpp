#include "kelvor/device/CDeviceBase.h"

#include "kelvor/collada/CColladaBinaryFileLoader.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/AnimationHooks.h"
#include "kelvor/collada/animation/CAnimationStreamingManager.h"
#include "kelvor/collada/material/EffectLibrary.h"
#include "kelvor/collada/particles/CParticleSystemSceneNode.h"
#include "kelvor/core/ICursorControl.h"
#include "kelvor/core/IEventReceiver.h"
#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/InitSteps.h"
#include "kelvor/device/VAriDoveded.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/os/CTimer.h"
#include "kelvor/os/ILogger.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/driver/C2DDriver.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <string_view>

namespace kelvor {

namespace {

collada::CEffectLibrary s_effectLibrary;

}  // namespace

CDeviceBase::CDeviceBase(const SCreationParameters& parameters)
    : m_parameters(parameters), m_userReceiver(parameters.eventReceiver) {
    init();

    VAriDoveded& factory = VAriDoveded::getInstance();
    m_assetFileManager = factory.createAssetFileManager(*this);
    m_animationStreamingManager = factory.createAnimationStreamingManager();
    // The animators of the files loaded for this device play from its blocks.
    if (auto* files = dynamic_cast<collada::CResFileManager*>(m_assetFileManager.get()))
        files->setAnimationStreamingManager(m_animationStreamingManager.get());

    m_timer = makeRef<CTimer>();

    m_logger = os::Printer::Logger;
    if (m_logger) m_logger->setReceiver(m_userReceiver);

    m_fileSystem = factory.createFileSystem();

    os::Printer::logf(ELL_INFORMATION, "Kelvor Engine version %s", EngineVersion);
    checkVersion(parameters.versionString);
}

CDeviceBase::~CDeviceBase() {
    // Users go before what they use, and all of them before the state that the init steps keep.
    m_inputReceivingSceneManager.reset();
    m_sceneManager.reset();
    // Scene files hold textures and buffers of the driver, which no longer loads through the manager.
    if (m_videoDriver) collada::CResFileManager::lend(*m_videoDriver, nullptr);
    // Files that others still hold find no blocks once the streaming manager has gone.
    if (auto* files = dynamic_cast<collada::CResFileManager*>(m_assetFileManager.get()))
        files->setAnimationStreamingManager(nullptr);
    m_assetFileManager.reset();
    m_animationStreamingManager.reset();
    m_guiEnvironment.reset();
    m_2DDriver.reset();
    m_videoDriver.reset();
    m_cursorControl.reset();
    m_timer.reset();
    m_fileSystem.reset();
    exit();
    releaseLogger();
}

void CDeviceBase::releaseLogger() {
    ILogger* logger = m_logger.detach();
    if (!logger) return;
    const bool installed = os::Printer::Logger == logger;
    if (logger->drop() && installed) os::Printer::Logger = nullptr;
}

void CDeviceBase::createGUIAndScene(boost::intrusive_ptr<video::IVideoDriver> driver,
                                    boost::intrusive_ptr<gui::ICursorControl> cursorControl) {
    m_cursorControl = std::move(cursorControl);
    m_videoDriver = std::move(driver);
    if (!m_videoDriver) return;

    VAriDoveded& factory = VAriDoveded::getInstance();
    m_2DDriver = makeRef<video::C2DDriver>(getVideoDriver());
    m_guiEnvironment = factory.createGUIEnvironment(getFileSystem(), getVideoDriver(), /*osOperator=*/nullptr);
    collada::installSceneManagerHooks();
    m_sceneManager =
        factory.createSceneManager(getVideoDriver(), getFileSystem(), getCursorControl(), getGUIEnvironment());
    if (m_sceneManager)
        m_sceneManager->setBatchBufferSizes(m_parameters.batchVertexBufferSize, m_parameters.batchIndexBufferSize);
    // The driver loads scene files through this device's manager, and effects through the files loaded for it.
    if (auto* files = dynamic_cast<collada::CResFileManager*>(m_assetFileManager.get()))
        collada::CResFileManager::lend(*m_videoDriver, files);
    if (m_assetFileManager) video::EffectLibrary = &s_effectLibrary;
    collada::installAnimationHooks();
    collada::installParticleHooks();
    setEventReceiver(m_userReceiver);
}

bool CDeviceBase::checkVersion(const char* version) const {
    if (!version) version = "";
    if (std::string_view(version) == EngineVersion) return true;
    os::Printer::logf(ELL_WARNING,
                      "Warning: The library version of the Kelvor Engine (%s) does not match the version the "
                      "application was compiled with (%s). This may cause problems.",
                      EngineVersion, version);
    return false;
}

video::E_PIXEL_FORMAT CDeviceBase::getColorFormat() const {
    return video::E_PIXEL_FORMAT::R5G6B5;
}

bool CDeviceBase::run() {
    // The lock is never held during delivery, so a receiver may queue further events.
    while (const auto entry = m_events.pop()) {
        route(entry->needsScreenOffset ? withScreenOffset(entry->event) : entry->event);
    }
    return runImpl();
}

bool CDeviceBase::postEventFromUser(const SEvent& event, bool queued) {
    if (!queued) return route(event);
    m_events.push({.event = event, .needsScreenOffset = false});
    return true;
}

bool CDeviceBase::postMouseEventFromUser(const SEvent& event, bool queued) {
    if (!queued) return route(withScreenOffset(event));
    m_events.push({.event = event, .needsScreenOffset = true});
    return true;
}

SEvent CDeviceBase::withScreenOffset(SEvent event) const {
    const core::position2di origin = m_videoDriver->getFramebuffer()->getOrigin();
    event.mouse.x -= origin.x;
    event.mouse.y -= origin.y;
    return event;
}

bool CDeviceBase::route(const SEvent& event) {
    if (m_userReceiver && m_userReceiver->onEvent(event)) return true;
    if (m_guiEnvironment && m_guiEnvironment->postEventFromUser(event)) return true;
    const auto sceneManager = m_inputReceivingSceneManager ? m_inputReceivingSceneManager : m_sceneManager;
    return sceneManager && sceneManager->postEventFromUser(event);
}

void CDeviceBase::setEventReceiver(IEventReceiver* receiver) {
    m_userReceiver = receiver;
    if (m_logger) m_logger->setReceiver(receiver);
    if (m_guiEnvironment) m_guiEnvironment->setUserEventReceiver(receiver);
}

void CDeviceBase::setInputReceivingSceneManager(scene::CSceneManager* sceneManager) {
    m_inputReceivingSceneManager = sceneManager;
}

}  // namespace kelvor
