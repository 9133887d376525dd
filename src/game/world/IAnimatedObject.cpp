/*
 * Plays animation clips on a scene node, with the clip clock held by the object instead of the
 * engine. Loading builds a mesh and an animator through SceneAssetBuilders, and binding then takes
 * the timeline and the events manager off the animator. Choosing a clip copies its bounds from the
 * timeline into m_anim, so nothing can be chosen before binding. Each UpdateAnim step advances
 * m_anim, fires the events it crossed, poses the mesh and hands the motion node's travel to
 * UpdatePositionFromMotion. The blending class also keeps the clip being left in m_outgoing and
 * mixes both through two pinned clocks until the blend time runs out.
 */
#include "game/world/IAnimatedObject.h"

#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/world/SceneAssets.h"
#include "kelvor/collada/animation/CAnimationSet.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/animation/CTimelineController.h"
#include "kelvor/collada/animation/ISceneNodeAnimator.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

using kelvor::collada::ISceneNodeAnimator;
using kelvor::scene::ISceneNode;

namespace {

// Four bytes of clip index, four of speed and one for the loop flag. Save and Load copy them in
// the machine's own byte order.
constexpr std::size_t kSavedRecordSize = 9;

/// Logs one line whole, however long the names in it are.
[[gnu::format(printf, 1, 2)]] void logLine(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    // Measuring uses up the list it is given, so it works on a copy and leaves the first list for
    // the real print.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // A format error gives a negative length and so an empty line. The print below may write
    // size() + 1 bytes because a string has room for its terminator: 5 characters are written with
    // a limit of 6.
    std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, arguments);
    va_end(arguments);
    kelvor::os::Printer::log(line.c_str());
}

void logMissingMesh(const char* file) {
    logLine("\nNot Load Mesh File : %s\n ", file ? file : "");
}

void logMissingAnimation(const char* file) {
    logLine("\nNot Load Animation File : %s\n ", file ? file : "");
}

// Gives null when there is no file name or no builder is installed, which LoadMesh reports in the
// same way as a failed load.
SceneAssets::Node buildScene(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                             const char* file) {
    const SceneAssets& builders = SceneAssetBuilders();
    if (!file || !builders.constructScene) return nullptr;
    return builders.constructScene(driver, file, factory);
}

SceneAssets::Animator buildAnimator(kelvor::scene::ISceneNode* mesh, kelvor::collada::CColladaFactory* factory,
                                    const char* file) {
    const SceneAssets& builders = SceneAssetBuilders();
    if (!file || !builders.constructAnimator) return nullptr;
    return builders.constructAnimator(mesh, file, factory);
}

/// The first asset animator that a node carries.
ISceneNodeAnimator* firstAnimator(ISceneNode& node) {
    for (const auto& animator : node.getAnimators()) {
        if (auto* asset = dynamic_cast<ISceneNodeAnimator*>(animator.get())) return asset;
    }
    return nullptr;
}

// The whole field is cleared and the last byte is never copied over, so a name that is too long is
// cut but still terminated. The name must not point into anim.name itself, which is wiped before
// the copy.
void copyName(TAnim& anim, const char* name) {
    std::memset(anim.name, 0, sizeof anim.name);
    if (name) std::strncpy(anim.name, name, TAnim::NameLength - 1);
}

}  // namespace

bool IsAnimEnd(const char* eventName) {
    constexpr std::size_t kEventNameCompared = 64;
    return eventName && std::strncmp(eventName, kAnimEndEvent, kEventNameCompared) == 0;
}

// Moves the clip's own time, counted from 0 at its start, and tells whether the step reached the
// end. With length 1000, time 990, dt 33 and speed 1 the sum is 1023: a looping clip goes on at
// 23, any other is held at 999. Time counts up for a reversed clip too, since SetAnimWithSpeed
// keeps the direction apart from the speed. With no clip (index -1) nothing moves.
bool UpdateAnimTime(TAnim& anim, std::uint32_t dt) {
    if (anim.index == -1) return false;
    // A speed from a script may be huge: the step saturates, and so does the time.
    const std::int64_t time =
        std::int64_t{anim.time} + platform::toInt<std::int32_t>(static_cast<float>(dt) * anim.speed);
    anim.time = static_cast<std::int32_t>(std::clamp<std::int64_t>(time, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max()));
    if (anim.time < anim.length) return false;
    if (!anim.loop) {
        // Held one short of the length, so the next step that moves the time reports the end
        // again, not just the first one.
        anim.time = anim.length - 1;
    } else if (anim.length != 0) {
        // The length test before this keeps a looping clip of no length from dividing by zero.
        anim.time %= anim.length;
    }
    return true;
}

