#pragma once

namespace kelvor::res {
class File;
}

namespace kelvor::collada {

struct SCollada;

/// Proves every record of a relocated scene file sound: each pointer is one that the file listed, aligned, and leads
/// to as many bytes as its count says; texts end inside their block; indices lie in range; nodes and controllers do
/// not contain themselves; meshes and skins can be drawn from the data they hold. Runtime fields are zeroed and
/// indices become pointers (an index out of range becomes null). The root, or null with the reason in `error`.
SCollada* checkRecords(const res::File& file, const char*& error);

/// Lets go of whatever the runtime fields of checked records hold.
void releaseRecords(SCollada& root);

/// The geometry that a skin's or a morph's source URL leads to through other controllers, or null.
struct SGeometry* findSourceGeometry(SCollada& root, const char* url);

}  // namespace kelvor::collada
