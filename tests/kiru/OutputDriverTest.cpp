// The output driver against a Java side that fails where the test says, and that checks how its references are used.

#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <cstdarg>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "kiru/driver/DriverAndroid.h"
#include "kiru/driver/JavaMachine.h"

namespace kiru::test {
namespace {

using namespace std::chrono_literals;

/// What the audio track answers; the defaults make one that works, with a write that takes a millisecond.
struct TrackBehaviour {
    bool classMissing = false;
    jint minBufferBytes = 4096;
    bool constructorThrows = false;
    bool arrayMissing = false;
    jint writeResult = 1;
};

/// A virtual machine as far as the driver uses one. References are tokens: the machine remembers which are global
/// and still alive, and counts every call on a reference that is not.
class FakeJava {
public:
    explicit FakeJava(const TrackBehaviour& behaviour) : m_behaviour(behaviour) {
        // The JNI tables hold plain function pointers, so the lambdas can capture nothing and
        // reach this object through s_current. Only one machine may exist at a time, and it must
        // outlive the driver that uses it.
        s_current = this;
        // Only the audio track's class is known; any other name fails as a missing class does,
        // with null and an exception.
        m_functions.FindClass = [](JNIEnv*, const char* name) {
            return static_cast<jclass>(
                java().local(std::string(name) != "android/media/AudioTrack" || java().m_behaviour.classMissing));
        };
        // Checking also takes the exception away, so one failure is reported once.
        m_functions.ExceptionCheck = [](JNIEnv*) { return static_cast<jboolean>(java().m_thrown.exchange(false)); };
        m_functions.ExceptionClear = [](JNIEnv*) { java().m_thrown = false; };
        m_functions.NewGlobalRef = [](JNIEnv*, jobject local) { return java().global(local); };
        m_functions.DeleteGlobalRef = [](JNIEnv*, jobject global) { java().forget(global); };
        m_functions.DeleteLocalRef = [](JNIEnv*, jobject) {};
        m_functions.GetMethodID = [](JNIEnv*, jclass type, const char* name, const char*) {
            return java().method(type, name);
        };
        // Static methods share the lookup, so this must follow the assignment of GetMethodID.
        m_functions.GetStaticMethodID = m_functions.GetMethodID;
        // The C++ wrappers in jni.h forward their variadic calls to the V forms, so those are the
        // ones to fill. Entries left out stay null, and calling one would crash the test.
        m_functions.CallStaticIntMethodV = [](JNIEnv*, jclass type, jmethodID method, va_list) {
            java().use(type, method);
            return java().m_behaviour.minBufferBytes;
        };
        m_functions.NewObjectV = [](JNIEnv*, jclass type, jmethodID method, va_list) {
            java().use(type, method);
            java().m_thrown = java().m_behaviour.constructorThrows;
            return java().local(java().m_behaviour.constructorThrows);
        };
        m_functions.NewByteArray = [](JNIEnv*, jsize) {
            return static_cast<jbyteArray>(java().local(java().m_behaviour.arrayMissing));
        };
        m_functions.SetByteArrayRegion = [](JNIEnv*, jbyteArray array, jsize, jsize, const jbyte*) {
            java().use(array, "SetByteArrayRegion");
        };
        m_functions.CallVoidMethodV = [](JNIEnv*, jobject track, jmethodID method, va_list) {
            java().use(track, method);
        };
        m_functions.CallIntMethodV = [](JNIEnv*, jobject track, jmethodID method, va_list) {
            java().use(track, method);
            // By now use() has let go of the mutex, so a slow write does not hold up the test's
            // own queries.
            std::this_thread::sleep_for(1ms);
            return java().m_behaviour.writeResult;
        };
        m_environment.functions = &m_functions;

        // GetEnv succeeds on every thread without counting it; only attaching and detaching move
        // the count that the tests expect back at 0.
        m_invocation.GetEnv = [](JavaVM*, void** env, jint) {
            *env = &java().m_environment;
            return JNI_OK;
        };
        m_invocation.AttachCurrentThread = [](JavaVM*, void** env, void*) {
            *env = &java().m_environment;
            const std::scoped_lock lock(java().m_mutex);
            ++java().m_attached;
            return JNI_OK;
        };
        m_invocation.DetachCurrentThread = [](JavaVM*) {
            const std::scoped_lock lock(java().m_mutex);
            --java().m_attached;
            return JNI_OK;
        };
        m_machine.functions = &m_invocation;
        // Handed over last, when both tables are complete.
        KiruSetJavaVM(&m_machine);
    }

    ~FakeJava() {
        KiruSetJavaVM(nullptr);
        s_current = nullptr;
    }

    int Calls(const std::string& name) const {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_calls.find(name);
        return found == m_calls.end() ? 0 : found->second;
    }
    /// Calls on a reference that was local, deleted or never made.
    int Misuses() const { return Calls("misuse"); }
    size_t LiveGlobals() const {
        const std::scoped_lock lock(m_mutex);
        return m_globals.size();
    }
    int AttachedThreads() const {
        const std::scoped_lock lock(m_mutex);
        return m_attached;
    }

private:
    static FakeJava& java() { return *s_current; }

    /// A new local reference, or null and an exception.
    jobject local(bool fails) {
        if (fails) {
            m_thrown = true;
            return nullptr;
        }
        const std::scoped_lock lock(m_mutex);
        // A local token is not entered in m_globals, so using it where a global reference is
        // needed counts as a misuse.
        return token(m_nextToken++);
    }

    jobject global(jobject local) {
        if (!local) return nullptr;
        const std::scoped_lock lock(m_mutex);
        // The global reference gets a token of its own, so going on with the local one is noticed.
        const jobject made = token(m_nextToken++);
        m_globals.insert(made);
        return made;
    }

