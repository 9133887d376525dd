#pragma once

#include <jni.h>

/// Keeps the Java virtual machine so that native threads can attach to it.
void NVThreadInit(JavaVM* machine);

namespace platform {

/// The calling thread's JNI environment. A native thread is attached by its first call and detached when it ends.
/// Null before NVThreadInit, or when the machine refuses the thread.
JNIEnv* currentJniEnvironment();

}  // namespace platform
