#pragma once

#include <jni.h>

namespace kiru {

/// The machine through which the output driver reaches the audio track; without one there is no sound. The library's
/// load hook gives it, before anything else of the sound library is used.
void KiruSetJavaVM(JavaVM* machine);
void KiruSetAndroidAPILevel(int level);

}  // namespace kiru

extern "C" void KiruSetJavaVMC(JavaVM* machine);
