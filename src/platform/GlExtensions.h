#pragma once

namespace platform {

using GlFunction = void (*)();

/// An OpenGL ES extension function, which a desktop's library does not export. An answer other than null does not
/// prove that the context has the extension: check its extension string first.
GlFunction findGlFunction(const char* name);

template <typename FunctionPointer>
FunctionPointer findGlFunction(const char* name) {
    return reinterpret_cast<FunctionPointer>(findGlFunction(name));
}

}  // namespace platform
