/*
 * Builds animators with fixed default arguments, chosen by type or by name, and attaches each to
 * the target node when there is one. Names are first turned into types, so a single switch does
 * all the construction. The listing methods and the name lookup share one table whose positions
 * double as the numeric values of the types. Start times come from the manager's timer, and the
 * camera animators share the cursor control that the factory holds for its lifetime.
 */
#include "kelvor/scene/factory/CDefaultSceneNodeAnimatorFactory.h"

#include "kelvor/core/ICursorControl.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/animator/CSceneNodeAnimatorCameraFPS.h"
#include "kelvor/scene/animator/CSceneNodeAnimatorCameraMaya.h"
#include "kelvor/scene/animator/CSceneNodeAnimatorCollisionResponse.h"
#include "kelvor/scene/animator/MotionAnimators.h"
#include "kelvor/scene/animator/StateAnimators.h"
#include "kelvor/video/texture/ITexture.h"

#include <cstring>

namespace kelvor::scene {

// A name's position is cast directly to a type and back, so reordering this table without the
// enumeration would silently make names create the wrong animator. The closing null stops the name
// search.
const char* const SceneNodeAnimatorTypeNames[] = {
    "flyCircle", "flyStraight",       "followSpline", "rotation",   "texture",
    "deletion",  "collisionResponse", "cameraFPS",    "cameraMaya", nullptr,
};

namespace {

using Type = E_SCENE_NODE_ANIMATOR_TYPE;
// Must equal the number of names before the null, since it bounds direct indexing into the table.
constexpr std::uint32_t TypeCount = 9;
constexpr std::uint32_t DeletionDelayMs = 5000;

// Accepts 0 to 8. Index 9 holds the null that ends the table and is not a type.
bool isListed(std::uint32_t index) {
    return index < TypeCount;
}

}  // namespace

CDefaultSceneNodeAnimatorFactory::CDefaultSceneNodeAnimatorFactory(CSceneManager* manager,
                                                                   gui::ICursorControl* cursorControl)
    : m_manager(manager), m_cursorControl(cursorControl) {
    // Paired with the drop in the destructor. Both test for null, so a factory can be made without
    // a cursor control.
    if (m_cursorControl) m_cursorControl->grab();
}

CDefaultSceneNodeAnimatorFactory::~CDefaultSceneNodeAnimatorFactory() {
    if (m_cursorControl) m_cursorControl->drop();
}

boost::intrusive_ptr<ISceneNodeAnimator> CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(Type type,
                                                                                                   ISceneNode* target) {
    // Without a manager, the animators that take a start time begin from 0.
    const std::uint32_t now = m_manager ? m_manager->getTimer()->getTime() : 0;
    boost::intrusive_ptr<ISceneNodeAnimator> animator;
    switch (type) {
    case Type::FlyCircle:
        animator = makeRef<CSceneNodeAnimatorFlyCircle>(now, core::vector3df(0, 0, 0), 10.0f, 0.001f,
                                                        core::vector3df(0, 1, 0));
        break;
    case Type::FlyStraight:
        animator = makeRef<CSceneNodeAnimatorFlyStraight>(core::vector3df(0, 0, 0), core::vector3df(100, 100, 100),
                                                          10000u, true, now);
        break;
    case Type::FollowSpline:
        // The spline gets just two control points, as placeholders for a real path.
        animator = makeRef<CSceneNodeAnimatorFollowSpline>(0u, std::vector<core::vector3df>{{0, 0, 0}, {10, 5, 10}},
                                                           1.0f, 0.5f);
        break;
    case Type::Rotation: {
        core::quaternion step;
        step.set(0.3f, 0, 0);
        animator = makeRef<CSceneNodeAnimatorRotation>(now, step);
        break;
    }
    case Type::Texture:
        // Starts with an empty texture list, so there is nothing to cycle through until textures
        // are supplied.
        animator = makeRef<CSceneNodeAnimatorTexture>(CSceneNodeAnimatorTexture::TextureList{}, 250u, true, now);
        break;
    // The delay is added to the current time to form an absolute deadline: created at 12000, the
    // animator is given 17000.
    case Type::Deletion: animator = makeRef<CSceneNodeAnimatorDelete>(m_manager, now + DeletionDelayMs); break;
    case Type::CollisionResponse:
        // Unlike the other types, this one also receives the target in its constructor, in
        // addition to being attached to it below. Its selector argument is null, so no collision
        // geometry is set here.
        animator = makeRef<CSceneNodeAnimatorCollisionResponse>(m_manager, nullptr, target, core::vector3df(30, 60, 30),
                                                                core::vector3df(0, -100, 0), core::vector3df(0, 0, 0),
                                                                0.0005f);
        break;
    // The cursor control is passed on as it is, which can be null.
    case Type::CameraFPS: animator = makeRef<CSceneNodeAnimatorCameraFPS>(m_cursorControl, 100.0f, 500.0f, 0.0f); break;
    case Type::CameraMaya:
        animator = makeRef<CSceneNodeAnimatorCameraMaya>(m_cursorControl, -1500.0f, 200.0f, 1500.0f);
        break;
    // Returns before the attachment below, so an unrecognised type leaves the target untouched.
    default: return nullptr;
    }
    // The target is optional. The returned pointer holds its own reference, so the animator stays
    // alive for the caller in either case.
    if (target) target->addAnimator(animator.get());
    return animator;
}

boost::intrusive_ptr<ISceneNodeAnimator> CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(const char* typeName,
                                                                                                   ISceneNode* target) {
    // An unlisted or null name becomes Unknown, which falls to the default case and yields null.
    return createSceneNodeAnimator(getTypeFromName(typeName), target);
}

std::uint32_t CDefaultSceneNodeAnimatorFactory::getCreatableSceneNodeAnimatorTypeCount() const {
    return TypeCount;
}

Type CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorType(std::uint32_t index) const {
    // The range check comes before the cast, so no value outside the listed types is made from an
    // index.
    return isListed(index) ? static_cast<Type>(index) : Type::Unknown;
}

const char* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(std::uint32_t index) const {
    return isListed(index) ? SceneNodeAnimatorTypeNames[index] : nullptr;
}

const char* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(Type type) const {
    // Reuses the index lookup, because a type's value is its table position; a value outside the
    // table gives null.
    return getCreateableSceneNodeAnimatorTypeName(static_cast<std::uint32_t>(type));
}

Type CDefaultSceneNodeAnimatorFactory::getTypeFromName(const char* name) const {
    // A null name ends the loop before its first comparison. Otherwise "rotation", for example,
    // matches at position 3 and is returned as the type with value 3.
    for (std::uint32_t index = 0; name && SceneNodeAnimatorTypeNames[index]; ++index)
        if (std::strcmp(SceneNodeAnimatorTypeNames[index], name) == 0) return static_cast<Type>(index);
    return Type::Unknown;
}

}  // namespace kelvor::scene
