#pragma once

/// A process-wide service, built on first use and destroyed at exit. For the renderer thread only.
template <class T>
class Singleton {
public:
    static T* GetInstance() {
        static T instance;
        return &instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};
