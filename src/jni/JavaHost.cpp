/*
 * Carries the game's requests to static methods of Java classes, and keeps the class references
 * and method ids that this takes. Registration resolves the names and signatures of a table once
 * and stores each id at its row's index. A request then goes through callVoid or callInt, which
 * pick an environment, make the call and clear what it threw. The registries are shared between
 * threads through atomics, and a request made before its class is registered does nothing or
 * returns 0.
 */
#include "jni/JavaHost.h"

#include "platform/JniThread.h"
#include "platform/Log.h"

#include <array>
#include <atomic>
#include <cstring>
#include <string_view>

namespace javahost {
namespace {

constexpr const char* kTag = "Sollerand";

struct MethodSpec {
    const char* name;
    const char* signature;
};

/// In the order in which the media player's methods are looked up.
enum MediaMethod {
    // These are indices into kMediaMethods, so a new entry goes at the same position in both
    // lists: SetVolumeBig is 15, and row 15 names setVolumeBig. Two swapped rows would still
    // compile and call the wrong method.
    IsSoundLoaded,
    IsSoundLoadedBig,
    UnloadSound,
    UnloadSoundBig,
    LoadSound,
    LoadSoundBig,
    PlaySound,
    PlaySoundBig,
    PauseSound,
    PauseSoundBig,
    ResumeSound,
    ResumeSoundBig,
    StopSound,
    StopSoundBig,
    SetVolume,
    SetVolumeBig,
    ResetSound,
    SetPitch,
    StopAllSounds,
    StopAllPool,
    StopAllBig,
    DestroySoundPool,
    InitSoundPoolArray,
    LoadMovie,
    GetWidth,
    GetHeight,
    OpenQuorvane,
    OpenMQP,
    OpenBrowser,
    GetPhoneManufacturer,
    GetLogoVideoState,
    GetDeviceLockState,
    GetPhoneLanguage,
    IsMediaPlaying,
    DetectPhoneLang,
    kMediaMethodCount
};

// A surplus row fails to compile, but a missing one leaves a null name and signature at the end.
// In a signature the parameter types stand in the brackets and the return type after them, so
// (IF)V takes an int and a float and returns nothing.
constexpr std::array<MethodSpec, kMediaMethodCount> kMediaMethods{{
    {"isSoundLoaded", "(II)I"},
    {"isSoundLoadedBig", "(I)I"},
    {"unloadSound", "(II)V"},
    {"unloadSoundBig", "(I)V"},
    {"loadSound", "(II)V"},
    {"loadSoundBig", "(I)V"},
    {"playSound", "(IIF)V"},
    {"playSoundBig", "(IFI)V"},
    {"pauseSound", "(II)V"},
    {"pauseSoundBig", "(I)V"},
    {"resumeSound", "(II)V"},
    {"resumeSoundBig", "(I)V"},
    {"stopSound", "(II)V"},
    {"stopSoundBig", "(I)V"},
    {"setVolume", "(IIF)V"},
    {"setVolumeBig", "(IF)V"},
    {"resetSound", "(I)V"},
    {"setPitch", "(IIF)V"},
    {"stopAllSounds", "()V"},
    {"stopAllPool", "(I)V"},
    {"stopAllBig", "(I)V"},
    {"destroySoundPool", "()V"},
    {"initSoundPoolArray", "()V"},
    {"loadMovie", "(Ljava/lang/String;)I"},
    {"getWidth", "()I"},
    {"getHeight", "()I"},
    {"OpenQuorvane", "(I)V"},
    {"OpenMQP", "(I)V"},
    {"openBrowser", "(Ljava/lang/String;)V"},
    {"Get_PhoneManufacturer", "()I"},
    {"Get_logoVideoState", "()I"},
    {"Get_DeviceLockState", "()I"},
    {"Get_PhoneLanguage", "()I"},
    {"isMediaPlaying", "(I)I"},
    {"detectPhoneLang", "()I"},
}};

enum ActivityMethod { SendAppToBackground, Exit, kActivityMethodCount };
// Rows follow ActivityMethod in the same way, index for index.
constexpr std::array<MethodSpec, kActivityMethodCount> kActivityMethods{{
    {"sendAppToBackground", "()V"},
    {"Exit", "()V"},
}};

enum LoaderMethod { GetResourceFull, GetResourceBytes, GetResourceLength, kLoaderMethodCount };
constexpr std::array<MethodSpec, kLoaderMethodCount> kLoaderMethods{{
    {"getResourceFull", "(Ljava/lang/String;)[B"},
    {"getResourceBytes", "(Ljava/lang/String;II)[B"},
    {"getResourceLength", "(Ljava/lang/String;)I"},
}};

/// One Java class with the static methods that the game calls. Filled on the UI thread, read on any.
template <std::size_t Count>
struct JavaClass {
    // Doubles as the ready flag: while it is null, callVoid and callInt skip the call.
    std::atomic<jclass> type{nullptr};
    // Null where the class lacks the method. An id is valid only while its class stays loaded,
    // which the global reference in type ensures.
    std::array<std::atomic<jmethodID>, Count> methods{};
};

JavaClass<kActivityMethodCount> mClassSollerand;
JavaClass<kMediaMethodCount> mClassKQMediaPlayer;
JavaClass<kLoaderMethodCount> mClassKQResLoader;
std::atomic<JNIEnv*> mEnv{nullptr};

// Gives true even when methods are missing, since each of those is skipped on its own when called.
// Only a null environment or class gives false, and then the earlier registration stays as it was.
template <std::size_t Count>
bool registerClass(JNIEnv* environment, jclass type, JavaClass<Count>& into, const std::array<MethodSpec, Count>& specs,
                   const char* className) {
    if (!environment || !type) return false;
    // Emptied before the ids are replaced, so that a call starting from here on finds no class and
    // is skipped, rather than pairing the old class with new ids.
    if (jclass old = into.type.exchange(nullptr)) environment->DeleteGlobalRef(old);
    // The class passed to a native method is a local reference that ends with that method; a
    // global one lasts until deleted and can be used from other threads.
    auto global = static_cast<jclass>(environment->NewGlobalRef(type));
    for (std::size_t i = 0; i < Count; ++i) {
        jmethodID method = environment->GetStaticMethodID(global, specs[i].name, specs[i].signature);
        if (!method) {
            // The look-up left an exception pending, which would poison every later call.
            environment->ExceptionClear();
            platform::log(platform::LogPriority::Warning, kTag, "%s lacks %s %s", className, specs[i].name,
                          specs[i].signature);
        }
        into.methods[i] = method;
    }
    // Stored last. The callers load type before the method id, so one that sees the new class also
    // sees the ids written above.
    into.type = global;
    return true;
}

/// The calling thread's environment: the renderer's own on the rendering thread, the machine's for any other.
JNIEnv* environment() {
    // The stored pointer is used only when the platform has no environment for this thread.
    JNIEnv* own = platform::currentJniEnvironment();
    return own ? own : mEnv.load();
}

/// Reports and clears what a Java method threw, so that the next call starts clean.
void clearThrown(JNIEnv* env, const char* method) {
    // JNI allows very few calls while an exception is pending, so this check follows each Java
    // call made here.
    if (!env->ExceptionCheck()) return;
    env->ExceptionDescribe();
    env->ExceptionClear();
    platform::log(platform::LogPriority::Warning, kTag, "%s threw", method);
}

// The arguments travel as C varargs, which nothing checks against the Java signature. Callers
// therefore pass exact JNI types, such as jint{soundId} and jfloat{volume} for (IF)V.
template <std::size_t Count, class... Arguments>
void callVoid(JavaClass<Count>& type, std::size_t index, const char* name, Arguments... arguments) {
    JNIEnv* env = environment();
    jclass javaClass = type.type;
    jmethodID method = type.methods[index];
    if (!env || !javaClass || !method) return;
    env->CallStaticVoidMethod(javaClass, method, arguments...);
    clearThrown(env, name);
}

// For methods whose signature ends in I. JNI has a separate call for each return type, so these
// can't go through callVoid even when the result is ignored.
template <std::size_t Count, class... Arguments>
int callInt(JavaClass<Count>& type, std::size_t index, const char* name, Arguments... arguments) {
    JNIEnv* env = environment();
    jclass javaClass = type.type;
    jmethodID method = type.methods[index];
    if (!env || !javaClass || !method) return 0;
    const jint result = env->CallStaticIntMethod(javaClass, method, arguments...);
    clearThrown(env, name);
    return result;
}

/// A Java string for the length of one call.
class JavaString {
public:
    JavaString(JNIEnv* env, const char* text) : m_env(env), m_string(env ? env->NewStringUTF(text) : nullptr) {}
    ~JavaString() {
        // Local references are otherwise freed only on return to Java, so a long stay in native
        // code would pile them up.
        if (m_string) m_env->DeleteLocalRef(m_string);
    }
    // A copy would delete the same reference twice.
    JavaString(const JavaString&) = delete;
    JavaString& operator=(const JavaString&) = delete;
    jstring get() const { return m_string; }

private:
    JNIEnv* m_env;
    jstring m_string;
};

class JavaHost final : public Host {
public:
    void sendAppToBackground() override { callVoid(mClassSollerand, SendAppToBackground, "sendAppToBackground"); }
    void exit() override { callVoid(mClassSollerand, Exit, "Exit"); }
    void setVolumeBig(int soundId, float volume) override {
        callVoid(mClassKQMediaPlayer, SetVolumeBig, "setVolumeBig", jint{soundId}, jfloat{volume});
    }
    void loadMovie(const char* fileName) override {
        JavaString name(environment(), fileName);
        // Java's loadMovie returns an int, hence callInt; the value is dropped. Without a string
        // there is no call.
        if (name.get()) callInt(mClassKQMediaPlayer, LoadMovie, "loadMovie", name.get());
    }
    void openQuorvane(int language) override {
        callVoid(mClassKQMediaPlayer, OpenQuorvane, "OpenQuorvane", jint{language});
    }
    void openMQP(int language) override { callVoid(mClassKQMediaPlayer, OpenMQP, "OpenMQP", jint{language}); }
    void openBrowser(const char* address) override {
        JavaString text(environment(), address);
        if (text.get()) callVoid(mClassKQMediaPlayer, OpenBrowser, "openBrowser", text.get());
    }
    int width() override { return callInt(mClassKQMediaPlayer, GetWidth, "getWidth"); }
    int height() override { return callInt(mClassKQMediaPlayer, GetHeight, "getHeight"); }
    int phoneManufacturer() override {
        return callInt(mClassKQMediaPlayer, GetPhoneManufacturer, "Get_PhoneManufacturer");
    }
    int logoVideoState() override { return callInt(mClassKQMediaPlayer, GetLogoVideoState, "Get_logoVideoState"); }
    int deviceLockState() override { return callInt(mClassKQMediaPlayer, GetDeviceLockState, "Get_DeviceLockState"); }
    int phoneLanguage() override { return callInt(mClassKQMediaPlayer, GetPhoneLanguage, "Get_PhoneLanguage"); }
};

}  // namespace

void setRenderingEnvironment(JNIEnv* env) {
    mEnv = env;
}

bool registerActivity(JNIEnv* env, jclass activity) {
    return registerClass(env, activity, mClassSollerand, kActivityMethods, "Sollerand");
}

bool registerMediaPlayer(JNIEnv* env, jclass mediaPlayer) {
    return registerClass(env, mediaPlayer, mClassKQMediaPlayer, kMediaMethods, "KQMediaPlayer");
}

bool registerResourceLoader(JNIEnv* env, jclass resourceLoader) {
    return registerClass(env, resourceLoader, mClassKQResLoader, kLoaderMethods, "KQResLoader");
}

Host& javaHost() {
    // Built on the first call and kept until the process ends, so the reference can be stored.
    static JavaHost host;
    return host;
}

}  // namespace javahost
