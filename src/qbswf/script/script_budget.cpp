/*
 * Keeps the balance that limits what scripts may do. begin_frame() and begin_run() refill it or
 * only note the strings' counters, and the charging methods then lower m_left. A charge that
 * cannot be paid, or a text that was refused, abandons the rest, which is_spent() then reports.
 */
#include "qbswf/script/script_budget.h"

namespace qbswf {

void script_budget::begin_frame() {
    if (m_frame_depth++ != 0) return;
    refill(FRAME_WEIGHT);
    m_work_left = WORK_WEIGHT;
}

void script_budget::begin_run() {
    if (m_frame_depth == 0) refill(HOST_RUN_WEIGHT);
    take_note();
}

void script_budget::refill(int weight) {
    m_left = weight;
    m_allowance = weight;
    m_abandoned = 0;
    m_bytes_charged = 0;
    m_elements_charged = 0;
    take_note();
}

void script_budget::take_note() {
    m_bytes_seen = qb_string::bytes_copied();
    m_refusals_seen = qb_string::refusals();
}

bool script_budget::charge_copies() {
    const std::int64_t copied = qb_string::bytes_copied();
    // Comparing whole units before and after carries the remainder over: with 200 bytes charged,
    // 100 more make 300, which crosses 256 once, so this action costs 2.
    const std::int64_t weight_before = m_bytes_charged / BYTES_PER_ACTION;
    m_bytes_charged += copied - m_bytes_seen;
    m_bytes_seen = copied;
    m_left -= static_cast<int>(1 + m_bytes_charged / BYTES_PER_ACTION - weight_before);
    if (qb_string::refusals() == m_refusals_seen) return true;
    m_refusals_seen = qb_string::refusals();
    abandon();
    return false;
}

bool script_budget::take(std::int64_t weight) {
    if (weight > m_left) {
        abandon();
        return false;
    }
    m_left -= static_cast<int>(weight);
    return true;
}

bool script_budget::pay_for_work(std::int64_t weight) {
    if (!weighs_work() || weight <= 0) return true;
    if (weight > m_work_left) {
        abandon();
        return false;
    }
    // The work allowance is lowered only after the run's own budget has paid, so a refused charge
    // leaves it as it was.
    if (!take(weight)) return false;
    m_work_left -= weight;
    return true;
}

bool script_budget::pay_for_elements(std::int64_t elements) {
    script_budget* const budget = s_running;
    if (!budget || elements <= 0) return true;
    const std::int64_t weight = (elements + ELEMENTS_PER_ACTION - 1) / ELEMENTS_PER_ACTION;
    if (!budget->take(weight)) return false;
    budget->m_elements_charged += weight;
    return true;
}

bool script_budget::reported_handlers::first_time(int start, refusal reason) {
    if (m_reported.size() >= MAX_REPORTED) return false;
    return m_reported.insert({start, reason}).second;
}

script_budget::spending script_budget::spent() const {
    // What was abandoned was never used, so it is left out. Taking off the weight of bytes and
    // elements leaves the actions, among them the native work paid through pay_for_work().
    const std::int64_t weight = m_allowance - std::int64_t{m_left} - m_abandoned;
    return {weight - m_bytes_charged / BYTES_PER_ACTION - m_elements_charged, m_bytes_charged,
            m_elements_charged * ELEMENTS_PER_ACTION};
}

}  // namespace qbswf
