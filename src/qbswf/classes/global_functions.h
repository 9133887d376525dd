#pragma once

/// The global functions that belong to no class.
namespace qbswf {

struct fn_call;

void as_global_trace(const fn_call& call);
void as_global_get_version(const fn_call& call);
/// The index of the cursor that the host moved last.
void as_global_get_active_controller(const fn_call& call);
/// `ASSetPropFlags(object, names, set, clear)`: changes the flags of members.
void as_global_assetpropflags(const fn_call& call);

}  // namespace qbswf
