/*
 * Keeps the display's modes in a sorted vector without duplicates and answers a lookup outside it
 * with a zeroed mode, so that callers can probe an index freely.
 */
#include "kelvor/video/driver/CVideoModeList.h"

#include <algorithm>

namespace kelvor::video {

void CVideoModeList::addMode(const core::dimension2di& size, std::int32_t depth) {
    const SVideoMode mode{size.width, size.height, depth};
    // Finds the first mode not less than the new one: either its duplicate, which is skipped, or
    // the spot where inserting keeps the order.
    const auto place = std::lower_bound(m_modes.begin(), m_modes.end(), mode);
    if (place == m_modes.end() || *place != mode) m_modes.insert(place, mode);
}

void CVideoModeList::setDesktop(std::int32_t depth, const core::dimension2di& size) {
    m_desktop = {size.width, size.height, depth};
}

core::dimension2di CVideoModeList::getVideoModeResolution(std::int32_t index) const {
    const SVideoMode mode = getMode(index);
    return {mode.width, mode.height};
}

core::dimension2di CVideoModeList::getDesktopResolution() const {
    return {m_desktop.width, m_desktop.height};
}

CVideoModeList::SVideoMode CVideoModeList::getMode(std::int32_t index) const {
    return index >= 0 && index < getVideoModeCount() ? m_modes[static_cast<std::size_t>(index)] : SVideoMode{};
}

}  // namespace kelvor::video
