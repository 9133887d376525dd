#pragma once

#include "game/data/ClipEvents.h"
#include "kelvor/core/math/vector3d.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::io {
class IReadFile;
class IWriteFile;
}  // namespace kelvor::io
namespace kelvor::scene {
class CSceneManager;
class ISceneNode;
class ITimelineController;
}  // namespace kelvor::scene
namespace kelvor::video {
class IVideoDriver;
}
namespace kelvor::collada {
class CAnimationSet;
class CColladaFactory;
class CEventsManager;
class CSceneNodeAnimatorBlender;
class CSceneNodeAnimatorSet;
class CTimelineController;
class ISceneNodeAnimator;
struct STriggeredEvent;
}  // namespace kelvor::collada

/// The state of one playing clip. Times are milliseconds of the animator's clock, relative to its start.
struct TAnim {
    static constexpr std::size_t NameLength = 32;

    std::int32_t index = -1;  ///< In the clip library; -1 for none.
    std::int32_t length = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t time = 0;  ///< 0 <= time < length.
    float speed = 0;        ///< Never negative: a negative rate sets reverse.
    bool loop = false;
    bool reverse = false;
    char name[NameLength] = {};  ///< Only when the clip was started by name.
    bool motionOn = false;
    const struct TMotionAnimData* motion = nullptr;
    kelvor::core::vector3df lastMotionPosition;
    kelvor::core::vector3df savedMotionPosition;

    /// Where the animator poses the mesh.
    std::int32_t absoluteTime() const { return reverse ? end - time : start + time; }
};

/// Where a clip's motion node starts and ends, so that root motion can be handed on as displacement.
struct TMotionAnimData {
    std::int32_t index = -1;
    kelvor::core::vector3df start;
    kelvor::core::vector3df end;
};

/// The event that an animated object raises at each end of its clip; what plays the clip learns of its end by it.
inline constexpr const char* kAnimEndEvent = clip_events::kAnimEnd.c_str();

/// Whether an animation event is the end of a clip. Event names are compared over their first 64 characters, as the
/// scene files' event keys hold them; a null name is no event.
[[nodiscard]] bool IsAnimEnd(const char* eventName);

/// Advances a clip state by dt at its speed. True when the end was reached: a looping clip wraps, another holds at
/// length - 1.
bool UpdateAnimTime(TAnim& anim, std::uint32_t dt);

/// A visible object whose mesh plays the clips of a scene file on the object's own clock: the engine's controller is
/// detached, and each UpdateAnim poses the mesh and delivers the events whose keys were crossed. It holds one
/// reference on its mesh, animator, controller and events manager. Without mesh and animator every operation does
/// nothing.
class IAnimatedObject {
public:
    using LoopCallback = void (*)(IAnimatedObject* object, TAnim& anim);

    IAnimatedObject();
    virtual ~IAnimatedObject();
    IAnimatedObject(const IAnimatedObject&) = delete;
    IAnimatedObject& operator=(const IAnimatedObject&) = delete;

    virtual void LoadMesh(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                          const char* file);
    virtual void LoadAnimator(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                              const char* file);
    /// With the application's factory.
    virtual void LoadAnimator(const char* file);
    /// A null animFile takes the first animator that the mesh's file carries.
    virtual void LoadMeshAndAnimator(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                                     const char* meshFile, const char* animFile);
    /// Takes the node and the animator as they are (no extra reference), then binds them.
    virtual void SetMeshAndAnimator(kelvor::scene::ISceneNode* node, kelvor::collada::ISceneNodeAnimator* animator);
    /// At each end of the current clip.
    virtual void OnLoop() {}
    virtual void UpdateAnim(std::uint32_t dt);
    virtual void SwitchAnim() {}
    virtual void UpdatePositionFromMotion(const kelvor::core::vector3df&) {}
    virtual void EventsCallback(const kelvor::collada::STriggeredEvent&) {}
    /// Nine bytes: clip index, speed, loop.
    virtual bool Save(kelvor::io::IWriteFile* file);
    virtual bool Load(kelvor::io::IReadFile* file);
    virtual void Clear_Animation();
    virtual kelvor::scene::ISceneNode* GetMeshNode() const { return m_mesh.get(); }