// Loading and binding.

IAnimatedObject::IAnimatedObject() = default;

// Clearing also unhooks the events manager, whose userData is this object. A manager still held
// elsewhere would otherwise call into a destroyed object.
IAnimatedObject::~IAnimatedObject() {
    RemoveMesh();
    IAnimatedObject::Clear_Animation();
}

void IAnimatedObject::LoadMesh(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                               const char* file) {
    m_mesh = buildScene(driver, factory, file);
    if (!m_mesh) logMissingMesh(file);
}

// A null animFile means the animator that the mesh carries is used. An empty one means neither
// that nor a file: the carried animators are removed and none is built. An animator already held
// is kept, and the file is then not read.
void IAnimatedObject::LoadMeshAndAnimator(kelvor::video::IVideoDriver* driver,
                                          kelvor::collada::CColladaFactory* factory, const char* meshFile,
                                          const char* animFile) {
    LoadMesh(driver, factory, meshFile);
    if (!m_mesh) return;
    // Picked up before removeAnimators empties the node's list, after which it could no longer be
    // found there.
    if (ISceneNodeAnimator* carried = firstAnimator(*m_mesh); carried && !animFile) m_animator = carried;
    m_mesh->removeAnimators();
    if (!m_animator && animFile && *animFile) {
        m_animator = buildAnimator(m_mesh.get(), factory, animFile);
        if (!m_animator) {
            logMissingAnimation(animFile);
            return;
        }
    }
    BindMeshAndAnimator();
}

// The file is read only when no animator is held yet; to change animators, call Clear_Animation
// first.
void IAnimatedObject::LoadAnimator(kelvor::video::IVideoDriver*, kelvor::collada::CColladaFactory* factory,
                                   const char* file) {
    if (!m_mesh) return;
    if (!m_animator && file && *file) m_animator = buildAnimator(m_mesh.get(), factory, file);
    BindMeshAndAnimator();
}

void IAnimatedObject::LoadAnimator(const char* file) {
    if (!m_mesh) return;
    if (!m_animator && file && *file) {
        m_animator = buildAnimator(m_mesh.get(), ports::get<IEngine>().getColladaFactory(), file);
        if (!m_animator) {
            logMissingAnimation(file);
            return;
        }
    }
    BindMeshAndAnimator();
}

// A null animator is allowed: binding then looks for one that the node carries.
void IAnimatedObject::SetMeshAndAnimator(ISceneNode* node, ISceneNodeAnimator* animator) {
    m_mesh = node;
    m_animator = animator;
    BindMeshAndAnimator();
}

// Joins mesh and animator and takes over the clock and the events. If no animator is held, the
// first one on the node is used and the node's list is emptied, so that the object alone drives
// it. If there is none at all, m_timeline is not set here, and without a timeline the SetAnim
// calls do nothing.
void IAnimatedObject::BindMeshAndAnimator() {
    if (!m_mesh) return;
    if (!m_animator) {
        ISceneNodeAnimator* carried = firstAnimator(*m_mesh);
        if (!carried) return;
        m_animator = carried;
        m_mesh->removeAnimators();
    }
    m_animator->onBind(m_mesh.get());
    // The object keeps the clock: the engine must never advance it.
    m_timeline = m_animator->getTimelineCtrl();
    m_animator->setTimelineCtrl(nullptr);
    // Events are fired by DeliverEvents over the span that each step crosses, so the manager is
    // kept here and taken off the animator.
    if (kelvor::collada::CEventsManager* events = m_animator->getEventsManager()) {
        m_events = events;
        m_events->callback = &IAnimatedObject::LocalCallback;
        m_events->userData = this;
        m_animator->setEventsManager(nullptr);
    }
}

