/*
 * Splits the reading of a display's modes from their collection: the concrete class is filled with
 * modes and a desktop mode, and users of the interface query it by index. Adding a mode can shift
 * the indices behind it, so an index is stable only once the list is complete.
 */
#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/math/dimension2d.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace kelvor::video {

/// The modes that a display offers. An index out of range gives zeroes.
class IVideoModeList : public IReferenceCounted {
public:
    virtual std::int32_t getVideoModeCount() const = 0;
    virtual core::dimension2di getVideoModeResolution(std::int32_t index) const = 0;
    virtual std::int32_t getVideoModeDepth(std::int32_t index) const = 0;
    virtual core::dimension2di getDesktopResolution() const = 0;
    virtual std::int32_t getDesktopDepth() const = 0;
};

/// Lists each mode once, ascending by width, height and depth.
class CVideoModeList : public IVideoModeList {
public:
    struct SVideoMode {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t depth = 0;

        // Compares in declaration order, so 640x480x32 comes before 800x600x16; moving a field
        // would change the sorting. It also supplies the equality by which addMode finds
        // duplicates.
        auto operator<=>(const SVideoMode&) const = default;
    };

    void addMode(const core::dimension2di& size, std::int32_t depth);
    void setDesktop(std::int32_t depth, const core::dimension2di& size);

    std::int32_t getVideoModeCount() const override { return static_cast<std::int32_t>(m_modes.size()); }
    core::dimension2di getVideoModeResolution(std::int32_t index) const override;
    std::int32_t getVideoModeDepth(std::int32_t index) const override { return getMode(index).depth; }
    core::dimension2di getDesktopResolution() const override;
    std::int32_t getDesktopDepth() const override { return m_desktop.depth; }

private:
    SVideoMode getMode(std::int32_t index) const;

    std::vector<SVideoMode> m_modes;
    SVideoMode m_desktop;
};

}  // namespace kelvor::video
