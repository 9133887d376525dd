// The library's whole interface: the load hook and the native methods of the host's classes. Each forwards to the
// application's entry functions, on the thread on which the host calls it.

#include "game/app/HostBridge.h"
#include "jni/JavaHost.h"
#include "kiru/driver/JavaMachine.h"
#include "platform/Clock.h"
#include "platform/JniThread.h"

#include <jni.h>

// C linkage keeps the names unmangled and JNIEXPORT keeps them visible; the Java machine finds the
// functions by name.
#define SOLLERAND_EXPORT extern "C" JNIEXPORT
// Builds the name that JNI derives from package, class and method, with underscores for the
// slashes: GameRenderer and nativeInit give
// Java_com_tidewell_android_PWQM_MorvuQWUB_ML_GameRenderer_nativeInit. The package part must agree
// with javahost::kPackage, and renaming a class or method on one side alone breaks the link.
#define SOLLERAND_METHOD(Class, name) JNICALL Java_com_tidewell_android_PWQM_MorvuQWUB_ML_##Class##_##name

// Runs while the library is being loaded, before Java can call the methods below, so the machine
// is handed on and the host installed by the time they run. The classes themselves are registered
// later, by their own nativeInit.
SOLLERAND_EXPORT jint JNICALL JNI_OnLoad(JavaVM* machine, void*) {
    KiruSetJavaVMC(machine);
    NVThreadInit(machine);
    Host::install(&javahost::javaHost());
    return JNI_VERSION_1_4;
}

// The renderer, on the rendering thread.

SOLLERAND_EXPORT void SOLLERAND_METHOD(GameRenderer, nativeGetJNIEnv)(JNIEnv* env, jclass) {
    // Returns nothing to Java: the environment is kept for the host's calls. It belongs to the
    // thread that makes this call, so that has to be the rendering thread.
    javahost::setRenderingEnvironment(env);
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(GameRenderer, nativeInit)(JNIEnv*, jclass, jint lostContext) {
    appSurfaceCreated(lostContext);
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(GameRenderer, nativeRender)(JNIEnv*, jclass) {
    appUpdate();
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(GameRenderer, nativeResize)(JNIEnv*, jclass, jint width, jint height) {
    appResize(width, height);
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(GameRenderer, nativeDone)(JNIEnv*, jclass) {
    appDestroy();
}

// The surface view, on the UI thread.

SOLLERAND_EXPORT void SOLLERAND_METHOD(GameGLSurfaceView, nativeOnTouch)(JNIEnv*, jclass, jint action, jint x, jint y,
                                                                         jint pointerId) {
    appOnTouch(action, x, y, pointerId);
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(GameGLSurfaceView, nativePause)(JNIEnv*, jclass) {
    appPause();
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(GameGLSurfaceView, nativeResume)(JNIEnv*, jclass) {
    appResume();
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(GameGLSurfaceView, nativeOnSize)(JNIEnv*, jclass, jint width, jint height) {
    appOnSize(width, height);
}

// The activity, on the UI thread, and the tilt on the sensor thread.

SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeInit)(JNIEnv* env, jclass type) {
    // As the method is static, JNI passes the class itself, which is what registration needs.
    // Until this has run, requests to the activity are skipped.
    javahost::registerActivity(env, type);
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeKeyUp)(JNIEnv*, jclass, jint keyCode) {
    appKeyReleased(keyCode);
}
// Key presses are dropped; only releases are forwarded. The empty function still has to exist,
// because Java gets an UnsatisfiedLinkError when it calls a native method without one.
SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeKeyDown)(JNIEnv*, jclass, jint, jint) {}
SOLLERAND_EXPORT jint SOLLERAND_METHOD(Sollerand, nativegetState)(JNIEnv*, jclass, jint keyCode) {
    return getState(keyCode);
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeSetOrientation)(JNIEnv*, jclass, jint orientation) {
    appSetOrientation(orientation);
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeAccelerometer)(JNIEnv*, jclass, jfloat x, jfloat y, jfloat z) {
    appAccelerometer(x, y, z);
}
SOLLERAND_EXPORT jint SOLLERAND_METHOD(Sollerand, nativeCanInterrupt)(JNIEnv*, jclass) {
    return hostWords().frameDone;
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeQuitGame)(JNIEnv*, jclass) {
    // The application is torn down first, and only then is the host asked to leave. With the host
    // installed in JNI_OnLoad, exit() comes back to Java as the activity's static Exit method.
    appDestroy();
    Host::current().exit();
}
SOLLERAND_EXPORT jint SOLLERAND_METHOD(Sollerand, nativeGetMVolume)(JNIEnv*, jclass) {
    // A fixed answer, whatever the state of the game.
    return 0;
}
SOLLERAND_EXPORT jint SOLLERAND_METHOD(Sollerand, nativeGetCurrentStateID)(JNIEnv*, jclass) {
    return 0;
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeSetPhone)(JNIEnv*, jclass, jint) {}
SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeonTrackballEvent)(JNIEnv*, jclass, jint, jfloat, jfloat) {}
SOLLERAND_EXPORT void SOLLERAND_METHOD(Sollerand, nativeGetInfo)(JNIEnv*, jclass) {}

// The media player and the resource loader.

SOLLERAND_EXPORT void SOLLERAND_METHOD(KQMediaPlayer, nativeInit)(JNIEnv* env, jclass type) {
    javahost::registerMediaPlayer(env, type);
}
SOLLERAND_EXPORT jint SOLLERAND_METHOD(KQMediaPlayer, nativeGetTotalSoundsOfSameInstance)(JNIEnv*, jclass) {
    return 0;
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(KQMediaPlayer, nativeSetStopOnMusic)(JNIEnv*, jclass, jint) {}
SOLLERAND_EXPORT void SOLLERAND_METHOD(KQResLoader, nativeInit)(JNIEnv* env, jclass type) {
    javahost::registerResourceLoader(env, type);
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(Kestrune, nativeOpenIGM)(JNIEnv*, jclass) {}

// The desktop host's clock, for replays that must come out the same every time.

SOLLERAND_EXPORT void SOLLERAND_METHOD(DesktopClock, nativeFreeze)(JNIEnv*, jclass) {
    platform::Clock::freeze();
}
SOLLERAND_EXPORT void SOLLERAND_METHOD(DesktopClock, nativeStep)(JNIEnv*, jclass, jlong microseconds) {
    // The clock is only ever stepped forward: 16667 moves it by about one frame at 60 Hz, while 0
    // or -5 is ignored.
    if (microseconds > 0) platform::Clock::step(std::chrono::microseconds(microseconds));
}