// Brings the manager's plain function callback back to the object; `user` is the pointer stored at
// binding, which Clear_Animation resets.
void IAnimatedObject::LocalCallback(const kelvor::collada::STriggeredEvent& event, void* user) {
    static_cast<IAnimatedObject*>(user)->EventsCallback(event);
}

// The search starts at the mesh, so the mesh has to be loaded first. RegisterMotionAnim samples
// this node, so it has to be set before clips are registered. A null name keeps the node set
// earlier.
void IAnimatedObject::SetMotionNode(kelvor::scene::CSceneManager* sceneManager, const char* name) {
    if (!m_mesh || !name) return;
    m_motionNode =
        sceneManager ? sceneManager->getSceneNodeFromName(name, m_mesh.get()) : m_mesh->getSceneNodeFromName(name);
}

// The motion node was found below the mesh, so it is forgotten together with it. The animator and
// timeline stay until Clear_Animation.
void IAnimatedObject::RemoveMesh() {
    if (!m_mesh) return;
    if (m_mesh->getParent()) m_mesh->remove();
    m_mesh = nullptr;
    m_motionNode = nullptr;
}

void IAnimatedObject::AddToScene() {
    kelvor::scene::CSceneManager* sceneManager = ports::get<IEngine>().getSceneMgr();
    ISceneNode* root = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
    if (m_mesh && root && !m_mesh->getParent()) root->addChild(m_mesh.get());
}

void IAnimatedObject::RemoveFromScene() {
    if (m_mesh && m_mesh->getParent()) m_mesh->remove();
}

void IAnimatedObject::SetMeshAndAnimationSet(ISceneNode* node, const char* animFile) {
    // Holds a reference through the two calls below: when the node is the current mesh, RemoveMesh
    // could otherwise release the last one.
    const boost::intrusive_ptr<ISceneNode> kept(node);
    // Needed before LoadAnimator, which may keep an animator it already holds instead of reading
    // the new file.
    Clear_Animation();
    RemoveMesh();
    m_mesh = kept;
    LoadAnimator(animFile);
}

void IAnimatedObject::AddAnimator(ISceneNodeAnimator* animator) {
    if (!m_mesh || !animator || m_animator) return;
    m_animator = animator;
    BindMeshAndAnimator();
}

// The callback is cleared while the manager is still at hand, before the reference goes. Index -1
// is the mark for "no clip" that the stepping and query methods test; the registered motions are
// kept.
void IAnimatedObject::Clear_Animation() {
    if (m_events) {
        m_events->callback = nullptr;
        m_events->userData = nullptr;
    }
    m_timeline = nullptr;
    m_events = nullptr;
    m_animator = nullptr;
    m_anim.index = -1;
}

// Clip control.

void IAnimatedObject::SetAnim(std::int32_t index, bool loop) {
    // An index outside the timeline leaves the current clip playing as it was.
    if (!m_timeline || index == -1 || index < 0 || index >= m_timeline->getClipCount()) return;
    m_anim.index = index;
    // Start and end are times on the timeline shared by all clips, while m_anim.time counts from
    // the clip's start. A clip from 2000 to 3000 has length 1000 and plays times 0 to 999.
    m_anim.start = m_timeline->getClipStart(index);
    m_anim.end = m_timeline->getClipEnd(index);
    m_anim.length = m_anim.end - m_anim.start;
    m_anim.speed = 1.0f;
    m_anim.reverse = false;
    m_anim.loop = loop;
    m_anim.time = 0;
    // Motion is off by default; SetAnimWithMotion switches it on after this reset.
    m_anim.motionOn = false;
    m_anim.motion = nullptr;
    m_clipEnded = false;
}

// An unknown name plays clip 0 and leaves the stored name alone, whereas SetAnimWithSpeed ignores
// an unknown name.
void IAnimatedObject::SetAnim(const char* name, bool loop) {
    if (!m_timeline) return;
    const std::int32_t index = GetAnimIndexFromName(name);
    if (index < 0) {
        SetAnim(0, loop);
        return;
    }
    SetAnim(index, loop);
    copyName(m_anim, name);
}

