#pragma once

#include "game/data/Host.h"

#include <jni.h>

/// The game's host when it is the Java application: each request is a static method of one of its classes,
/// called with the JNI environment of the calling thread. A method that the classes lack is skipped, and an int
/// that it would have returned reads 0.
namespace javahost {

/// The Java package of the host's classes, as JNI writes it.
inline constexpr char kPackage[] = "com/tidewell/android/PWQM/MorvuQWUB/ML/";

/// The rendering thread's environment, handed over by the renderer before the first surface.
void setRenderingEnvironment(JNIEnv* environment);

/// Takes a global reference to each class and looks up its methods. False when the class is unusable.
bool registerActivity(JNIEnv* environment, jclass activity);
bool registerMediaPlayer(JNIEnv* environment, jclass mediaPlayer);
bool registerResourceLoader(JNIEnv* environment, jclass resourceLoader);

/// Installed as the game's host when the library is loaded.
Host& javaHost();

}  // namespace javahost
