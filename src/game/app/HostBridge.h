#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

/// Where the host's threads meet the rendering thread. The host's rendering thread makes the frames; its UI thread
/// sends touches, keys, sizes, pause and resume; its sensor thread sends the tilt. Each word that crosses threads is
/// one atomic, and no order between them is relied on.

/// Set once the first surface creation has run appInit.
inline std::atomic<int> g_appAlive{0};
/// Set while the OpenGL context is being restored after a loss.
inline std::atomic<int> m_bOGLLostContext{0};
/// The step of the context restore.
inline std::atomic<int> g_nLoadingStep{0};
/// Frames still to skip after a resume.
inline std::atomic<int> m_timerForResume{0};
/// 0 while a frame's engine tick and application update run.
inline std::atomic<int> mTimeCallbackFinished{1};
/// A released BACK or MENU key that the next frame handles.
inline std::atomic<std::uint8_t> backkey{0};
inline std::atomic<std::uint8_t> menukey{0};
/// The orientation last accepted from the host: 1 normal, -1 reversed.
inline std::atomic<int> Orientation{1};
/// Orientation changes are honoured while non-zero.
inline std::atomic<int> Enable_Orientation{1};
/// The scaled tilt that steers the mount in a race.
inline std::atomic<float> mAccelerometerY{0};
/// The surface's size as the host reported it.
inline std::atomic<int> g_screen_width{800};
inline std::atomic<int> g_screen_height{480};
/// A device class that never plays the 854-pixel logo video.
inline std::atomic<std::uint8_t> g_bDeviceCliq2{0};

/// The host's key codes.
enum class HostKey : int { Back = 4, Menu = 82, DpadFirst = 19, DpadLast = 23, Search = 84 };
/// The host's touch actions.
enum class HostTouch : int { Up = 0, Down = 1, Move = 2 };

/// Held by appInit, each frame and the UI thread's pause, resume and destroy, so that none of them overlaps another.
std::mutex& frameMutex();

/// A quit asked for inside a frame, carried out when the frame has ended.
void requestExitAfterFrame();

extern "C" {
/// 1 when the application started, -1 when it has no device or driver.
int appInit();
/// One frame; 0 before appInit ran, else 1.
int appUpdate();
/// Queues a touch for the next frame; an action is one of HostTouch.
void appOnTouch(int action, int x, int y, int pointerId);
void appKeyReleased(int keyCode);
void appPause();
/// Resumes the sounds at once; the next three frames are skipped.
void appResume();
void appDestroy();
void InitGL();
void SetFinalOrientation(int orientation);
/// 1 in the main menu, where the display may turn.
int isOrientationChange();
/// Whether the game takes a key: 0 when it does not; the host gives 1 and 2 their meaning.
int getState(int keyCode);
/// The host's orientation report.
void appSetOrientation(int orientation);
void appAccelerometer(float x, float y, float z);
/// Stores a size in landscape order.
void appOnSize(int width, int height);
/// Stores a size as it comes.
void appResize(int width, int height);
/// A surface was created; the flag tells a lost context. The first call runs appInit.
void appSurfaceCreated(int lostContext);
}