void IAnimatedObject::SetAnimWithSpeed(std::int32_t index, float speed, bool loop) {
    if (!m_timeline) return;
    SetAnim(index, loop);
    // Written after SetAnim, which resets both fields. A speed of -1.5 becomes reverse with speed
    // 1.5.
    m_anim.reverse = speed < 0;
    // A speed that is no number plays the clip at its own pace.
    m_anim.speed = std::isnan(speed) ? 1.0f : std::abs(speed);
}

void IAnimatedObject::SetAnimWithSpeed(const char* name, float speed, bool loop) {
    const std::int32_t index = GetAnimIndexFromName(name);
    if (index < 0) return;
    SetAnimWithSpeed(index, speed, loop);
    copyName(m_anim, name);
}

void IAnimatedObject::SetAnimWithSpeedFromTime(std::int32_t index, std::int32_t ms, bool loop) {
    if (!m_timeline) return;
    SetAnim(index, loop);
    // Chooses the speed that makes the clip last `ms`: a length of 1200 in 600 ms gives speed 2.
    // Zero or less leaves the speed at 1.
    if (ms > 0) m_anim.speed = static_cast<float>(m_anim.length) / static_cast<float>(ms);
}

void IAnimatedObject::SetAnimWithRandomTime(std::int32_t index, bool loop) {
    if (!m_timeline) return;
    SetAnim(index, loop);
    const std::int32_t span = m_anim.end - m_anim.start;
    // The span test keeps an empty clip from a modulo by zero.
    m_anim.time = span > 0 ? kelvor::os::Randomizer::rand() % span : 0;
}

// The motion record comes from RegisterMotionAnim; for a clip that was not registered it is null,
// and UpdateAnim skips the motion part. The pointer leads into m_motions, so clips are to be
// registered before one of them plays.
void IAnimatedObject::SetAnimWithMotion(std::int32_t index, bool loop) {
    if (!m_timeline) return;
    SetAnim(index, loop);
    m_anim.motionOn = true;
    m_anim.motion = GetMotionData(index);
    // Both positions begin at the clip's start, so the first step's travel is measured from there.
    if (m_anim.motion) m_anim.lastMotionPosition = m_anim.savedMotionPosition = m_anim.motion->start;
}

void IAnimatedObject::SetLoop(bool loop) {
    m_anim.loop = loop;
    m_clipEnded = false;
}

// Shows the clip's first pose, which is its end when reversed, without moving m_anim.time; the
// next UpdateAnim goes on from where the clip was.
void IAnimatedObject::ResetAnim() {
    if (!m_timeline || m_anim.index < 0) return;
    Pose(m_anim.reverse ? m_anim.end : m_anim.start);
}

bool IAnimatedObject::HasAnims() const {
    return m_timeline && m_timeline->getClipCount() > 0;
}

bool IAnimatedObject::IsGoingToLoop(std::uint32_t dt) const {
    if (m_anim.index == -1) return false;
    return m_anim.time + static_cast<std::int32_t>(dt) >= m_anim.length;
}

std::int32_t IAnimatedObject::GetAnimIndexFromName(const char* name) const {
    if (!m_timeline || !name) return -1;
    const std::int32_t index = m_timeline->getClipIndex(name);
    return index < 0 ? -1 : index;
}

// Gives an empty string when nothing is bound and the word "none" for an index out of range, so a
// non-empty result is not proof of a real clip. GetPlayAniName says "null" when no clip plays.
std::string IAnimatedObject::GetAnimNameFromIndex(std::int32_t index) const {
    if (!m_animator || !m_timeline) return {};
    if (index < 0 || index >= m_timeline->getClipCount()) return "none";
    return m_timeline->getClipName(index);
}

std::string IAnimatedObject::GetPlayAniName() const {
    if (!m_animator || !m_timeline) return {};
    if (m_anim.index < 0) return "null";
    return m_timeline->getClipName(m_anim.index);
}

// If a clip was registered twice, the first record is the one found.
const TMotionAnimData* IAnimatedObject::GetMotionData(std::int32_t index) const {
    if (index < 0) return nullptr;
    for (const TMotionAnimData& motion : m_motions) {
        if (motion.index == index) return &motion;
    }
    return nullptr;
}

