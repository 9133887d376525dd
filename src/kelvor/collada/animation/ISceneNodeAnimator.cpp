/*
 * Connects animation channels to the objects they move. onBind keeps a node in m_bound, and
 * forceBind then has bindTarget turn each channel's type and uid into a pointer, which setTarget
 * stores by index; a lookup that finds nothing mostly stores null. Nodes also learn which animator
 * drives them, so the unbinding methods have to undo both sides. Channel identities and the
 * compatibility table serve to pair channels between sets, and updateTime moves the clock and
 * reports the step to the events manager.
 */
#include "kelvor/collada/animation/ISceneNodeAnimator.h"

#include "kelvor/collada/animation/CTimelineController.h"
#include "kelvor/collada/mesh/CMorphingMesh.h"
#include "kelvor/collada/node/CLightSceneNode.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/IParticleSystemSceneNode.h"
#include "kelvor/video/material/CMaterial.h"

#include <array>
#include <cstring>

namespace kelvor::collada {

namespace {

using Type = SChannel::Type;
// Type codes run from 0 to 91; this is both the number of rows and the width of each row in the
// compatibility table.
constexpr int TypeCount = 92;

// The position is the type code less the first particle code, so the order must not change. Names
// recur because separate codes drive the same parameter: entries 0 and 19 are both BirthRate.
constexpr std::array<const char*, 43> ParticleParameters = {
    "BirthRate",
    "TargetSize",
    "SizeVariation",
    "Speed",
    "SpeedVariation",
    "Direction",
    "DirectionVariation",
    "SpinTime",
    "SpinVariation",
    "SpinPhase",
    "SpinPhaseVariation",
    "SpinAxis",
    "SpinAxisVariation",
    "AnimOffset",
    "AnimOffsetVariation",
    "AnimLength",
    "AnimLengthVariation",
    "AnimScaleMultiplier",
    "AnimScaleMultiplierVariation",
    "BirthRate",
    "BirthRateVariation",
    "Life",
    "LifeVariation",
    "TargetSize",
    "SizeVariation",
    "SizeScale",
    "Speed",
    "SpeedVariation",
    "SpeedScale",
    "Direction",
    "DirectionVariation",
    "RadiusLength",
    "Width",
    "Height",
    "SpinPhase",
    "SpinPhaseVariation",
    "SpinTime",
    "SpinVariation",
    "SpinScale",
    "SpinPivotPoint",
    "MotionRandom",
    "MotionRandomVariation",
    "MotionRandomScale",
};
constexpr int FirstParticleType = static_cast<int>(SChannel::Type::ParticleParameterFirst);

using Families = std::array<std::bitset<TypeCount>, TypeCount>;

// Row a has a bit for each type compatible with a. Every type matches itself, and the types inside
// one group match each other: row 2 holds 1 to 4, row 0 only 0. The table is built at the first
// call and shared from then on.
const Families& families() {
    static const Families table = [] {
        Families t{};
        const std::pair<int, int> groups[] = {{1, 4},   {5, 9},   {10, 13}, {21, 25},
                                              {71, 75}, {76, 80}, {81, 85}, {87, 91}};
        for (int a = 0; a < TypeCount; ++a) t[a].set(a);
        for (const auto& [first, last] : groups) {
            for (int a = first; a <= last; ++a) {
                for (int b = first; b <= last; ++b) t[a].set(b);
            }
        }
        return t;
    }();
    return table;
}

/// The scales that a particle system may run over each particle's life instead.
bool isOverLifeScale(int type) {
    return type == 53 || type == 56 || type == 66 || type == 70;
}

}  // namespace

// Returns null for a type outside the particle range, on either side.
const char* getParticleParameterName(SChannel::Type type) {
    const int index = static_cast<int>(type) - FirstParticleType;
    return index >= 0 && index < static_cast<int>(ParticleParameters.size()) ? ParticleParameters[index] : nullptr;
}

// The unsigned cast turns a negative code into a huge one, so a single comparison rejects both
// ends before the table is indexed. Types 2 and 4 are compatible, 4 and 5 are not.
bool areCompatible(SChannel::Type a, SChannel::Type b) {
    const auto ia = static_cast<std::uint32_t>(a), ib = static_cast<std::uint32_t>(b);
    return ia < TypeCount && ib < TypeCount && families()[ia].test(ib);
}

// The argument is never read; its type alone picks the overload. The list ends with null.
const char* const* getStringsInternal(ISceneNodeAnimator::E_INTERPOLATION_MODE*) {
    static const char* const names[] = {"Default", "Step", "Linear", nullptr};
    return names;
}

ISceneNodeAnimator::~ISceneNodeAnimator() = default;

void ISceneNodeAnimator::updateTime(std::uint32_t timeMs) {
    scene::ITimelineController* clock = getTimelineCtrl();
    if (!clock) return;
    // Must be read before the update, as the events manager needs both ends of the step.
    const std::int32_t previous = clock->getCurrentTime();
    clock->update(static_cast<std::int32_t>(timeMs));
    if (m_events) {
        // The range stays 0 to 0 for a clock that is neither a CTimelineController nor has clips.
        std::int32_t start = 0, end = 0;
        if (const auto* ours = dynamic_cast<const CTimelineController*>(clock)) {
            start = ours->getRangeStart();
            end = ours->getRangeEnd();
        } else if (clock->getClipCount() > 0) {
            start = clock->getCurrentClipStart();
            end = clock->getCurrentClipEnd();
        }
        m_events->onUpdate(previous, clock->getCurrentTime(), start, end);
    }
}

void ISceneNodeAnimator::onBind(scene::ISceneNode* node) {
    // Binding the same node again does nothing; forceBind is the way to look the targets up anew.
    if (node == m_bound || isInBlend()) return;
    m_bound = node;
    if (getTargetCount() != 0) forceBind();
}

void ISceneNodeAnimator::onUnbind(scene::ISceneNode* node) {
    // Clears only the channels that name this very node; m_bound and the other targets stay.
    if (node) forceUnbind(node->getUID());
}

// Needs m_bound to be set, which forceBind sees to, since it is used here without a test.
void ISceneNodeAnimator::bindTarget(int i) {
    if (isInBlend()) return;
    const SChannel* channel = getAnimationTrack(i);
    const char* uid = getBindURI(i);
    const Type kind = channel->type;
    const int type = static_cast<int>(kind);
    // Null when the bound node is not a CRootSceneNode. Lights, materials, particle systems and
    // morphs then resolve to null, while node and scene root channels still work.
    auto* root = dynamic_cast<CRootSceneNode*>(m_bound);
    void* target = nullptr;
    std::unique_ptr<CApplicatorInfo> info;
    // Only the quaternion and the last axis-angle rotation codes bind a node.
    if ((kind >= Type::Position && kind <= Type::Rotation) || (kind >= Type::RotationLast && kind <= Type::ScaleZ) ||
        kind == Type::Visibility) {
        if (scene::ISceneNode* node = m_bound->getSceneNodeFromUID(uid)) {
            // The pointer travels as void*, so its type before the conversion counts: node
            // channels store an ISceneNode*, and the scene root case stores m_bound as the same
            // type.
            target = node;
            setTarget(i, target, nullptr);
            node->addBindedAnimator(this);
            return;
        }
    } else if (kind == Type::SceneRoot) {
        target = m_bound;
    } else if (kind == Type::LightColor) {
        if (CLightSceneNode* light = root ? root->getLight(uid) : nullptr) target = light->getLight().get();
    } else if (kind == Type::Material) {
        if (root) target = root->hasMaterial(uid).get();
    } else if (kind >= Type::ParticleParameterFirst && kind <= Type::ParticleParameterLast) {
        IParticleSystemSceneNode* system = root ? root->getParticleSystem(uid) : nullptr;
        // Type 58 drives the three-float direction variation of a KNPS system; a classic system's is one float.
        constexpr auto KNPSNodeType = scene::makeNodeType("daeg");
        if (system && type == 58 && system->getType() != KNPSNodeType) system = nullptr;
        const char* name = getParticleParameterName(channel->type);
        // Leaves without calling setTarget, so the slot keeps what it held, unlike a failed
        // lookup, which writes null.
        if (system && isOverLifeScale(type) && system->isScaledOverLife(name)) return;
        if (system) target = system->getParticleSystemParameter(name);
    } else if (kind >= Type::MaterialParameter && kind <= Type::TextureTransformLast) {
        if (video::CMaterial* material = root ? root->hasMaterial(uid).get() : nullptr) {
            target = material;
            const char* name = channel->getParameterName().c_str();
            // The parameter id is looked up once at binding and carried in the info, beside the
            // name.
            info = std::make_unique<animation_track::CMaterialApplicatorInfo>(
                name, material->getMaterialRenderer()->getParameterID(name, 0));
        }
    } else if (kind == Type::MorphWeight) {
        if (CMorphingMesh* morph = root ? root->getMorphingMesh(uid) : nullptr)
            target = morph->getWeightAddress(channel->getSubTargetIndex());
    }
    // The info is only lent: it is destroyed when this method returns, so setTarget has to copy
    // what it wants to keep.
    setTarget(i, target, info.get());
}

// Call this once the new channels are in place: it compares the old list with the current bind
// URIs. A node that lost its rotation channel but still has a position channel stays registered.
void ISceneNodeAnimator::releaseNodesNoLongerDriven(const std::vector<SChannelIdentity>& before) {
    if (!m_bound) return;
    // Holds a reference for the whole loop, because a node letting go of the animator could drop
    // the last one while this method still runs.
    const boost::intrusive_ptr<ISceneNodeAnimator> self(this);
    for (const SChannelIdentity& channel : before) {
        bool driven = false;
        for (int i = 0; i < getTargetCount() && !driven; ++i) driven = channel.target == getBindURI(i);
        if (driven) continue;
        if (scene::ISceneNode* node = m_bound->getSceneNodeFromUID(channel.target.c_str()))
            node->removeBindedAnimator(this);
    }
}

void ISceneNodeAnimator::forceBind() {
    if (!m_bound || isInBlend()) return;
    for (int i = 0; i < getTargetCount(); ++i) bindTarget(i);
}

// Goes on through all channels, since one node may have several, such as position and rotation.
void ISceneNodeAnimator::forceUnbind(const char* uid) {
    for (int i = 0; i < getTargetCount(); ++i) {
        if (std::strcmp(getAnimationTrack(i)->target.c_str(), uid) == 0) setTarget(i, nullptr, nullptr);
    }
}

// Nodes are found through m_bound, so it is cleared last. The targets are cleared even when no
// node is bound.
void ISceneNodeAnimator::forceUnbindAll() {
    for (int i = 0; i < getTargetCount(); ++i) {
        if (m_bound) {
            if (scene::ISceneNode* node = m_bound->getSceneNodeFromUID(getBindURI(i))) node->removeBindedAnimator(this);
        }
        setTarget(i, nullptr, nullptr);
    }
    m_bound = nullptr;
}

// Only the first channel with this uid gets the target, and without an applicator info.
void ISceneNodeAnimator::setTarget(const char* uid, void* target) {
    for (int i = 0; i < getTargetCount(); ++i) {
        if (std::strcmp(getBindURI(i), uid) == 0) {
            setTarget(i, target, nullptr);
            return;
        }
    }
}

namespace {

/// Material parameters are one property each: channels of two parameters of one material never share a value.
bool drivesTheSame(const SChannel& a, const SChannel& b) {
    if (a.type == Type::MorphWeight)
        return b.type == Type::MorphWeight && a.getSubTargetIndex() == b.getSubTargetIndex();
    if (a.type == Type::MaterialParameter) {
        return b.type == Type::MaterialParameter && a.getParameterName().view() == b.getParameterName().view();
    }
    return areCompatible(b.type, a.type);
}

}  // namespace

// The parameter name and sub-index are filled only for kinds that have them; otherwise they keep
// their defaults and so cannot make two identities differ.
SChannelIdentity SChannelIdentity::of(const SChannel& channel) {
    SChannelIdentity identity{channel.type, channel.target.c_str()};
    if (channel.namesParameter()) identity.parameter = channel.getParameterName().c_str();
    if (channel.type == Type::MorphWeight) identity.subIndex = channel.getSubTargetIndex();
    return identity;
}

// For each new channel gives the index of the old one it continues, or -1. An old channel is used
// once, so duplicates pair up in order: before A, B, A and now A, A, C give 0, 2, -1.
std::vector<int> matchChannels(const std::vector<SChannelIdentity>& before, const std::vector<SChannelIdentity>& now) {
    std::vector<int> matches(now.size(), -1);
    std::vector<bool> used(before.size(), false);
    for (std::size_t i = 0; i < now.size(); ++i) {
        for (std::size_t j = 0; j < before.size(); ++j) {
            if (used[j] || !(before[j] == now[i])) continue;
            used[j] = true;
            matches[i] = static_cast<int>(j);
            break;
        }
    }
    return matches;
}

bool ISceneNodeAnimator::hasCompatibleTarget(const SChannel& channel) const {
    for (int i = 0; i < getTargetCount(); ++i) {
        if (std::strcmp(getBindURI(i), channel.target.c_str()) == 0 && drivesTheSame(channel, *getAnimationTrack(i))) {
            return true;
        }
    }
    return false;
}

// Uses the same test in the same order as hasCompatibleTarget, so it succeeds exactly where that
// returns true. Only the first match is set.
bool ISceneNodeAnimator::setCompatibleTarget(const SChannel& channel, void* target) {
    for (int i = 0; i < getTargetCount(); ++i) {
        if (std::strcmp(getBindURI(i), channel.target.c_str()) == 0 && drivesTheSame(channel, *getAnimationTrack(i))) {
            setTarget(i, target, nullptr);
            return true;
        }
    }
    return false;
}

void ISceneNodeAnimator::setEventsTrack(const SEventsTrack* track) {
    // A new manager is made on each call with the callback and user data held at that moment. A
    // null track drops the manager, and updateTime then reports no events.
    m_events = track ? makeRef<CEventsManager>(track, m_eventsCallback, m_eventsUserData) : nullptr;
}

}  // namespace kelvor::collada
