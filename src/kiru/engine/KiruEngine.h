#pragma once

#include <memory>

#include "kiru/base/KiruThread.h"
#include "kiru/decoders/DecoderInterface.h"
#include "kiru/engine/Handle.h"
#include "kiru/engine/SoundTypes.h"

namespace kiru {

class KiruEngineInternal;

/// The sound library as the application sees it: load a sound, make an emitter of it, play that. Any thread may call.
/// Nothing is logged: a failure is an invalid handle, and a call with such a handle does nothing. Sounds and emitters
/// are freed by the library's threads, once they are finished and no handle holds them. Times are in seconds.
class KiruEngine : public Allocated {
public:
    /// Makes the engine when there is none.
    static KiruEngine& GetKiruEngine();
    static void DestroyKiruEngine();

    /// Starts the output, registers the built-in streams and decoders, and starts the update threads.
    void Initialize();
    /// Stops the update threads.
    void Shutdown();

    /// Suspensions are counted; the output and the updates stand still until the last is resumed.
    void SuspendEngine();
    void ResumeEngine();
    bool IsEngineSuspended();

    // The library updates itself on its own threads and calls nobody back, so these do nothing.
    void Update(float) {}
    void UpdateSources() {}
    void UpdateEmitters(float) {}
    void RegisterForEmitterStateChangeNotification(const EmitterHandle&, StateChangedCallback, void*) {}
    void UnregisterForEmitterStateChangeNotification(const EmitterHandle&) {}

#include "kiru/engine/KiruEngineOperations.inc"

    // What a KiruThread can run, with the engine as its first argument; the last is the other two in turn.
    static void UpdateSourcesThreaded(void* engine, void*);
    static void UpdateEmittersThreaded(void* engine, void*);
    static void UpdateThreaded(void* engine, void*);

private:
    KiruEngine();
    ~KiruEngine();

    static KiruEngine* s_kiruEngine;
    static KiruEngineInternal* m_internal;

    std::unique_ptr<KiruThread> m_emitterThread;
    std::unique_ptr<KiruThread> m_sourceThread;
    double m_previousUpdateTime = 0;
};

}  // namespace kiru
