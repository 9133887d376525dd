#pragma once

#include "qbswf/base/qb_string.h"

#include <cstdint>
#include <set>
#include <utility>

namespace qbswf {

/// What the scripts of one movie may do in one frame, so that no script, however long, holds the frame.
///
/// An action weighs one, and every BYTES_PER_ACTION bytes that strings copy weigh one more: an action that copies a
/// large text costs what it takes; every element, argument or listener that a native method touches, creates or moves
/// weighs one as well, so that one call over a long array costs what it does. The runs of one frame (its scripts, clip
/// events, intervals and the calls that they make) share FRAME_WEIGHT. A run that the host starts between frames, which
/// the host means to finish, has HOST_RUN_WEIGHT for itself. Once the weight is spent, the run in progress is abandoned
/// where it stands, and no other starts before the next frame.
class script_budget {
public:
    static constexpr int FRAME_WEIGHT = 250'000;
    static constexpr int HOST_RUN_WEIGHT = 5'000'000;
    /// The native work of a frame and of the runs from the host until the next frame.
    static constexpr int WORK_WEIGHT = FRAME_WEIGHT;
    static constexpr int BYTES_PER_ACTION = 256;
    /// Copying, moving or making an element costs about what a plain action does.
    static constexpr int ELEMENTS_PER_ACTION = 1;

    /// Why a run was given up; each handler is logged once for each.
    enum class refusal { SPENT, SKIPPED, TEXT_TOO_LONG, UNCAUGHT_THROW };

    /// What a frame has spent, for those who watch it.
    struct spending {
        std::int64_t actions = 0;
        std::int64_t bytes = 0;
        /// What native methods were charged for.
        std::int64_t elements = 0;
    };

    /// The root calls these around each frame; runs in between draw on one refill. They nest, and only the outermost
    /// refills.
    void begin_frame();
    /// As begin_frame(), with what the last frame left: the drawing of a frame belongs to it.
    void resume_frame() { ++m_frame_depth; }
    void end_frame() { --m_frame_depth; }

    /// The outermost run calls this first. Between frames it refills; it always takes note of what strings have
    /// copied so far, so that only the run's own copies are charged.
    void begin_run();
    bool is_spent() const { return m_left <= 0; }
    /// What the current frame, or the current run from the host, was given.
    int allowance() const { return m_allowance; }
    /// What the running actions may still weigh: the fast lane takes its actions' weight from it directly.
    int& left() { return m_left; }
    /// Charges one action run outside the fast lane, with what strings have copied since the last charge. Returns
    /// false, with the budget spent, when the action was refused a text longer than strings may be.
    bool charge_action() {
        // Most actions copy no text, and none is refused.
        if (qb_string::bytes_copied() == m_bytes_seen && qb_string::refusals() == m_refusals_seen) [[likely]] {
            --m_left;
            return true;
        }
        return charge_copies();
    }
    /// A native method asks this before it touches `elements` elements, arguments or listeners. True when the run in
    /// progress can pay, which it then does; false when it cannot, and the run is given up: the method then leaves its
    /// work undone, so that no single call holds the frame. A call from the host outside any run weighs nothing.
    static bool pay_for_elements(std::int64_t elements);
    /// As pay_for_elements(), for a native method that has read `bytes` bytes of a text or a shape's data: every
    /// whole BYTES_PER_ACTION of them weigh one, and less is part of the action that called. Asked after the reading,
    /// whose length only the reading finds: false leaves the run spent, to be given up after the method.
    static bool pay_for_reading(std::int64_t bytes) { return pay_for_elements(bytes / BYTES_PER_ACTION); }
    /// True while a run is in progress whose budget is spent: native code that calls scripts in a loop stops.
    static bool running_is_spent() { return s_running && s_running->is_spent(); }
    /// The interpreter names the budget of its outermost run while that run lasts; null between runs.
    static void set_running(script_budget* budget) { s_running = budget; }

    /// Gives up what is left.
    void abandon() {
        if (m_left > 0) m_abandoned += m_left;
        m_left = 0;
    }

    /// The handlers of one buffer of byte code, by their start, that have been logged as given up.
    class reported_handlers {
    public:
        /// True the first time that the handler at `start` is given up for this reason.
        bool first_time(int start, refusal reason);

    private:
        /// So many handlers are remembered; a buffer with more logs no more.
        static constexpr std::size_t MAX_REPORTED = 256;
        std::set<std::pair<int, refusal>> m_reported;
    };

    /// Since the last begin_frame() or, between frames, the last begin_run().
    spending spent() const;

    /// Inside a frame or a run from the host, the native work that one action sets going (the frames that a jump
    /// replays, the pieces that a drawing call adds), weighed as so many actions: true, and charged, when what is left
    /// pays for it; otherwise false, and the budget is spent, so that the work is left undone and the run in progress
    /// is abandoned after the action. What the host itself asks between frames, outside any run, is neither weighed
    /// nor refused.
    ///
    /// Such work has one allowance of WORK_WEIGHT for a frame and the runs from the host after it, whoever asks: a
    /// run from the host, whose own budget is larger, cannot make more for the next frame to draw than a frame's
    /// scripts could.
    bool pay_for_work(std::int64_t weight);
    /// What native work may still weigh until the next frame begins.
    std::int64_t work_left() const { return m_work_left; }
    /// Whether pay_for_work() weighs anything now.
    bool weighs_work() const { return m_frame_depth > 0 || s_running == this; }

private:
    /// Charges `weight` actions when what is left pays for them; otherwise spends the budget and gives false.
    bool take(std::int64_t weight);
    bool charge_copies();
    void refill(int weight);
    /// Starts counting strings' copies and refusals afresh, leaving out those made by anything but scripts.
    void take_note();

    static inline script_budget* s_running = nullptr;

    int m_left = FRAME_WEIGHT;
    int m_allowance = FRAME_WEIGHT;
    int m_frame_depth = 0;
    /// What was given up unspent since the refill.
    std::int64_t m_abandoned = 0;
    /// The strings' count of bytes copied at the last charge.
    std::int64_t m_bytes_seen = 0;
    /// The bytes charged since the refill.
    std::int64_t m_bytes_charged = 0;
    std::int64_t m_refusals_seen = 0;
    /// The weight that native methods paid since the refill.
    std::int64_t m_elements_charged = 0;
    std::int64_t m_work_left = WORK_WEIGHT;
};

}  // namespace qbswf
