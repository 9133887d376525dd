#pragma once

#include <cstdint>

namespace kelvor::video {

/// The work of one frame.
struct SFrameCounters {
    std::uint32_t primitives = 0;
    std::uint32_t drawCalls = 0;
    std::uint32_t drawCalls2D = 0;
    std::uint32_t textureBindings = 0;
};

/// Keeps the figures of the last frame, and rates averaged over windows of a second and a half.
class CFPSCounter {
public:
    void registerFrame(std::uint32_t nowMs, const SFrameCounters& frame);

    std::int32_t getFPS() const { return m_framesPerSecond; }
    std::uint32_t getPrimitive() const { return m_lastFrame.primitives; }
    std::uint32_t getPrimitiveAverage() const { return m_primitivesPerSecond; }
    std::uint32_t getPrimitiveTotal() const { return m_totalPrimitives; }
    std::uint32_t getDrawCalls() const { return m_lastFrame.drawCalls; }
    std::uint32_t getDrawCalls2D() const { return m_lastFrame.drawCalls2D; }
    std::uint32_t getTextureBindings() const { return m_lastFrame.textureBindings; }

private:
    SFrameCounters m_lastFrame;
    std::int32_t m_framesPerSecond = 60;
    std::uint32_t m_primitivesPerSecond = 0;
    std::uint32_t m_totalPrimitives = 0;
    std::uint32_t m_windowStartMs = 0;
    std::uint32_t m_windowFrames = 0;
    std::uint32_t m_windowPrimitives = 0;
};

}  // namespace kelvor::video
