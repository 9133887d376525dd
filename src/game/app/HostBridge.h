#pragma once

#include "game/data/HostWords.h"

#include <mutex>
#include <optional>

/// Where the host's threads meet the rendering thread: the entry points that the host calls. The words that cross
/// threads are in HostWords.h.

/// The host's key codes.
enum class HostKey : int { Back = 4, Menu = 82, DpadFirst = 19, DpadLast = 23, Search = 84 };
/// The host's touch actions.
enum class HostTouch : int { Up = 0, Down = 1, Move = 2 };

/// Held by appInit, each frame and the UI thread's pause, resume and destroy, so that none of them overlaps another.
std::mutex& frameMutex();

/// After appDestroy, on the thread that has the OpenGL context: ends the application that the host's start made, with
/// its menus and device. The host's next start makes a new one; a process that ends without this leaves what the
/// application holds to the system.
void endHostApplication();

/// Where on the game's screen a touch that the host reports at `x`, `y` lands: on a display turned round, the host's
/// corner is the game's opposite one.
struct TouchPoint {
    int x;
    int y;
};
TouchPoint gamePointOfTouch(int x, int y);
/// Where the game takes a touch that the host reports now: nothing while the OpenGL context is being restored, when
/// the touch is dropped (a lift still ends its finger's press, seen by nothing: appOnTouch); else its point on the
/// game's screen, handed to the application's device at its next frame (a frame with no device drops it).
std::optional<TouchPoint> touchTaken(int x, int y);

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
