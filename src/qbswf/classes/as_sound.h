#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/script/as_object.h"

/// Sound, which plays through the host's sound handler when there is one, and the stubs of the network media.
namespace qbswf {

class player_context;

class character;
struct fn_call;

class as_sound : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_SOUND;
    explicit as_sound(player* owner);
    ~as_sound() override;
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }

    /// Lets go of a sound that loadSound brought.
    void clear();

    int m_id = -1;
    bool m_loaded = false;
    /// The host whose handler holds a loaded sound.
    weak_ptr<player_context> m_host;
    weak_ptr<character> m_target;
};

class as_netconnection : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_NETCONNECTION;
    explicit as_netconnection(player* owner);
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }
};

void as_global_sound_ctor(const fn_call& call);
void as_global_netconnection_ctor(const fn_call& call);
/// Video is not available: logs, and makes nothing.
void as_global_netstream_ctor(const fn_call& call);

}  // namespace qbswf
