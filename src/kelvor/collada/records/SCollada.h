#pragma once

#include "kelvor/collada/records/AnimationRecords.h"
#include "kelvor/collada/records/EffectRecords.h"
#include "kelvor/collada/records/MeshRecords.h"
#include "kelvor/collada/records/NodeRecords.h"
#include "kelvor/collada/records/ParticleRecords.h"

// The records of a scene file, which are used where they were loaded. The load has checked every named field (see
// collada/check), so that users need not. Fields called unused may hold anything.

namespace kelvor::collada {

inline constexpr char SceneFileVersion[] = "0,0,0,773";

/// The root record.
struct SCollada {
    enum class UpAxis : std::int32_t { X, Y, Z };

    res::String version;
    res::RuntimePtr<const char> streamPath;  ///< Where to open the file again; null unless it has a streamed tail.
    res::RuntimePtr<SInstanceMaterial> linkedBindings;
    UpAxis upAxis;
    std::int32_t processed;
    std::uint32_t sharesKeyCache;
    SAnimationClip wholeClip;
    res::vector<SAnimation> animations;
    res::Ptr<SEventsTrack> events;
    res::Ptr<res::vector<SAnimationSegment>> segments;
    SLibraryAnimationClips clips;
    res::vector<SCamera> cameras;
    res::vector<SLight> lights;
    res::vector<SImage> images;
    res::vector<SEffect> effects;
    res::vector<SMaterial> materials;
    res::vector<SGeometry> geometries;
    res::vector<SController> controllers;
    res::vector<SEmitter> emitters;
    res::vector<SKNPSEmitter> knpsEmitters;
    res::vector<SForce> forces;
    res::vector<SCoronas> coronas;
    res::vector<SVisualScene> visualScenes;
    std::array<std::uint32_t, 6> unused156;
    res::vector<SInstance> scene;
};
static_assert(sizeof(SCollada) == 188 && offsetof(SCollada, clips) == 52 && offsetof(SCollada, visualScenes) == 148);

/// The first record of a library with that id, or null.
template <class Record>
Record* findById(const res::vector<Record>& library, std::string_view id) {
    for (Record& record : library) {
        if (record.id == id) return &record;
    }
    return nullptr;
}

}  // namespace kelvor::collada
