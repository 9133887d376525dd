#pragma once

#include "kelvor/core/IReferenceCounted.h"

namespace kelvor {

/// The clock as a device hands it out: its driver, GUI and scene read it, so that two devices keep their own time.
/// os::Timer explains the operations.
class ITimer : public IReferenceCounted {
public:
    virtual std::uint32_t getRealTime() const = 0;
    virtual std::uint32_t getTime() const = 0;
    virtual void setTime(std::uint32_t time) = 0;
    virtual void stop() = 0;
    virtual void start() = 0;
    virtual void setSpeed(float speed) = 0;
    virtual float getSpeed() const = 0;
    virtual bool isStopped() const = 0;
    virtual void tick() = 0;
    /// The number of ticks so far, which is the number of frames.
    virtual std::uint32_t getTickCount() const = 0;
};

}  // namespace kelvor