// Measures a clip's travel by posing the mesh at both ends and reading the motion node each time.
// The mesh must be visible, since Pose skips a hidden one and both readings would then be the
// same. The mesh is left in the clip's end pose.
void IAnimatedObject::RegisterMotionAnim(std::int32_t index) {
    if (!m_timeline || !m_motionNode || index < 0 || index >= m_timeline->getClipCount()) return;
    TMotionAnimData motion;
    motion.index = index;
    Pose(m_timeline->getClipStart(index));
    motion.start = m_motionNode->getPosition();
    Pose(m_timeline->getClipEnd(index));
    motion.end = m_motionNode->getPosition();
    m_motions.push_back(motion);
}

std::int32_t IAnimatedObject::GetEventCountFromEventName(const char* name) const {
    if (!m_events || m_anim.index < 0) return 0;
    return m_events->getEventCount(name, m_anim.start, m_anim.end);
}

// Counts only what is still ahead: in a clip from 2000 to 3000 at time 400 the range is 2400 to
// 3000, where GetEventCountFromEventName takes the whole clip.
std::int32_t IAnimatedObject::GetCurEventCountFromEventName(const char* name) const {
    if (!m_events || m_anim.index < 0) return 0;
    return m_events->getEventCount(name, m_anim.start + m_anim.time, m_anim.end);
}

// The time within the clip is not stored, so a loaded clip starts again from its beginning.
// Without a file nothing is written and the result is still true.
bool IAnimatedObject::Save(kelvor::io::IWriteFile* file) {
    std::uint8_t record[kSavedRecordSize];
    std::memcpy(record, &m_anim.index, 4);
    std::memcpy(record + 4, &m_anim.speed, 4);
    record[8] = m_anim.loop ? 1 : 0;
    if (file) file->write(record, sizeof record);
    return true;
}

// A short read gives false and changes nothing. An index of -1, saved when no clip played, leaves
// the current clip alone and counts as success. Binding has to come first, as SetAnimWithSpeed
// does nothing without a timeline.
bool IAnimatedObject::Load(kelvor::io::IReadFile* file) {
    std::uint8_t record[kSavedRecordSize];
    if (!file || file->read(record, sizeof record) != static_cast<std::int32_t>(sizeof record)) return false;
    std::int32_t index = 0;
    float speed = 0;
    std::memcpy(&index, record, 4);
    std::memcpy(&speed, record + 4, 4);
    if (index != -1) SetAnimWithSpeed(index, speed, record[8] != 0);
    return true;
}

// The per-frame step.

void IAnimatedObject::DeliverEvents(const TAnim& anim, std::int32_t before, std::int32_t after) {
    if (!m_events) return;
    if (!anim.reverse) {
        // A forward step that ends earlier than it began has looped, so it is cut in two. In a
        // clip from 2000 to 3000, going from 2990 to 2023 covers 2990 to 3000 and then 2000 to
        // 2023.
        if (after < before) {
            m_events->onUpdate(before, anim.end);
            m_events->onUpdate(anim.start, after);
        } else {
            m_events->onUpdate(before, after);
        }
    } else if (before < after) {
        // Reversed time falls, so here a rise marks the loop: from 2010 to 2977 covers 2000 to
        // 2010 and 2977 to 3000.
        m_events->onUpdate(anim.start, before);
        m_events->onUpdate(after, anim.end);
    } else {
        // The ends are swapped so that the manager gets the lower time first.
        m_events->onUpdate(after, before);
    }
}

// Keeps the time within 0 and the animator's length less one: with length 3000, a clip end of 3000
// is posed at 2999. A hidden mesh is not posed, though UpdateAnim still advances its clip and
// delivers its events.
void IAnimatedObject::Pose(std::int32_t time) {
    if (!m_animator || !m_mesh) return;
    const std::int32_t length = m_animator->getLength();
    if (length > 0) time = std::min(time, length - 1);
    time = std::max(time, 0);
    if (m_mesh->isVisible()) m_animator->animateNode(m_mesh.get(), static_cast<std::uint32_t>(time));
}

