#pragma once

#include <cstdint>

namespace kelvor::video {

/// Holds the images that files decode into on this thread, while it lives, to at most `pixels` each (those of the
/// first level, every face and slice counted), below the loaders' own cap. A caller that charges what it decodes to a
/// budget sets the budget's room, so that a file whose header claims more is refused at its header, with a line, before
/// anything is made. Limits nest; the innermost holds.
class CScopedDecodeLimit {
public:
    explicit CScopedDecodeLimit(uint64_t pixels);
    ~CScopedDecodeLimit();
    CScopedDecodeLimit(const CScopedDecodeLimit&) = delete;
    CScopedDecodeLimit& operator=(const CScopedDecodeLimit&) = delete;

    /// The most pixels that a file may decode into here and now.
    static uint64_t current();

private:
    uint64_t m_outer;
};

}  // namespace kelvor::video
