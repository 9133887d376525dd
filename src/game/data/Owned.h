#pragma once

#include <memory>

namespace flow {

/// How an Owned object goes: decided by its maker, which knows its class.
template <class T>
struct Disposer {
    void (*dispose)(T*) = nullptr;
    void operator()(T* object) const {
        if (dispose) dispose(object);
    }
};

/// Holds an object of a class that its holder names but does not need to know: a camera, the level's world,
/// a character (whose reference it drops). Null until the class's own code makes one with own().
template <class T>
using Owned = std::unique_ptr<T, Disposer<T>>;

/// Deletes the object when its holder goes; to be called where T is complete.
template <class T>
Owned<T> own(T* object) {
    return Owned<T>(object, Disposer<T>{[](T* held) { delete held; }});
}

}  // namespace flow
