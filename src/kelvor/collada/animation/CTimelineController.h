#pragma once

#include "kelvor/collada/records/AnimationRecords.h"
#include "kelvor/scene/ITimelineController.h"

namespace kelvor::collada {

/// The clock of an asset animator: turns host times into a position in the current clip or range, scaled, and
/// looping or stopping at the ends. Times are milliseconds outside and seconds, in floats, inside, so a position is
/// truncated to whole milliseconds: jumped to 251, an update that does not move it reports 250.
///
/// The first update after creation, a jump or a clip change only takes the host time as its starting point.
class CTimelineController final : public scene::ITimelineController {
public:
    /// Advances by the host time that passed since the last update, and returns the new position.
    std::int32_t update(std::int32_t hostTime) override;
    void jumpTo(std::int32_t time) override;

    /// The file's clips, not owned; null for none. The clip operations need one, and an index below its count.
    void setClipLibrary(const SLibraryAnimationClips* clips) { m_clips = clips; }
    void setClip(std::int32_t index) override;
    std::int32_t setClip(const char* name) override;
    /// Ignores case.
    std::int32_t getClipIndex(const char* name) const override;
    std::int32_t getClipCount() const override { return m_clips ? static_cast<std::int32_t>(m_clips->size()) : 0; }
    std::int32_t getClipStart(std::int32_t index) const override { return (*m_clips)[index].start; }
    std::int32_t getClipEnd(std::int32_t index) const override { return (*m_clips)[index].end; }
    std::int32_t getClipLength(std::int32_t index) const override { return getClipEnd(index) - getClipStart(index); }
    std::int32_t getCurrentClipStart() const override { return getClipStart(m_clip); }
    std::int32_t getCurrentClipEnd() const override { return getClipEnd(m_clip); }
    std::int32_t getCurrentClipLength() const override { return getClipLength(m_clip); }
    std::int32_t getCurrentClipIndex() const override { return m_clip; }
    const char* getClipName(std::int32_t index) const override { return (*m_clips)[index].id.c_str(); }

    void setLoop(bool loop) override { m_loop = loop; }
    bool getLoop() const override { return m_loop; }
    /// Negative plays backwards.
    void setScale(float scale) override { m_scale = scale; }
    float getScale() const override { return m_scale; }
    /// Changes the range only without clips; jumps to the range's start either way.
    void setRange(std::int32_t start, std::int32_t end, bool jump) override;
    /// The range in milliseconds alone.
    void init(std::int32_t start, std::int32_t end) {
        m_start = start;
        m_end = end;
    }
    std::int32_t getRangeStart() const { return m_start; }
    std::int32_t getRangeEnd() const { return m_end; }

private:
    std::int32_t m_start = 0;
    std::int32_t m_end = 0;
    bool m_loop = true;
    float m_lastStep = 0;
    float m_startSeconds = 0;
    float m_lengthSeconds = 0;
    float m_lastHostTime = 0;
    float m_time = 0;
    float m_scale = 1.0f;
    const SLibraryAnimationClips* m_clips = nullptr;
    std::int32_t m_clip = 0;
    bool m_endReported = false;
    bool m_started = false;
};

}  // namespace kelvor::collada