void IAnimatedObject::UpdateAnim(std::uint32_t dt) {
    if (!m_mesh || !m_animator) return;
    // Read before the clock moves, as DeliverEvents needs both ends of the step.
    const std::int32_t before = m_anim.index == -1 ? 0 : m_anim.absoluteTime();
    const bool ended = UpdateAnimTime(m_anim, dt);
    if (m_anim.index == -1) return;
    const std::int32_t after = m_anim.absoluteTime();
    const bool motion = m_anim.motionOn && m_anim.motion && m_motionNode;
    // The last step left the node with its height pinned, so it gets an unpinned position again
    // before the pose is applied.
    if (motion) m_motionNode->setPosition(m_anim.savedMotionPosition);

    DeliverEvents(m_anim, before, after);
    Pose(after);

    if (motion) {
        m_anim.savedMotionPosition = m_anim.lastMotionPosition;
        m_anim.lastMotionPosition = m_motionNode->getPosition();
        kelvor::core::vector3df delta = m_anim.lastMotionPosition - m_anim.savedMotionPosition;
        // When a clip loops, the node jumps from near its end back to near its start, so the
        // clip's whole travel is added. With a travel of 0 to 100, a last position of 98 and a new
        // one of 3, -95 + 100 gives a step of 5.
        if (ended && m_anim.loop) delta += m_anim.motion->end - m_anim.motion->start;
        UpdatePositionFromMotion(delta);
        const kelvor::core::vector3df current = m_motionNode->getPosition();
        // The height is held at the clip's start height. lastMotionPosition was read before this,
        // so the next step is still measured from the animated height.
        m_motionNode->setPosition({current.x, m_anim.motion->start.y, current.z});
    }

    if (ended) {
        // Runs at each loop of a looping clip, and again on each moving step while a finished clip
        // is held. SwitchAnim comes last, so a clip it starts through SetAnim clears m_clipEnded
        // and begins as not ended.
        OnLoop();
        if (m_loopCallback) m_loopCallback(this, m_anim);
        m_clipEnded = true;
        SwitchAnim();
    }
}

// Blending.

IAnimatedWithBlenderObject::IAnimatedWithBlenderObject() = default;

IAnimatedWithBlenderObject::~IAnimatedWithBlenderObject() {
    IAnimatedWithBlenderObject::Clear_Animation();
}

void IAnimatedWithBlenderObject::LoadMesh(kelvor::video::IVideoDriver* driver,
                                          kelvor::collada::CColladaFactory* factory, const char* file) {
    IAnimatedObject::LoadMesh(driver, factory, file);
}

// Unlike the base, this replaces an animator already held when a file is named. With a null or
// empty animFile it binds the animator held or carried by the mesh and builds no blend chain.
void IAnimatedWithBlenderObject::LoadMeshAndAnimator(kelvor::video::IVideoDriver* driver,
                                                     kelvor::collada::CColladaFactory* factory, const char* meshFile,
                                                     const char* animFile) {
    IAnimatedObject::LoadMesh(driver, factory, meshFile);
    if (!m_mesh) return;
    if (!animFile) {
        BindMeshAndAnimator();
        return;
    }
    if (*animFile) {
        m_mesh->removeAnimators();
        m_animator = buildAnimator(m_mesh.get(), factory, animFile);
        if (!m_animator) {
            logMissingAnimation(animFile);
            return;
        }
    }
    BindMeshAndAnimator();
    if (*animFile) BuildBlendChain(animFile, factory);
}

// A null or empty name does nothing at all here, while the overload taking only a file still binds
// on an empty name.
void IAnimatedWithBlenderObject::LoadAnimator(kelvor::video::IVideoDriver*, kelvor::collada::CColladaFactory* factory,
                                              const char* file) {
    if (!m_mesh || !file || !*file) return;
    m_animator = buildAnimator(m_mesh.get(), factory, file);
    if (!m_animator) {
        logMissingAnimation(file);
        return;
    }
    BindMeshAndAnimator();
    BuildBlendChain(file, factory);
}

void IAnimatedWithBlenderObject::LoadAnimator(const char* file) {
    if (!m_mesh || !file) return;
    kelvor::collada::CColladaFactory* factory = ports::get<IEngine>().getColladaFactory();
    if (*file) m_animator = buildAnimator(m_mesh.get(), factory, file);
    BindMeshAndAnimator();
    if (*file) BuildBlendChain(file, factory);
}

