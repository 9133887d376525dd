#pragma once

// GUI and scene description files with every kind of element, node and animator, for the seed corpora, and the
// device that loads and draws them.

#include "kelvor/core/IDevice.h"
#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/device/createDevice.h"
#include "kelvor/gui/CGUIEnvironment.h"
#include "kelvor/gui/GUITypes.h"
#include "kelvor/gui/IGUIElement.h"
#include "kelvor/gui/IGUIWidgets.h"
#include "kelvor/gui/widgets/CGUIContextMenu.h"
#include "kelvor/gui/widgets/CGUITabControl.h"
#include "kelvor/gui/widgets/lists/CGUIComboBox.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"
#include "kelvor/gui/widgets/lists/CGUITable.h"
#include "kelvor/gui/widgets/windows/CGUIWindow.h"
#include "kelvor/io/CMemoryReadFile.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/factory/CDefaultSceneNodeAnimatorFactory.h"
#include "kelvor/scene/particle/CParticleSystemSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace descriptions {

/// An engine on the driver that draws nothing.
inline boost::intrusive_ptr<kelvor::IDevice> makeDevice() {
    return kelvor::createDevice(kelvor::video::E_DRIVER_TYPE::Null, {320, 240});
}

/// One engine for writing the seeds.
inline kelvor::IDevice& device() {
    static const boost::intrusive_ptr<kelvor::IDevice> made = makeDevice();
    return *made;
}

inline std::string textOf(const kelvor::io::CMemoryWriteFile& file) {
    return {reinterpret_cast<const char*>(file.getBuffer()), static_cast<std::size_t>(file.getBufferSize())};
}

/// Moves the engine's clock on and draws a frame of the scene and the GUI.
inline void drawFrames(kelvor::IDevice& engine, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        kelvor::ITimer* timer = engine.getTimer();
        timer->setTime(timer->getTime() + 40);
        engine.getSceneManager()->update();
        kelvor::video::IVideoDriver* driver = engine.getVideoDriver();
        driver->beginScene();
        engine.getSceneManager()->drawAll();
        engine.getGUIEnvironment()->drawAll();
        driver->endScene();
    }
}

/// Sends what a player does through the engine, as the host does: for each element that the GUI holds (the first
/// `kMostElements`, in tree order), the pointer moves onto its centre, presses, drags a little and lets go, the wheel
/// turns, and keys go down and up, typed characters and the keys that move between and inside widgets. The scene gets
/// what the GUI leaves, which drives its cameras.
inline void sendInput(kelvor::IDevice& engine) {
    using namespace kelvor;
    constexpr std::size_t kMostElements = 48;
    std::vector<core::position2di> centres = {{160, 120}, {5, 5}};
    std::vector<const gui::IGUIElement*> pending = {engine.getGUIEnvironment()->getRootGUIElement()};
    while (!pending.empty() && centres.size() < kMostElements) {
        const gui::IGUIElement* element = pending.back();
        pending.pop_back();
        centres.push_back(element->getAbsolutePosition().getCenter());
        for (const gui::IGUIElement* child : element->getChildren()) pending.push_back(child);
    }
    const auto mouse = [&](E_MOUSE_EVENT_KIND kind, core::position2di at, float wheel = 0) {
        engine.postEventFromUser(SEvent(SEvent::SMouseInput{0, at.x, at.y, wheel, kind}));
    };
    const auto key = [&](std::uint32_t code, wchar_t character, bool shift = false, bool control = false) {
        for (const bool down : {true, false})
            engine.postEventFromUser(SEvent(SEvent::SKeyInput{character, code, down, shift, control}));
    };
    for (const core::position2di& centre : centres) {
        mouse(EMEK_MOVED, centre);
        mouse(EMEK_LEFT_PRESSED, centre);
        mouse(EMEK_MOVED, {centre.x + 6, centre.y + 3});
        mouse(EMEK_LEFT_RELEASED, {centre.x + 6, centre.y + 3});
        mouse(EMEK_WHEEL, centre, -1);
        mouse(EMEK_RIGHT_PRESSED, centre);
        mouse(EMEK_RIGHT_RELEASED, centre);
        key('A', L'a');
        key(EKC_DOWN, 0);
        key(EKC_RETURN, L'\r');
    }
    for (const std::uint32_t code : {EKC_TAB, EKC_LEFT, EKC_RIGHT, EKC_UP, EKC_HOME, EKC_END, EKC_PAGE_UP,
                                     EKC_PAGE_DOWN, EKC_BACKSPACE, EKC_DELETE, EKC_SPACE, EKC_ESCAPE, EKC_F1})
        key(code, code == EKC_SPACE ? L' ' : 0);
    key(EKC_TAB, 0, true);
    key('C', L'c', false, true);
    key('V', L'v', false, true);
    key('X', L'x', false, true);
    key(EKC_LEFT, 0, true);
    key(EKC_END, 0, true);
}

