#pragma once

/// The global "Object" and the methods that every object has.
namespace qbswf {

struct fn_call;

void as_global_object_ctor(const fn_call& call);

void as_object_addproperty(const fn_call& call);
void as_object_registerclass(const fn_call& call);
void as_object_hasownproperty(const fn_call& call);
void as_object_watch(const fn_call& call);
void as_object_unwatch(const fn_call& call);
/// Accepted for the sake of newer movies; it has no effect.
void as_object_add_event_listener(const fn_call& call);
/// For debugging: it is in no table until a host registers it.
void as_object_dump(const fn_call& call);

}  // namespace qbswf
