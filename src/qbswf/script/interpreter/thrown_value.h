#pragma once

#include "qbswf/script/as_value.h"

namespace qbswf {

/// The value that a script threw and that no `catch` has taken yet. While one is pending, each run between the throw
/// and its catch ends at once, and no new run starts; the outermost run drops what nobody caught.
class thrown_value {
public:
    static bool is_pending() { return s_pending; }
    static void raise(const as_value& value) {
        s_value = value;
        s_pending = true;
    }
    static as_value take() {
        s_pending = false;
        return std::exchange(s_value, as_value());
    }

private:
    static inline bool s_pending = false;
    static inline as_value s_value;
};

}  // namespace qbswf
