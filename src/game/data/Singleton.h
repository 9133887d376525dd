#pragma once

#include "game/data/ApplicationServices.h"

/// A service of the running application, made on its first use and ended with the application (ApplicationServices).
/// For the renderer thread only.
template <class T>
class Singleton {
public:
    static T* GetInstance() {
        return &ApplicationServices::Get<T>([] { return new T(); }, [](T* object) { delete object; });
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};
