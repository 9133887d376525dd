#pragma once

#include <atomic>
#include <cstdint>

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
/// A quit asked for inside a frame, carried out when the frame has ended.
inline std::atomic<bool> g_exitAfterFrame{false};
