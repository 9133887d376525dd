#include "game/app/HostBridge.h"

#include "game/app/Application.h"
#include "game/data/AppSession.h"
#include "game/data/Host.h"
#include "game/data/M_State.h"
#include "game/data/VariableRes.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/gles2/CreateDriver.h"
#include "platform/AppLog.h"
#include "platform/Files.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

constexpr int kFramesSkippedAfterResume = 3;
/// The manufacturer whose phones decode S3TC DXT5 textures.
constexpr int kDxtManufacturer = 2;

/// The process's own: the one application that the host's start made, which lives until the host starts another
/// or its owner ends it, and the lock that keeps pause, resume and destroy from other threads outside its frames.
struct HostProcess {
    std::mutex frame;
    std::unique_ptr<Application> application;  ///< Ends before its lock.
};

HostProcess& hostProcess() {
    static HostProcess process;
    return process;
}

std::unique_ptr<Application>& hostApplication() {
    return hostProcess().application;
}

/// The host's application's state; its caller holds the frame lock, since the rendering thread may be making or
/// ending the application.
StateCode currentState() {
    const Application* app = hostApplication().get();
    const M_State* state = app ? app->getState() : nullptr;
    return state ? state->getState() : GAME_NO_REQUEST;
}

/// The host's application and its device and menus go, the last application before it being the floors' again.
void releaseHostApplication() {
    std::unique_ptr<Application>& app = hostApplication();
    if (!app) return;
    app->Release();
    app.reset();
}

kelvor::E_MOUSE_EVENT_KIND mouseKindOf(int action) {
    switch (static_cast<HostTouch>(action)) {
    case HostTouch::Down: return kelvor::EMEK_LEFT_PRESSED;
    case HostTouch::Move: return kelvor::EMEK_MOVED;
    case HostTouch::Up: break;
    }
    return kelvor::EMEK_LEFT_RELEASED;
}

/// The OpenGL ES version from its text, as major * 100 + minor.
unsigned openGlVersion() {
    const char* text = "OPENGL 2.0";
    while (*text && (*text < '0' || *text > '9')) ++text;
    unsigned major = 0;
    unsigned minor = 0;
    if (std::sscanf(text, "%u.%u", &major, &minor) != 2) return 0;
    return major * 100 + minor;
}

/// On the rendering thread, inside the frame lock: the touches that the UI thread sent go to the running
/// application's device, in their order, for its next tick; without a device they are dropped.
void handTouchesOn(const Application* app) {
    const std::vector<HostTouchEvent> touches = hostWords().touches.take();
    kelvor::IDevice* device = app ? app->getDevice() : nullptr;
    if (!device) return;
    for (const HostTouchEvent& sent : touches) {
        const kelvor::E_MOUSE_EVENT_KIND kind = sent.unseen ? kelvor::EMEK_LEFT_CANCELLED : mouseKindOf(sent.action);
        const kelvor::SEvent::SMouseInput touch{sent.pointerId, sent.x, sent.y, 0, kind};
        device->postMouseEventFromUser(kelvor::SEvent(touch), true);
    }
}

void destroyAndExit() {
    appDestroy();
    Host::current().exit();
}

}  // namespace

std::mutex& frameMutex() {
    return hostProcess().frame;
}

void endHostApplication() {
    std::lock_guard lock(frameMutex());
    releaseHostApplication();
}

TouchPoint gamePointOfTouch(int x, int y) {
    if (hostWords().orientation == -1) return {hostWords().screenWidth - x, hostWords().screenHeight - y};
    return {x, y};
}

std::optional<TouchPoint> touchTaken(int x, int y) {
    if (hostWords().contextLost) return std::nullopt;
    return gamePointOfTouch(x, y);
}