    /// Binds what is stored: the animator to the mesh, its controller and events manager to this object.
    void BindMeshAndAnimator();
    void SetMotionNode(kelvor::scene::CSceneManager* sceneManager, const char* name);
    void RemoveMesh();
    static void LocalCallback(const kelvor::collada::STriggeredEvent& event, void* user);

    // Clip control; each needs a controller.
    void SetAnim(std::int32_t index, bool loop);
    void SetAnim(const char* name, bool loop);
    void SetAnimWithSpeed(std::int32_t index, float speed, bool loop);
    void SetAnimWithSpeed(const char* name, float speed, bool loop);
    void SetAnimWithSpeedFromTime(std::int32_t index, std::int32_t ms, bool loop);
    void SetAnimWithRandomTime(std::int32_t index, bool loop);
    void SetAnimWithMotion(std::int32_t index, bool loop);
    void SetLoop(bool loop);
    void RestartCurrentAnim() { m_anim.time = 0; }
    void ResetAnim();
    bool HasAnims() const;
    bool IsGoingToLoop(std::uint32_t dt) const;
    std::int32_t GetAnimIndexFromName(const char* name) const;
    std::string GetAnimNameFromIndex(std::int32_t index) const;
    std::string GetPlayAniName() const;
    bool IsMotionData(std::int32_t index) const { return GetMotionData(index) != nullptr; }
    const TMotionAnimData* GetMotionData(std::int32_t index) const;
    void RegisterMotionAnim(std::int32_t index);
    std::int32_t GetEventCountFromEventName(const char* name) const;
    std::int32_t GetCurEventCountFromEventName(const char* name) const;
    void SetLoopCallback(LoopCallback callback) { m_loopCallback = callback; }

    const TAnim& GetAnim() const { return m_anim; }
    TAnim& GetAnim() { return m_anim; }
    kelvor::collada::ISceneNodeAnimator* GetAnimator() const { return m_animator.get(); }
    kelvor::scene::ITimelineController* GetTimeline() const { return m_timeline.get(); }

    // Hooks that the game's own objects do not use.
    /// Puts the mesh under the scene root, unless it already has a parent.
    virtual void AddToScene();
    /// Takes the mesh out of the scene; the object keeps it.
    virtual void RemoveFromScene();
    /// The node becomes the mesh in place of the old one, and the file's clips its animation.
    virtual void SetMeshAndAnimationSet(kelvor::scene::ISceneNode* node, const char* animFile);
    /// Binds the animator to the mesh when the object has none yet (a reference is taken).
    virtual void AddAnimator(kelvor::collada::ISceneNodeAnimator* animator);

protected:
    /// Delivers the events of a step from before to after, splitting where the clip wrapped.
    void DeliverEvents(const TAnim& anim, std::int32_t before, std::int32_t after);
    /// Poses the mesh at an absolute time, clamped to the animator's length.
    void Pose(std::int32_t time);

    boost::intrusive_ptr<kelvor::scene::ISceneNode> m_mesh;
    boost::intrusive_ptr<kelvor::collada::ISceneNodeAnimator> m_animator;
    boost::intrusive_ptr<kelvor::scene::ITimelineController> m_timeline;
    boost::intrusive_ptr<kelvor::collada::CEventsManager> m_events;
    bool m_clipEnded = false;
    TAnim m_anim;
    kelvor::scene::ISceneNode* m_motionNode = nullptr;
    std::vector<TMotionAnimData> m_motions;
    LoopCallback m_loopCallback = nullptr;
};

