#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <cstdint>

namespace kelvor::scene {

/// Turns the host's time into an animator's own. All times are milliseconds.
class ITimeController : public virtual IReferenceCounted {
public:
    virtual std::int32_t update(std::int32_t hostTime) { return hostTime; }
};

/// A clock that plays one of several clips, or a range of time.
class ITimelineController : public ITimeController {
public:
    static constexpr std::int32_t NoClip = -1;
    using EndCallback = void (*)(ITimelineController* controller, void* userData);

    virtual void jumpTo(std::int32_t time) { m_currentTime = time; }
    virtual void setClip(std::int32_t index) = 0;
    /// The clip's index; NoClip, with nothing changed, for an unknown name.
    virtual std::int32_t setClip(const char* name) = 0;
    virtual std::int32_t getClipIndex(const char* name) const = 0;
    virtual std::int32_t getClipCount() const = 0;
    virtual std::int32_t getClipStart(std::int32_t index) const = 0;
    virtual std::int32_t getClipEnd(std::int32_t index) const = 0;
    virtual std::int32_t getClipLength(std::int32_t index) const = 0;
    virtual std::int32_t getCurrentClipStart() const = 0;
    virtual std::int32_t getCurrentClipEnd() const = 0;
    virtual std::int32_t getCurrentClipLength() const = 0;
    virtual std::int32_t getCurrentClipIndex() const = 0;
    virtual const char* getClipName(std::int32_t index) const = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool getLoop() const { return false; }
    virtual void setScale(float /*speed*/) {}
    virtual float getScale() const { return 1.0f; }
    virtual void setRange(std::int32_t start, std::int32_t end, bool jump) = 0;

    /// The time of the last update or jump.
    std::int32_t getCurrentTime() const { return m_currentTime; }
    /// Called when the end of the range is reached or, looping, passed. Null switches it off.
    void setEndCallback(EndCallback callback, void* userData) {
        m_endCallback = callback;
        m_endCallbackData = userData;
    }

protected:
    std::int32_t m_currentTime = 0;
    EndCallback m_endCallback = nullptr;
    void* m_endCallbackData = nullptr;
};

}  // namespace kelvor::scene
