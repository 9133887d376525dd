#pragma once

#include "kelvor/collada/animation/CApplicatorInfo.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/collada/records/AnimationRecords.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

#include <bitset>
#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::collada {

class CAnimationTrackEx;
class CRootSceneNode;

/// The parameter of a particle system that a channel type drives, or null.
const char* getParticleParameterName(SChannel::Type type);

/// Whether two channel types drive the same property or parts of one: equal, or of one family (position and its
/// components, rotations, scale and its components, texture transforms, and four reserved ranges).
bool areCompatible(SChannel::Type a, SChannel::Type b);

/// What a channel drives, kept by value: a set compiled again may move its channels, or make new records of the same
/// ones, so animators that follow it match what they had by this.
struct SChannelIdentity {
    SChannel::Type type = SChannel::Type::None;
    std::string target;
    std::string parameter;      ///< Of a material parameter or a texture transform.
    std::uint8_t subIndex = 0;  ///< Of a morph weight.

    static SChannelIdentity of(const SChannel& channel);
    bool operator==(const SChannelIdentity&) const = default;
};

/// For each channel of `now`, the index of the same one in `before`, each used once, or -1.
std::vector<int> matchChannels(const std::vector<SChannelIdentity>& before, const std::vector<SChannelIdentity>& now);

/// What the asset animators share: binding channels to the objects they drive, the interpolation mode, and the
/// events of the timeline. Targets are plain pointers into the bound subtree, which must outlive the binding; a
/// channel whose object is missing keeps a null target and is skipped.
class ISceneNodeAnimator : public scene::ISceneNodeAnimator {
public:
    enum class E_INTERPOLATION_MODE : std::int32_t { Default, Step, Linear };

    ~ISceneNodeAnimator() override;

    void updateTime(std::uint32_t timeMs) override;
    boost::intrusive_ptr<scene::ISceneNodeAnimator> createClone() const override { return nullptr; }
    /// Binds the channels under the node, an asset scene's root, unless it is bound already.
    void onBind(scene::ISceneNode* node) override;
    void onUnbind(scene::ISceneNode* node) override;
    std::int32_t getLength() const override { return m_length; }

    virtual const SChannel* getAnimationTrack(int i) const = 0;
    virtual const CAnimationTrackEx* getAnimationTrackEx(int i) const = 0;
    /// Whether some target's channel drives the same object and a compatible property.
    virtual bool hasCompatibleTarget(const SChannel& channel) const;
    /// Retargets the first such target.
    virtual bool setCompatibleTarget(const SChannel& channel, void* target);
    /// Retargets the first target of that object.
    virtual void setTarget(const char* uid, void* target);
    /// Stores a copy of the info.
    virtual void setTarget(int i, void* target, const CApplicatorInfo* info) = 0;
    virtual const char* getBindURI(int i) const = 0;
    virtual int getTargetCount() const = 0;
    /// Bytes of one value of target i.
    virtual int getTargetSize(int i) const = 0;
    virtual int getTargetsSize() const = 0;
    virtual void getAnimationValue(int i, std::uint32_t timeMs, void* out) = 0;
    virtual bool isTrackEnabled(int) const { return true; }
    virtual void onUnbindAll() { forceUnbindAll(); }

    void forceBind();
    void forceUnbind(const char* uid);
    void forceUnbindAll();
    /// Replaces the events manager: a new one for the track, with the stored callback, or none.
    void setEventsTrack(const SEventsTrack* track);
    CEventsManager* getEventsManager() const { return m_events.get(); }
    /// The game takes the manager over; the animator lets go of it.
    void setEventsManager(CEventsManager* events) { m_events = events; }
    /// Copied into every events manager made from now on.
    void setEventsCallback(EventsCallback callback, void* userData) {
        m_eventsCallback = callback;
        m_eventsUserData = userData;
    }

    void setInterpolationMode(E_INTERPOLATION_MODE mode) { m_interpolation = mode; }
    E_INTERPOLATION_MODE getInterpolationMode() const { return m_interpolation; }
    bool interpolates() const { return m_interpolation != E_INTERPOLATION_MODE::Step; }
    scene::ISceneNode* getBoundNode() const { return m_bound; }

    /// A blender that holds the animator points its targets into the blender's own value slots: until every blender
    /// that took it lets go, the animator binds no object of the scene and applies nothing, whatever it is asked, so
    /// that no value is ever written over an object as if it were a slot. Its values reach the scene through the
    /// blender alone.
    void enterBlend() { ++m_blends; }
    void leaveBlend() {
        if (m_blends > 0) --m_blends;
    }
    bool isInBlend() const { return m_blends > 0; }
    /// The blender whose value slots the targets point into, or null. An animator held by two blenders has one set of
    /// targets: each blender points them into its own slots before it lets the animator evaluate, and a blender that
    /// ends lets go of them only while they are its own.
    const void* getSlotsOwner() const { return m_slotsOwner; }
    void setSlotsOwner(const void* owner) { m_slotsOwner = owner; }

protected:
    void setLength(std::int32_t length) { m_length = length; }
    /// The object that a channel drives under the bound node, with the info its track needs.
    void bindTarget(int i);
    /// After the channels changed under a bound animator: the nodes that they no longer drive let go of it.
    void releaseNodesNoLongerDriven(const std::vector<SChannelIdentity>& before);

private:
    E_INTERPOLATION_MODE m_interpolation = E_INTERPOLATION_MODE::Default;
    scene::ISceneNode* m_bound = nullptr;
    std::int32_t m_length = 0;
    /// How many blenders hold the animator.
    std::uint32_t m_blends = 0;
    const void* m_slotsOwner = nullptr;
    boost::intrusive_ptr<CEventsManager> m_events;
    EventsCallback m_eventsCallback = FxEchoNotHandledEvents;
    void* m_eventsUserData = nullptr;
};

const char* const* getStringsInternal(ISceneNodeAnimator::E_INTERPOLATION_MODE*);

}  // namespace kelvor::collada
