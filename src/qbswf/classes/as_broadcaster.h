#pragma once

#include "qbswf/base/qb_queue.h"
#include "qbswf/script/as_object.h"
#include "qbswf/timeline/listener.h"

/// AsBroadcaster, which makes any object a source of named messages.
namespace qbswf {

/// The "_listeners" member of a broadcasting object. A message sent while one is being delivered waits its turn.
///
/// Delivering stops once the script's budget is spent, and the messages still waiting are dropped with the run that
/// sent them. No more than MAX_PENDING wait at once: one sent past that is dropped, which each list logs once.
class as_listener : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_LISTENER;
    static constexpr int MAX_PENDING = 4096;
    explicit as_listener(player* owner) : as_object(owner) {}
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }

    void add(as_object* object) { m_listeners.add(object); }
    void remove(as_object* object) { m_listeners.remove(object); }
    int size() const { return m_listeners.size(); }
    void enumerate(as_environment* env) override { m_listeners.enumerate(env); }
    /// "length", or a listener by its index (null past the end); always found.
    using as_object::get_member;
    bool get_member(const qb_string& name, as_value* out) override;
    bool get_member(int index, as_value* out) override;
    /// Argument 0 names the method; the rest are its arguments.
    void broadcast(const fn_call& call);

    void this_alive() override;
    void clear_refs(visited_set* visited, as_object* target) override;

private:
    void deliver(as_environment* env, const as_value* values, int count);

    listener m_listeners;
    bool m_busy = false;
    bool m_dropped_logged = false;
    qb_queue<array<as_value>> m_pending;
};

as_object* broadcaster_init(player* owner);
void as_broadcaster_initialize(const fn_call& call);
void as_broadcast_addlistener(const fn_call& call);
void as_broadcast_removelistener(const fn_call& call);
void as_broadcast_sendmessage(const fn_call& call);

}  // namespace qbswf