// The chain is adopted only when the builder succeeds. Without a blender, UpdateAnim plays the new
// clip with no mixing.
void IAnimatedWithBlenderObject::BuildBlendChain(const char* animFile, kelvor::collada::CColladaFactory* factory) {
    const SceneAssets& builders = SceneAssetBuilders();
    SBlendChain chain;
    if (!m_mesh || !builders.constructBlendChain ||
        !builders.constructBlendChain(animFile, factory, m_mesh.get(), chain)) {
        return;
    }
    SetBlendChain(chain);
}

void IAnimatedWithBlenderObject::SetBlendChain(const SBlendChain& chain) {
    m_animationSet = chain.set;
    m_outgoingSet = chain.outgoing;
    m_incomingSet = chain.incoming;
    m_outgoingClock = chain.outgoingClock;
    m_incomingClock = chain.incomingClock;
    m_blender = chain.blender;
}

void IAnimatedWithBlenderObject::Clear_Animation() {
    IAnimatedObject::Clear_Animation();
    m_animationSet = nullptr;
    m_outgoingSet = nullptr;
    m_incomingSet = nullptr;
    m_outgoingClock = nullptr;
    m_incomingClock = nullptr;
    m_blender = nullptr;
    // Below 1 means no blend is running, which sends UpdateAnim to the plain step.
    m_blendRemaining = -1;
}

// Clearing leaves no clip chosen, so one has to be set after the switch. A null file leaves the
// object without any animation.
void IAnimatedWithBlenderObject::SwtichAnimationSet(const char* file) {
    Clear_Animation();
    LoadAnimator(file);
}

// Starts the countdown at nine tenths of the blend time while weights are still taken against the
// whole: 200 ms gives 180 of 200, so the old clip begins at no more than 0.9. A blend time of 0
// gives no blend.
void IAnimatedWithBlenderObject::StartBlend(std::int32_t blendMs, std::int32_t mode) {
    m_blendRemaining = blendMs * 90 / 100;
    m_blendTotal = blendMs;
    m_blendMode = mode;
    const std::int32_t outgoingAt = m_outgoing.start + m_outgoing.time;
    const std::int32_t incomingAt = m_anim.start + m_anim.time;
    // A range with equal ends pins the clock to one instant. The mode decides which clocks
    // UpdateAnim moves on; the other stays at this pose for the whole blend.
    if (m_outgoingClock) m_outgoingClock->setRange(outgoingAt, outgoingAt, true);
    if (m_incomingClock) m_incomingClock->setRange(incomingAt, incomingAt, true);
}

void IAnimatedWithBlenderObject::SetAnimFromCurrentAnim(std::int32_t index, bool loop, bool withMotion,
                                                        std::int32_t blendMs, std::int32_t mode) {
    // Has to come before the SetAnim calls, which overwrite m_anim with the new clip.
    m_outgoing = m_anim;
    if (withMotion) {
        SetAnimWithMotion(index, loop);
    } else {
        SetAnim(index, loop);
    }
    StartBlend(blendMs, mode);
}

void IAnimatedWithBlenderObject::SetAnimFromCurrentAnimWithSpeed(std::int32_t index, float speed, bool loop,
                                                                 std::int32_t blendMs, std::int32_t mode) {
    m_outgoing = m_anim;
    SetAnimWithSpeed(index, speed, loop);
    StartBlend(blendMs, mode);
}

void IAnimatedWithBlenderObject::SetAnimFromCurrentAnim_StringWithSpeed(const char* name, bool loop, float speed,
                                                                        std::int32_t blendMs, std::int32_t mode) {
    if (!m_timeline) return;
    const bool wasPlaying = m_anim.index != -1;
    // With no clip playing there is nothing to fade from, so the blend time becomes 0 and the new
    // clip starts at once.
    SetAnimFromCurrentAnimWithSpeed(GetAnimIndexFromName(name), speed, loop, wasPlaying ? blendMs : 0, mode);
    if (m_anim.index != -1) copyName(m_anim, name);
}

