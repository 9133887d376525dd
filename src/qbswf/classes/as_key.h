#pragma once

#include "qbswf/timeline/key_receiver.h"
#include "qbswf/timeline/listener.h"

#include <cstdint>

/// Key, which keeps the keys that the host reports and tells listeners.
namespace qbswf {

struct fn_call;

class as_key : public key_receiver {
public:
    static constexpr int HIGHEST_CODE = 222;

    explicit as_key(player* owner);

    /// Codes outside 0..222 are ignored.
    void set_key_down(key::code code) override;
    void set_key_up(key::code code) override;
    bool is_key_down(int code) const;
    int get_last_key_pressed() const { return m_last_key; }
    listener& get_listeners() { return m_listeners; }

private:
    void set_key(int code, bool down);

    int m_last_key = 0;
    std::uint8_t m_keys[28] = {};
    listener m_listeners;
};

as_object* key_init(player* owner);

}  // namespace qbswf
