#pragma once

#include "qbswf/timeline/key_receiver.h"
#include "qbswf/timeline/listener.h"

#include <cstdint>

/// The input objects of scripts: Key, which keeps the keys that the host reports and tells listeners, Selection,
/// which hands a character the focus, and Date, the moment it was made.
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

class as_selection : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_SELECTION;
    explicit as_selection(player* owner);
    bool is(int class_id) const override { return class_id == CLASS_ID || as_object::is(class_id); }
};

/// Seconds since the epoch, read once.
class as_date : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_DATE;
    explicit as_date(player* owner);
    bool is(int class_id) const override { return class_id == CLASS_ID || as_object::is(class_id); }

    std::uint64_t m_time;
};

as_object* key_init(player* owner);
as_object* selection_init(player* owner);
void as_global_date_ctor(const fn_call& call);

}  // namespace qbswf
