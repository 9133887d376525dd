#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

/// A touch as the host's UI thread sent it, already mirrored for a reversed display.
struct HostTouchEvent {
    int action = 0;
    int x = 0;
    int y = 0;
    int pointerId = 0;
    /// A lift that came while the game could not take touches (its OpenGL context being restored): it still ends the
    /// finger's press, as a lift that nothing under the finger saw.
    bool unseen = false;
};

/// The touches that the host's UI thread has sent and the rendering thread has not yet taken. The UI thread only
/// adds to it; the rendering thread takes them all at the start of a frame and hands them to the running
/// application's device, so that no touch asks the UI thread's way to an application that the rendering thread may
/// be making or ending.
class HostTouches {
public:
    void add(const HostTouchEvent& touch) {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(touch);
    }
    /// Every touch sent since the last take, in the order sent.
    std::vector<HostTouchEvent> take() {
        std::vector<HostTouchEvent> taken;
        std::lock_guard lock(m_mutex);
        taken.swap(m_pending);
        return taken;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_pending.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<HostTouchEvent> m_pending;
};

/// Where the host's threads meet the rendering thread. The host's rendering thread makes the frames; its UI thread
/// sends touches, keys, sizes, pause and resume; its sensor thread sends the tilt. Each word that crosses threads is
/// one atomic, and no order between them is relied on. The words are the host bridge's: the host sends its size and
/// orientation before the first application is made and may send keys and tilt between two, so they outlive every
/// application; the bridge sets the application's own back to these values when an application is destroyed.
struct HostWords {
    /// Set once the first surface creation has run appInit.
    std::atomic<int> appAlive{0};
    /// Set while the OpenGL context is being restored after a loss.
    std::atomic<int> contextLost{0};
    /// The step of the context restore.
    std::atomic<int> restoreStep{0};
    /// Frames still to skip after a resume.
    std::atomic<int> framesToSkip{0};
    /// 0 while a frame's engine tick and application update run.
    std::atomic<int> frameDone{1};
    /// A released BACK or MENU key that the next frame handles.
    std::atomic<std::uint8_t> backKey{0};
    std::atomic<std::uint8_t> menuKey{0};
    /// The orientation last accepted from the host: 1 normal, -1 reversed.
    std::atomic<int> orientation{1};
    /// The scaled tilt that steers the mount in a race.
    std::atomic<float> tilt{0};
    /// The surface's size as the host reported it.
    std::atomic<int> screenWidth{800};
    std::atomic<int> screenHeight{480};
    /// A device class that never plays the 854-pixel logo video.
    std::atomic<std::uint8_t> skipsWideLogo{0};
    /// A quit asked for inside a frame, carried out when the frame has ended.
    std::atomic<bool> exitAfterFrame{false};
    /// The touches on their way to the next frame.
    HostTouches touches;

    /// As before the first surface: the host's next surface makes a new application, which the words of the last
    /// one's frames, keys, tilt and turned display must not reach. The surface's size and the device class stay.
    void forgetApplication() {
        appAlive = 0;
        framesToSkip = 0;
        contextLost = 0;
        restoreStep = 0;
        backKey = 0;
        menuKey = 0;
        orientation = 1;
        tilt = 0;
        exitAfterFrame = false;
        touches.clear();
    }
};

/// The words of the host that runs the game.
HostWords& hostWords();
