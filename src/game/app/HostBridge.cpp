#include "game/app/HostBridge.h"

#include "game/app/Application.h"
#include "game/data/Host.h"
#include "game/data/M_State.h"
#include "game/data/VariableRes.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/gles2/CreateDriver.h"
#include "platform/AppLog.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr int kFramesSkippedAfterResume = 3;
/// The manufacturer whose phones decode S3TC DXT5 textures.
constexpr int kDxtManufacturer = 2;

StateCode currentState() {
    const M_State* state = Application::m_Instance.getState();
    return state ? state->getState() : GAME_NO_REQUEST;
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

void destroyAndExit() {
    appDestroy();
    Host::current().exit();
}

}  // namespace

std::mutex& frameMutex() {
    static std::mutex mutex;
    return mutex;
}

extern "C" {

int appInit() {
    std::lock_guard lock(frameMutex());
    [[maybe_unused]] const unsigned version = openGlVersion();
    const int manufacturer = nativeGet_PhoneManufacturer();
    kelvor::video::g_isDxTCompression = manufacturer == kDxtManufacturer ? 1 : 0;
    g_bDeviceCliq2 = manufacturer == 5;
    VariableRes::s_DeviceCapability = manufacturer != 0 ? VariableRes::High : VariableRes::Low;
    InitGL();
    Application::m_Instance.Create();
    return IAppBase::getApp()->Init(nullptr) ? 1 : -1;
}

int appUpdate() {
    if (!g_appAlive) return 0;
    {
        std::lock_guard lock(frameMutex());
        // A destroy from the UI thread may have come while this frame waited for the lock.
        if (!g_appAlive) return 0;
        if (m_timerForResume > 0) {
            if (--m_timerForResume == 0) InitGL();
            return 1;
        }
        IAppBase* app = IAppBase::getApp();
        mTimeCallbackFinished = 0;
        kelvor::IDevice* device = app->getDevice();
        if (device && device->run() && !app->IsClosed()) {
            app->Update();
            std::this_thread::sleep_for(std::chrono::microseconds(1));
        }
        mTimeCallbackFinished = 1;
    }
    if (g_exitAfterFrame.exchange(false)) destroyAndExit();
    return 1;
}

void appOnTouch(int action, int x, int y, int pointerId) {
    if (m_bOGLLostContext) return;
    kelvor::IDevice* device = IAppBase::getApp()->getDevice();
    if (!device) return;
    kelvor::SEvent::SMouseInput touch{pointerId, x, y, 0, mouseKindOf(action)};
    if (Orientation == -1) {
        touch.x = g_screen_width - x;
        touch.y = g_screen_height - y;
    }
    device->postMouseEventFromUser(kelvor::SEvent(touch), true);
}

void appKeyReleased(int keyCode) {
    if (keyCode == static_cast<int>(HostKey::Menu)) menukey = 1;
    if (keyCode == static_cast<int>(HostKey::Back)) backkey = 1;
}

void appPause() {
    std::lock_guard lock(frameMutex());
    Application::m_Instance.PauseGame();
}

void appResume() {
    std::lock_guard lock(frameMutex());
    Application::m_Instance.ResumeGame();
    m_timerForResume = kFramesSkippedAfterResume;
}

void appDestroy() {
    std::lock_guard lock(frameMutex());
    IAppBase::getApp()->Destroy();
    // The bridge is as before the first surface: the host's next surface makes a new application, which the words
    // of the last one's frames, keys, tilt and turned display must not reach.
    g_appAlive = 0;
    m_timerForResume = 0;
    m_bOGLLostContext = 0;
    g_nLoadingStep = 0;
    backkey = 0;
    menukey = 0;
    Orientation = 1;
    mAccelerometerY = 0;
    g_exitAfterFrame = false;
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
    Application::m_Instance.SetOrientation(driverOrientation);
    if (auto* driver = Application::m_Instance.getDriver())
        driver->setOrientation(static_cast<kelvor::video::E_ORIENTATION>(driverOrientation));
}

int isOrientationChange() {
    return currentState() == GAME_MAIN_MENU ? 1 : 0;
}

int getState(int keyCode) {
    if (keyCode == static_cast<int>(HostKey::Back)) {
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
    if (!isOrientationChange() || !Enable_Orientation) return;
    if (orientation == Orientation) return;
    {
        std::lock_guard lock(frameMutex());
        SetFinalOrientation(orientation);
    }
    Orientation = orientation;
}

void appAccelerometer(float, float y, float) {
    constexpr float kTiltScale = 0.1f;
    mAccelerometerY = Orientation == 1 ? y * kTiltScale : y * -kTiltScale;
}

void appOnSize(int width, int height) {
    g_screen_width = std::max(width, height);
    g_screen_height = std::min(width, height);
}

void appResize(int width, int height) {
    g_screen_width = width;
    g_screen_height = height;
}

void appSurfaceCreated(int lostContext) {
    if (!g_appAlive) {
        appInit();
        g_appAlive = 1;
        return;
    }
    m_bOGLLostContext = lostContext;
    if (lostContext == 1) g_nLoadingStep = 0;
}
}