    void forget(jobject global) {
        const std::scoped_lock lock(m_mutex);
        // Nothing erased means that the reference was local or already deleted.
        if (!m_globals.erase(global)) ++m_calls["misuse"];
    }

    jmethodID method(jclass type, const char* name) {
        const std::scoped_lock lock(m_mutex);
        if (!m_globals.contains(type)) ++m_calls["misuse"];
        // The ID is the address of the name in a set, whose elements never move, so it stays valid
        // and a repeated lookup returns the same one.
        return reinterpret_cast<jmethodID>(const_cast<std::string*>(&*m_methods.emplace(name).first));
    }

    void use(jobject object, jmethodID method) { use(object, *reinterpret_cast<const std::string*>(method)); }
    void use(jobject object, const std::string& name) {
        const std::scoped_lock lock(m_mutex);
        // A misused call is not counted under its own name: a write on a deleted track reference
        // raises "misuse" and leaves "write" as it was.
        ++m_calls[m_globals.contains(object) ? name : "misuse"];
    }

    // Tokens are addresses inside an array, so they are never null and nothing here reads through
    // them. They repeat after 4096, beyond which a dead reference could pass for a live one.
    static jobject token(int number) { return reinterpret_cast<jobject>(s_tokens + number % sizeof s_tokens); }

    static inline FakeJava* s_current = nullptr;
    static inline char s_tokens[4096];

    const TrackBehaviour m_behaviour;
    JNINativeInterface_ m_functions{};
    JNIEnv m_environment{};
    JNIInvokeInterface_ m_invocation{};
    JavaVM m_machine{};

    mutable std::mutex m_mutex;
    // Atomic, as it is set and cleared without the mutex.
    std::atomic<bool> m_thrown = false;
    int m_nextToken = 0;
    int m_attached = 0;
    std::set<jobject> m_globals;
    std::set<std::string> m_methods;
    std::map<std::string, int> m_calls;
};

// Tries up to 1000 times, 5 ms apart, and returns at the first success, so a slow machine costs
// time before it costs a failure.
bool eventually(const std::function<bool()>& holds) {
    for (auto waited = 0ms; waited < 5s; waited += 5ms) {
        if (holds()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

constexpr TrackParams kMono{1, 22050, 16, 1000};

TEST(OutputDriver, PlaysAndPausesOneTrackThroughGlobalReferences) {
    // Declared outside the block, so that it outlives the driver and can be asked what the
    // driver's destructor did.
    const FakeJava java({});
    {
        DriverAndroid driver;
        ASSERT_TRUE(eventually([&] { return driver.IsActive() && java.Calls("write") > 2; }));
        EXPECT_NE(dynamic_cast<kiru::DriverAndroidSource*>(driver.CreateDriverSource(kMono, nullptr, 0)), nullptr);

        // From the game's thread, like the engine's first suspension and last resumption.
        driver.Suspend();
        const int written = java.Calls("write");
        std::this_thread::sleep_for(100ms);
        // One write may still slip in around the suspension; at about a millisecond each, a loop
        // that ran on would add dozens in 100 ms.
        EXPECT_LE(java.Calls("write"), written + 1);
        driver.Resume();
        EXPECT_TRUE(eventually([&] { return java.Calls("write") > written + 2; }));
        EXPECT_EQ(java.Calls("pause"), 1);
        // Once at the start and once on resuming.
        EXPECT_EQ(java.Calls("play"), 2);
    }
    EXPECT_EQ(java.Calls("stop"), 1);
    EXPECT_EQ(java.Calls("release"), 1);
    EXPECT_EQ(java.Misuses(), 0);
    EXPECT_EQ(java.LiveGlobals(), 0u);
    EXPECT_EQ(java.AttachedThreads(), 0);
}

TEST(OutputDriver, WhatFailsOnTheJavaSideLeavesItInactiveAndUnlocked) {
    const TrackBehaviour failures[] = {{.classMissing = true},
                                       {.minBufferBytes = -2},
                                       {.minBufferBytes = 3},
                                       {.constructorThrows = true},
                                       {.arrayMissing = true}};
    for (const TrackBehaviour& failure : failures) {
        SCOPED_TRACE(&failure - failures);
        const FakeJava java(failure);
        {
            DriverAndroid driver;
            // The count is also 0 before the driver's thread has attached, so the sleep that
            // follows gives a late thread time to run and fail.
            EXPECT_TRUE(eventually([&] { return java.AttachedThreads() == 0; }));
            std::this_thread::sleep_for(20ms);
            EXPECT_FALSE(driver.IsActive());
            EXPECT_EQ(driver.CreateDriverSource(kMono, nullptr, 0), nullptr);
            driver.Suspend();  // Would wait for ever on a mutex that a failure had kept.
            driver.Resume();
        }
        // No failure may reach the write loop, and what was made before it, such as the global
        // class reference when the constructor throws, must be given back.
        EXPECT_EQ(java.Calls("write"), 0);
        EXPECT_EQ(java.Misuses(), 0);
        EXPECT_EQ(java.LiveGlobals(), 0u);
        EXPECT_EQ(java.AttachedThreads(), 0);
    }
}

TEST(OutputDriver, AWriteThatFailsWaitsAChunkInsteadOfSpinning) {
    const FakeJava java({.writeResult = -3});
    DriverAndroid driver;
    // The 300 ms start after the first write, so the time taken to open the track does not shorten
    // them.
    ASSERT_TRUE(eventually([&] { return java.Calls("write") > 0; }));
    std::this_thread::sleep_for(300ms);
    // A chunk of 1024 frames lasts 23 ms, so about 13 writes fit; a spinning loop makes hundreds.
    EXPECT_LT(java.Calls("write"), 40);
}

}  // namespace
}  // namespace kiru::test