/// One input of a description fuzzer on `engine`: the file is loaded and drawn for a few frames; when it loaded, it
/// is saved, cleared, loaded again from what was saved and drawn again. Between the frames the player's input goes
/// through the engine. `kind` loads a file (true when it loaded), saves into a file and clears what is loaded; it may
/// also use what it loaded.
template <class Kind>
int loadDrawSaveAndLoadAgain(kelvor::IDevice& engine, const std::uint8_t* data, std::size_t size, const char* name,
                             Kind kind) {
    constexpr std::size_t kLargestInput = 1 << 20;
    constexpr int kFramesDrawn = 3;
    if (size > kLargestInput) return 0;
    const auto loadAndDraw = [&](const void* bytes, std::size_t length) {
        kelvor::io::CMemoryReadFile file(bytes, static_cast<std::int32_t>(length), name, false);
        const bool loaded = kind.load(engine, file);
        drawFrames(engine, 1);
        sendInput(engine);
        // A kind may also use what it loaded as a program would, between the frames.
        if constexpr (requires { kind.use(engine); }) kind.use(engine);
        drawFrames(engine, kFramesDrawn - 1);
        return loaded;
    };
    if (loadAndDraw(data, size)) {
        kelvor::io::CMemoryWriteFile saved;
        kind.save(engine, saved);
        kind.clear(engine);
        loadAndDraw(saved.getBuffer(), static_cast<std::size_t>(saved.getBufferSize()));
    }
    kind.clear(engine);
    return 0;
}

