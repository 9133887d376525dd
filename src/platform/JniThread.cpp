/*
 * Gives the calling thread its JNI environment from the machine kept in one atomic, attaching the
 * thread when it has none.
 */
#include "platform/JniThread.h"

#include <atomic>

namespace {

std::atomic<JavaVM*> g_machine{nullptr};

/// The virtual machine aborts when a thread ends while attached.
struct Attachment {
    JavaVM* machine = nullptr;
    ~Attachment() {
        if (machine) machine->DetachCurrentThread();
    }
};

}  // namespace

void NVThreadInit(JavaVM* machine) {
    g_machine = machine;
}

JNIEnv* platform::currentJniEnvironment() {
    JavaVM* machine = g_machine;
    if (!machine) return nullptr;

    void* environment = nullptr;
    if (machine->GetEnv(&environment, JNI_VERSION_1_4) != JNI_OK) {
        if (machine->AttachCurrentThread(&environment, nullptr) != JNI_OK) return nullptr;
        // Constructed only on a thread attached here, so a thread that was already attached is not
        // detached by it.
        thread_local Attachment attachment;
        attachment.machine = machine;
    }
    return static_cast<JNIEnv*>(environment);
}