extern "C" {

int appInit() {
    std::lock_guard lock(frameMutex());
    [[maybe_unused]] const unsigned version = openGlVersion();
    const int manufacturer = nativeGet_PhoneManufacturer();
    kelvor::video::g_isDxTCompression = manufacturer == kDxtManufacturer ? 1 : 0;
    hostWords().skipsWideLogo = manufacturer == 5;
    InitGL();
    // A host that made its activity again without the teardown left the last application's menus and device, which
    // go first, in their order; its services, if it was never destroyed, go with them.
    releaseHostApplication();
    // Touches sent to the last application are not the new one's.
    hostWords().touches.clear();
    std::unique_ptr<Application>& app = hostApplication();
    app = std::make_unique<Application>();
    app->Create();
    // The device class is the new application's, which reads it from its start-up on.
    AppSession::current().deviceCapability = manufacturer != 0 ? VariableRes::High : VariableRes::Low;
    return app->Init(nullptr) ? 1 : -1;
}

int appUpdate() {
    if (!hostWords().appAlive) return 0;
    {
        std::lock_guard lock(frameMutex());
        // A destroy from the UI thread may have come while this frame waited for the lock.
        if (!hostWords().appAlive) return 0;
        Application* app = hostApplication().get();
        handTouchesOn(app);
        if (hostWords().framesToSkip > 0) {
            if (--hostWords().framesToSkip == 0) InitGL();
            return 1;
        }
        hostWords().frameDone = 0;
        kelvor::IDevice* device = app ? app->getDevice() : nullptr;
        if (device && device->run() && !app->IsClosed()) {
            app->Update();
            std::this_thread::sleep_for(std::chrono::microseconds(1));
        }
        hostWords().frameDone = 1;
    }
    if (hostWords().exitAfterFrame.exchange(false)) destroyAndExit();
    return 1;
}

void appOnTouch(int action, int x, int y, int pointerId) {
    const std::optional<TouchPoint> at = touchTaken(x, y);
    if (at) {
        hostWords().touches.add(HostTouchEvent{action, at->x, at->y, pointerId});
        return;
    }
    // While the context is restored the player sees no screen to touch, and the touches are dropped; but a finger
    // lifted then no longer holds what it pressed before, which would otherwise stay pressed, and take the next
    // finger put down for this one dragged.
    if (static_cast<HostTouch>(action) == HostTouch::Up)
        hostWords().touches.add(HostTouchEvent{action, 0, 0, pointerId, true});
}

void appKeyReleased(int keyCode) {
    if (keyCode == static_cast<int>(HostKey::Menu)) hostWords().menuKey = 1;
    if (keyCode == static_cast<int>(HostKey::Back)) hostWords().backKey = 1;
}

void appPause() {
    std::lock_guard lock(frameMutex());
    if (Application* app = hostApplication().get()) app->PauseGame();
}

void appResume() {
    std::lock_guard lock(frameMutex());
    if (Application* app = hostApplication().get()) app->ResumeGame();
    hostWords().framesToSkip = kFramesSkippedAfterResume;
}

void appDestroy() {
    std::lock_guard lock(frameMutex());
    if (Application* app = hostApplication().get()) app->Destroy();
    hostWords().forgetApplication();
    // The save folder is another copy's to take from now on.
    platform::releaseFolder();
}

void InitGL() {
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
}

void SetFinalOrientation(int orientation) {
    if (orientation != 1 && orientation != -1) return;
    const int driverOrientation = orientation == 1 ? 0 : 2;
    Application* app = hostApplication().get();
    if (!app) return;
    app->SetOrientation(driverOrientation);
    if (auto* driver = app->getDriver())
        driver->setOrientation(static_cast<kelvor::video::E_ORIENTATION>(driverOrientation));
}

int isOrientationChange() {
    std::lock_guard lock(frameMutex());
    return currentState() == GAME_MAIN_MENU ? 1 : 0;
}

int getState(int keyCode) {
    if (keyCode == static_cast<int>(HostKey::Back)) {
        std::lock_guard lock(frameMutex());
        switch (currentState()) {
        case GAME_LOGO:
        case GAME_SPLASH: return 2;
        default: return 1;
        }
    }
    const bool dpad = keyCode >= static_cast<int>(HostKey::DpadFirst) && keyCode <= static_cast<int>(HostKey::DpadLast);
    if (dpad || keyCode == static_cast<int>(HostKey::Search)) return 0;
    return 1;
}

void appSetOrientation(int orientation) {
    std::lock_guard lock(frameMutex());
    if (currentState() != GAME_MAIN_MENU) return;
    if (orientation == hostWords().orientation) return;
    SetFinalOrientation(orientation);
    hostWords().orientation = orientation;
}

void appAccelerometer(float, float y, float) {
    constexpr float kTiltScale = 0.1f;
    hostWords().tilt = hostWords().orientation == 1 ? y * kTiltScale : y * -kTiltScale;
}

void appOnSize(int width, int height) {
    hostWords().screenWidth = std::max(width, height);
    hostWords().screenHeight = std::min(width, height);
}

void appResize(int width, int height) {
    hostWords().screenWidth = width;
    hostWords().screenHeight = height;
}

void appSurfaceCreated(int lostContext) {
    if (!hostWords().appAlive) {
        appInit();
        hostWords().appAlive = 1;
        return;
    }
    hostWords().contextLost = lostContext;
    if (lostContext == 1) hostWords().restoreStep = 0;
}
}