/// The same on an engine of its own, so that nothing one file leaves behind changes how the next one runs; the log
/// is silenced.
template <class Kind>
int loadDrawSaveAndLoadAgain(const std::uint8_t* data, std::size_t size, const char* name, Kind kind) {
    static const bool quiet = [] {
        platform::setLogSink([](platform::LogPriority, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const boost::intrusive_ptr<kelvor::IDevice> engine = makeDevice();
    return loadDrawSaveAndLoadAgain(*engine, data, size, name, kind);
}

/// A window holding one element of every kind the default factory makes, a tab control whose tab holds them again,
/// and lists, menus and a table with entries.
inline std::string everyGuiElement(int only = -1) {
    using namespace kelvor::gui;
    auto& gui = static_cast<CGUIEnvironment&>(*device().getGUIEnvironment());
    gui.clear();
    IGUIEnvironment& ui = gui;
    IGUIElement* window = ui.addWindow({10, 10, 300, 220}, false, L"All");
    auto* tabs = ui.addTabControl({0, 120, 280, 200}, window);
    IGUIElement* tab = tabs->addTab(L"First");
    tabs->addTab(L"Second");
    for (IGUIElement* parent : {window, tab}) {
        for (int type = 0; type < EGUIET_COUNT; ++type) {
            if (only >= 0 && type != only) continue;
            if (IGUIElement* element = gui.addGUIElement(GUIElementTypeNames[type], parent)) {
                element->setRelativePosition(kelvor::core::recti{type * 3, type * 2, type * 3 + 40, type * 2 + 20});
                element->setText(L"text");
            }
        }
    }
    ui.addListBox({0, 0, 60, 60}, window)->addItem(L"one");
    ui.addComboBox({0, 0, 60, 20}, window)->addItem(L"two");
    ui.addContextMenu({0, 0, 60, 60}, window)->addItem(L"three", 7, true, true);
    ui.addMenu(window)->addItem(L"File");
    CGUITable* table = ui.addTable({0, 0, 100, 60}, window);
    table->addColumn(L"Name");
    table->addColumn(L"Level");
    table->addRow(0);
    table->setCellText(0, 0, L"Hero");
    table->setCellText(0, 1, L"7");
    kelvor::io::CMemoryWriteFile file;
    gui.saveGUI(&file, nullptr);
    gui.clear();
    return textOf(file);
}

/// A node of every kind the default factory makes, each carrying every kind of animator; a particle system with each
/// emitter and every affector in turn.
inline std::string everySceneNode(const char* only = nullptr) {
    using namespace kelvor::scene;
    CSceneManager& scenes = *device().getSceneManager();
    scenes.clear();
    CDefaultSceneNodeAnimatorFactory animators(&scenes, nullptr);
    ISceneNode* group = scenes.addSceneNode("empty");
    for (const char* type :
         {"cube", "sphere", "text", "terrain", "skyBox", "mesh", "light", "empty", "dummyTransformation", "camera",
          "billBoard", "animatedMesh", "particleSystem", "cameraMaya", "cameraFPS"}) {
        if (only && std::string_view(type) != only) continue;
        ISceneNode* node = scenes.addSceneNode(type, group);
        if (!node) continue;
        node->setName(type);
        for (std::uint32_t kind = 0; kind < animators.getCreatableSceneNodeAnimatorTypeCount(); ++kind)
            (void)animators.createSceneNodeAnimator(animators.getCreateableSceneNodeAnimatorTypeName(kind), node);
    }
    const SEmitterSettings settings{.direction = {0, 0.03f, 0},
                                    .minParticlesPerSecond = 5,
                                    .maxParticlesPerSecond = 10,
                                    .minStartColor = {255, 0, 0, 0},
                                    .maxStartColor = {255, 255, 255, 255},
                                    .minLifeTime = 200,
                                    .maxLifeTime = 2000,
                                    .maxAngleDegrees = 30};
    for (const bool box : {false, true}) {
        if (only && std::string_view(only) != "particleSystem") break;
        auto* particles = static_cast<CParticleSystemSceneNode*>(scenes.addSceneNode("particleSystem"));
        if (!particles) continue;
        if (box)
            particles->setEmitter(particles->createBoxEmitter({{-1, -1, -1}, {1, 1, 1}}, settings).get());
        else
            particles->setEmitter(particles->createPointEmitter(settings).get());
        particles->addAffector(particles->createFadeOutParticleAffector({0, 0, 0, 0}, 500).get());
        particles->addAffector(particles->createGravityAffector({0, -0.03f, 0}, 800).get());
        particles->addAffector(particles->createSpinAffector(500, 10).get());
        particles->addAffector(particles->createSizeAffector(2, 0.5f, 300, 300).get());
        particles->addAffector(particles->createRotationAffector({5, 5, 5}, {0, 0, 0}).get());
        particles->addAffector(particles->createAttractionAffector({0, 5, 0}, 1, true, true, true, true).get());
    }
    kelvor::io::CMemoryWriteFile file;
    scenes.saveScene(&file);
    scenes.clear();
    return textOf(file);
}

/// The same document in 8-bit text: the writers write 32-bit characters, which the reader takes in any width.
inline std::string narrowed(const std::string& wide) {
    std::string text;
    for (std::size_t i = 4; i + 3 < wide.size(); i += 4) text += wide[i];
    return text;
}

}  // namespace descriptions