void IAnimatedWithBlenderObject::SetAnimFromCurrentAnim_String(const char* name, bool loop, std::int32_t blendMs,
                                                               std::int32_t mode) {
    if (!m_timeline) return;
    SetAnimFromCurrentAnim(GetAnimIndexFromName(name), loop, false, blendMs, mode);
    if (m_anim.index != -1) copyName(m_anim, name);
}

bool IAnimatedWithBlenderObject::IsAnimationName(const char* name) const {
    return m_timeline && GetAnimIndexFromName(name) >= 0;
}

void IAnimatedWithBlenderObject::UpdateAnim(std::uint32_t dt) {
    // The countdown is reduced only while a blend runs. The step that brings it below 1 is already
    // a plain one, and so is each step when there is no blender.
    if (m_blendRemaining < 1 || (m_blendRemaining -= static_cast<std::int32_t>(dt)) < 1 || !m_blender) {
        IAnimatedObject::UpdateAnim(dt);
        return;
    }
    if (!m_mesh || !m_animator) return;
    // The old clip's share: for a 200 ms blend, a first step of 33 ms leaves 147, so the weights
    // are 0.735 and 0.265. The divisor cannot be zero, as a countdown of at least 1 needs a blend
    // time of at least 2.
    const float w = static_cast<float>(m_blendRemaining) / static_cast<float>(m_blendTotal);
    std::vector<float>& weights = m_blender->getWeights();
    if (weights.size() >= 2) {
        weights[0] = w;
        weights[1] = 1 - w;
    }

    // Both times are read before either clock moves, for the events delivered at the end. A clip
    // that the mode holds still gives the same time before and after.
    const std::int32_t outgoingBefore = m_outgoing.index == -1 ? 0 : m_outgoing.absoluteTime();
    const std::int32_t currentBefore = m_anim.index == -1 ? 0 : m_anim.absoluteTime();
    if (m_blendMode == AdvanceOld || m_blendMode == AdvanceBoth) {
        UpdateAnimTime(m_outgoing, dt);
        const std::int32_t at = m_outgoing.absoluteTime();
        if (m_outgoingClock) m_outgoingClock->setRange(at, at, true);
    }
    if (m_blendMode == AdvanceNew || m_blendMode == AdvanceBoth) {
        // The result is not used, so OnLoop, the loop callback and SwitchAnim do not run during a
        // blend. A clip that does not loop and ends meanwhile is held, and reports its end on the
        // first moving step after the blend.
        UpdateAnimTime(m_anim, dt);
        const std::int32_t at = m_anim.absoluteTime();
        if (m_incomingClock) m_incomingClock->setRange(at, at, true);
    }

    const bool motion = m_anim.motionOn && m_anim.motion && m_motionNode;
    if (motion) m_motionNode->setPosition(m_anim.savedMotionPosition);

    // No node or time is passed: the instants come from the two clocks pinned above, so they must
    // be set before this call.
    m_blender->animateNode(nullptr, 0);

    if (motion) {
        m_anim.savedMotionPosition = m_anim.lastMotionPosition;
        m_anim.lastMotionPosition = m_motionNode->getPosition();
        UpdatePositionFromMotion(m_anim.lastMotionPosition - m_anim.savedMotionPosition);
        const kelvor::core::vector3df current = m_motionNode->getPosition();
        m_motionNode->setPosition({current.x, m_anim.motion->start.y, current.z});
    } else if (m_outgoing.motionOn && m_outgoing.motion && m_motionNode) {
        // Only the old clip had motion: its height is still held at its own start height, but no
        // travel is passed on to the object.
        const kelvor::core::vector3df current = m_motionNode->getPosition();
        m_motionNode->setPosition({current.x, m_outgoing.motion->start.y, current.z});
    }

    // Forward order only, as the blend runs.
    TAnim forwardOutgoing = m_outgoing;
    forwardOutgoing.reverse = false;
    TAnim forwardCurrent = m_anim;
    forwardCurrent.reverse = false;
    // An empty slot has no bounds to cut a span from, so it delivers no events.
    if (m_outgoing.index != -1) DeliverEvents(forwardOutgoing, outgoingBefore, m_outgoing.absoluteTime());
    if (m_anim.index != -1) DeliverEvents(forwardCurrent, currentBefore, m_anim.absoluteTime());
}