/// An animated object that cross-fades from the clip that played to the next one. The blend chain (two animator sets
/// on one animation set, mixed by a blender) is built only when an animation file is given.
class IAnimatedWithBlenderObject : public IAnimatedObject {
public:
    /// Neither clip advances during the blend, only the old, only the new, or both.
    enum BlendMode : std::int32_t { FreezeBoth = 0, AdvanceOld = 1, AdvanceNew = 2, AdvanceBoth = 3 };

    IAnimatedWithBlenderObject();
    ~IAnimatedWithBlenderObject() override;

    void LoadMesh(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                  const char* file) override;
    void LoadAnimator(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                      const char* file) override;
    void LoadAnimator(const char* file) override;
    void LoadMeshAndAnimator(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                             const char* meshFile, const char* animFile) override;
    void UpdateAnim(std::uint32_t dt) override;
    void Clear_Animation() override;

    virtual void SwtichAnimationSet(const char* file);
    virtual void SetAnimFromCurrentAnim(std::int32_t index, bool loop, bool withMotion, std::int32_t blendMs,
                                        std::int32_t mode);
    virtual void SetAnimFromCurrentAnimWithSpeed(std::int32_t index, float speed, bool loop, std::int32_t blendMs,
                                                 std::int32_t mode);
    virtual bool IsAnimationName(const char* name) const;

    void SetAnimFromCurrentAnim_StringWithSpeed(const char* name, bool loop, float speed, std::int32_t blendMs,
                                                std::int32_t mode);
    void SetAnimFromCurrentAnim_String(const char* name, bool loop, std::int32_t blendMs, std::int32_t mode);
    void SetAnimFromCurrentAnim_Super(std::int32_t index, bool loop, bool withMotion, std::int32_t blendMs,
                                      std::int32_t mode) {
        IAnimatedWithBlenderObject::SetAnimFromCurrentAnim(index, loop, withMotion, blendMs, mode);
    }
    void SetAnimFromCurrentAnimWithSpeed_Super(std::int32_t index, float speed, bool loop, std::int32_t blendMs,
                                               std::int32_t mode) {
        IAnimatedWithBlenderObject::SetAnimFromCurrentAnimWithSpeed(index, speed, loop, blendMs, mode);
    }
    bool AnimationExistence(const char* name) const { return IsAnimationName(name); }

    /// Installs a blend chain, bound to the mesh already.
    void SetBlendChain(const struct SBlendChain& chain);
    bool HasBlendChain() const { return m_blender != nullptr; }
    bool IsBlending() const { return m_blendRemaining >= 1; }
    std::int32_t GetBlendRemaining() const { return m_blendRemaining; }

protected:
    void BuildBlendChain(const char* animFile, kelvor::collada::CColladaFactory* factory);
    void StartBlend(std::int32_t blendMs, std::int32_t mode);

    TAnim m_outgoing;
    boost::intrusive_ptr<kelvor::collada::CSceneNodeAnimatorBlender> m_blender;
    boost::intrusive_ptr<kelvor::collada::CSceneNodeAnimatorSet> m_outgoingSet;
    boost::intrusive_ptr<kelvor::collada::CSceneNodeAnimatorSet> m_incomingSet;
    boost::intrusive_ptr<kelvor::collada::CAnimationSet> m_animationSet;
    boost::intrusive_ptr<kelvor::collada::CTimelineController> m_outgoingClock;
    boost::intrusive_ptr<kelvor::collada::CTimelineController> m_incomingClock;
    std::int32_t m_blendRemaining = -1;
    std::int32_t m_blendTotal = 0;
    std::int32_t m_blendMode = 0;
};

/// What a cut scene may drive.
class CCinematicObject {
public:
    virtual ~CCinematicObject() = default;
    virtual void Update(float) {}
    virtual bool IsAnimated() const { return false; }
    virtual bool IsAnimatedWithBlender() const { return false; }
    void ResetCinematicObject() {}
};

/// The primary base of every character.
class CCinematicAnimatedWithBlenderObject : public CCinematicObject, public IAnimatedWithBlenderObject {
public:
    bool IsAnimated() const override { return true; }
    bool IsAnimatedWithBlender() const override { return true; }
};
