/*
 * Picks the track object that plays an animation, judged by the type of its first channel. Node
 * types go on to a choice by key storage, material parameters to a choice by the sampler's output
 * type and component count, and the other supported types map straight to one track. The selection
 * only reads the animation and returns the address of what a getInstance() call refers to, so the
 * caller has nothing to free. A null result means that no track fits, and callers must expect it.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/animation/MaterialTracks.h"
#include "kelvor/collada/animation/NamedTracks.h"
#include "kelvor/collada/animation/NodeTracks.h"

#include <array>

namespace kelvor::collada {

namespace {

using namespace animation_track;
using Type = SChannel::Type;
using Track = const CAnimationTrackEx*;

/// One track template over the three key storages.
template <template <class> class TrackOf>
Track byStorage(E_OFFSET_SCALE_TYPE kind) {
    switch (kind) {
    case E_OFFSET_SCALE_TYPE::Float: return &TrackOf<float>::getInstance();
    case E_OFFSET_SCALE_TYPE::Int16: return &TrackOf<std::int16_t>::getInstance();
    case E_OFFSET_SCALE_TYPE::Int8: return &TrackOf<std::int8_t>::getInstance();
    }
    // Reached when the value is none of the three enumerators; nodeTrack() passes this null on to
    // its caller.
    return nullptr;
}

// The type picks the template and the storage picks its instantiation: type 3 with Int16 keys
// gives CSceneNodePositionYEx<std::int16_t>.
Track nodeTrack(int type, E_OFFSET_SCALE_TYPE kind) {
    switch (type) {
    case 1: return byStorage<CSceneNodePositionEx>(kind);
    case 2: return byStorage<CSceneNodePositionXEx>(kind);
    case 3: return byStorage<CSceneNodePositionYEx>(kind);
    case 4: return byStorage<CSceneNodePositionZEx>(kind);
    case 5: return byStorage<CSceneNodeQuaternionEx>(kind);
    // Four channel types share the angle track, so the track alone does not tell them apart.
    case 6:
    case 7:
    case 8:
    case 9: return byStorage<CSceneNodeQuaternionAngleEx>(kind);
    case 10: return byStorage<CSceneNodeScaleEx>(kind);
    case 11: return byStorage<CSceneNodeScaleXEx>(kind);
    case 12: return byStorage<CSceneNodeScaleYEx>(kind);
    case 13: return byStorage<CSceneNodeScaleZEx>(kind);
    }
    return nullptr;
}

// Asked only for types 28 to 70; those not named here get the plain float track.
bool isParticleVector(int type) {
    return type == 33 || type == 39 || type == 57 || type == 58 || type == 67;
}

/// Rows: the parameter's float count; columns: whole, then components 0 to 3.
using FloatTable = std::array<std::array<Track, 5>, 4>;

const FloatTable& floatTable() {
    // Filled on the first call rather than at program start, so no getInstance() runs during
    // static initialisation on its account. A null entry marks a component that the parameter does
    // not have.
    static const FloatTable table = {{
        {&CMaterialParameterEx<float, 1>::getInstance(), &CMaterialParameterEx<float, 1>::getInstance(), nullptr,
         nullptr, nullptr},
        {&CMaterialParameterEx<float, 2>::getInstance(), &CMaterialParameterEx<float, 2, 0>::getInstance(),
         &CMaterialParameterEx<float, 2, 1>::getInstance(), nullptr, nullptr},
        {&CMaterialParameterEx<float, 3>::getInstance(), &CMaterialParameterEx<float, 3, 0>::getInstance(),
         &CMaterialParameterEx<float, 3, 1>::getInstance(), &CMaterialParameterEx<float, 3, 2>::getInstance(), nullptr},
        {&CMaterialParameterEx<float, 4>::getInstance(), &CMaterialParameterEx<float, 4, 0>::getInstance(),
         &CMaterialParameterEx<float, 4, 1>::getInstance(), &CMaterialParameterEx<float, 4, 2>::getInstance(),
         &CMaterialParameterEx<float, 4, 3>::getInstance()},
    }};
    return table;
}

/// The column of a component mask: 1, 2, 4 and 8 name one component, anything else the whole value.
int columnOf(std::uint32_t mask) {
    switch (mask) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    }
    return 0;
}

constexpr std::uint32_t UnsignedByteOutput = 1;
constexpr std::uint32_t FloatOutput = 6;

// Needs at least one sampler, since the first is read unconditionally. With several components per
// key the sampler alone decides; with one, the default value tells which part of the parameter is
// animated.
Track materialParameterTrack(const SAnimation& animation) {
    const SAnimationSampler& sampler = animation.samplers[0];
    const SAnimationDefaultValue* defaults = animation.defaultValue.get();
    if (sampler.outputType == UnsignedByteOutput) {
        switch (sampler.componentCount) {
        case 3: return &CMaterialParameterEx<std::uint8_t, 3>::getInstance();
        case 4: return &CMaterialParameterEx<std::uint8_t, 4>::getInstance();
        case 1:
            // The track chosen below is four bytes wide whatever the default's count: a count of 3
            // with mask 4 still gives component 2 of 4.
            if (!defaults || defaults->componentCount <= 1) return nullptr;
            switch (defaults->componentMask) {
            case 1: return &CMaterialParameterEx<std::uint8_t, 4, 0>::getInstance();
            case 2: return &CMaterialParameterEx<std::uint8_t, 4, 1>::getInstance();
            case 4: return &CMaterialParameterEx<std::uint8_t, 4, 2>::getInstance();
            case 8: return &CMaterialParameterEx<std::uint8_t, 4, 3>::getInstance();
            // Unlike the float branch, where any unlisted mask means the whole value, here only 15
            // does; other combinations get no track.
            case 15: return &CMaterialParameterEx<std::uint8_t, 4>::getInstance();
            }
            return nullptr;
        }
        return nullptr;
    }
    if (sampler.outputType == FloatOutput) {
        switch (sampler.componentCount) {
        case 2: return &CMaterialParameterEx<float, 2>::getInstance();
        case 3: return &CMaterialParameterEx<float, 3>::getInstance();
        case 4: return &CMaterialParameterEx<float, 4>::getInstance();
        case 1: {
            // The count becomes a row index below, so 0 or 5 would read outside the table.
            if (!defaults || defaults->componentCount < 1 || defaults->componentCount > 4) return nullptr;
            // A count of 3 with mask 4 reads row 2, column 3, the track <float, 3, 2>. A count of
            // 2 with mask 8 reads row 1, column 4, which is null.
            return floatTable()[defaults->componentCount - 1][columnOf(defaults->componentMask)];
        }
        }
    }
    return nullptr;
}

}  // namespace

const CAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(const SAnimation* animation) {
    if (!animation || animation->channels.empty()) return nullptr;
    const int type = static_cast<int>(animation->channels[0].type);
    if (type < 0 || type > static_cast<int>(Type::TextureTransformLast)) return nullptr;
    if (type >= 1 && type <= 13) {
        const auto* quantisation = animation->offsetScale.get();
        // Without an offset and scale record the keys count as plain floats.
        const auto kind = quantisation ? quantisation->kind : E_OFFSET_SCALE_TYPE::Float;
        return nodeTrack(type, kind);
    }
    if (type == static_cast<int>(Type::MorphWeight)) return &CWeightEx::getInstance();
    if (type == static_cast<int>(Type::LightColor)) return &CLightColorEx::getInstance();
    if (type == static_cast<int>(Type::Visibility)) return &CVisibilityEx::getInstance();
    if (type >= 28 && type <= 70) {
        // The cast gives both branches a common pointer type, which the conditional operator could
        // not find between two different track classes.
        return isParticleVector(type) ? static_cast<Track>(&CVector3dEx::getInstance()) : &CFloatEx::getInstance();
    }
    if (type == static_cast<int>(Type::MaterialParameter)) return materialParameterTrack(*animation);
    // A lower bound is enough, because types above TextureTransformLast were turned away at the
    // start.
    if (type >= static_cast<int>(Type::TextureTransformFirst)) return &CTextureTransformEx::getInstance();
    return nullptr;
}

}  // namespace kelvor::collada
