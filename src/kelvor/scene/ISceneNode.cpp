/*
 * Keeps the scene tree: the links between parents and children, their transformations, their
 * animators and the searches among them. The pose setters only store values and raise marks;
 * onAnimate later runs a node's animators, recomputes its absolute matrix and visits its children,
 * which learn from the parent's AbsoluteChanged mark that they must follow. m_awake lets that walk
 * pass over subtrees at rest, so a change that leaves work for a later onAnimate has to call wake.
 * A parent holds one reference to each child, taken in addChild and given back in releaseChild.
 */
#include "kelvor/scene/ISceneNode.h"

#include "kelvor/os/Printer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/scene/SceneWalk.h"
#include "kelvor/scene/collision/ITriangleSelector.h"
#include "kelvor/video/material/CMaterial.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kelvor::scene {
namespace {

using NodePtr = boost::intrusive_ptr<ISceneNode>;

// While one of these is set, m_relative is older than the position, rotation and scale.
constexpr std::uint32_t PoseChanged =
    ISceneNode::ScaleChanged | ISceneNode::RotationChanged | ISceneNode::PositionChanged;
// While one of these is set, m_absolute is out of date although m_relative may be current.
constexpr std::uint32_t PlacementChanged = ISceneNode::RelativeChanged | ISceneNode::ParentChanged;

std::uint32_t nextCreationOrder = 0;

/// The node whose onAnimate is recomputing its own absolute transformation: the mark that this sets is the walk's own,
/// and goes at the end of the same onAnimate.
const ISceneNode* ownTransformStep = nullptr;

// The scale is divided out first, so that the quaternion is taken from a matrix without it. A zero
// length has no reciprocal and counts as 1: the scale (2, 1, 0) gives the factors (0.5, 1, 1).
core::quaternion rotationOf(core::matrix4 matrix, const core::vector3df& scale) {
    const auto reciprocal = [](float length) { return length != 0 ? 1 / length : 1; };
    matrix.postScale({reciprocal(scale.x), reciprocal(scale.y), reciprocal(scale.z)});
    core::quaternion rotation;
    rotation = matrix;
    return rotation;
}

/// Animators call into the game, which may remove the child being visited or any other.
template <class Visitor>
void forEachChildSafely(const ISceneNode& parent, Visitor visit) {
    // The references keep the child and its next sibling alive whatever the visit removes. With
    // children A, B and C, if visiting A removes A, the walk goes on with B; if it removes B, A is
    // still in place and its new sibling C comes next.
    NodePtr child = parent.getChildren().front();
    while (child) {
        NodePtr next = child->getNextSibling();
        // The next sibling's frame state, fetched while this child is visited.
        if (next) __builtin_prefetch(next.get());
        visit(*child);
        if (child->getParent() == &parent) {
            if (next != child->getNextSibling()) next = child->getNextSibling();
        } else if (next && next->getParent() != &parent) {
            return;  // Both footholds are gone: the remaining children wait for the next frame.
        }
        child = std::move(next);
    }
}

/// forEachChildSafely for onAnimate, passing over the children for which skip holds without taking them: nothing that
/// could change the tree runs for those.
template <class Skip, class Visitor>
void forEachChildSafelySkipping(const ISceneNode& parent, Skip skip, Visitor visit) {
    ISceneNode* child = parent.getChildren().front();
    while (child) {
        ISceneNode* following = child->getNextSibling();
        if (following) __builtin_prefetch(following);
        if (skip(*child)) {
            child = following;
            continue;
        }
        const NodePtr held = child;
        const NodePtr next = following;
        visit(*child);
        if (child->getParent() == &parent) {
            child = child->getNextSibling();
        } else if (next && next->getParent() != &parent) {
            return;  // Both footholds are gone: the remaining children wait for the next frame.
        } else {
            // The plain pointer stays valid after the reference goes, because next is still a
            // child here and the parent holds its own reference.
            child = next.get();
        }
    }
}

/// An animator may add or remove animators, itself included, while it runs.
template <class Visitor>
void forEachAnimatorSafely(const ISceneNode::AnimatorList& animators, Visitor visit) {
    for (std::size_t i = 0; i < animators.size();) {
        const auto animator = animators[i];
        const std::size_t countBefore = animators.size();
        visit(*animator);
        // A shorter list with another animator at i means that the following one slid into this
        // slot. In [A, B, C], if A removes itself, B is now at 0 and i stays; if A removes B
        // instead, A is still at 0 and i moves on to C.
        const bool movedUp = animators.size() < countBefore && i < animators.size() && animators[i] != animator;
        if (!movedUp) ++i;
    }
}

void unbindOne(ISceneNode& node, ISceneNode::AnimatorList& animators, ISceneNodeAnimator* animator) {
    const auto entry = std::find(animators.begin(), animators.end(), animator);
    if (entry == animators.end()) return;
    // Taken out of the list before onUnbind runs, so that the callback may itself change the list.
    const auto held = std::move(*entry);
    animators.erase(entry);
    held->onUnbind(&node);
}

void unbindAll(ISceneNode& node, ISceneNode::AnimatorList& animators) {
    // The node's list is empty before the first callback, and the loop runs over the detached
    // entries, so callbacks may add or remove animators.
    for (const auto& animator : std::exchange(animators, {})) animator->onUnbind(&node);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Folds ASCII letters only; other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

template <class Node>
Node* findByText(Node& start, const char* (ISceneNode::*getText)() const, const char* text) {
    if (!text) return nullptr;
    return findInSubtree(start, [&](const ISceneNode& node) { return equalsIgnoringCase((node.*getText)(), text); });
}

bool isOfType(const ISceneNode& node, E_SCENE_NODE_TYPE type) {
    return type == E_SCENE_NODE_TYPE::Any || node.getType() == type;
}

}  // namespace

ISceneNode::ISceneNode(std::int32_t id, const core::vector3df& position, const core::quaternion& rotation,
                       const core::vector3df& scale)
    : m_transformedBox{{-1, -1, -1}, {1, 1, 1}},
      m_creationOrder(nextCreationOrder++),
      m_position(position),
      m_rotation(rotation),
      m_scale(scale),
      m_id(id) {
    ISceneNode::updateAbsolutePosition(false);
}

ISceneNode::~ISceneNode() {
    // The manager is not told: this node is in no tree any more, and may have outlived it.
    while (!m_children.empty()) releaseChild(*m_children.front());
}

void ISceneNode::onDelete() {
    removeBindedAnimators();
    removeAnimators();
}

// The frame

void ISceneNode::onAnimate(std::uint32_t timeMs) {
    // Passing over a node passes over its whole subtree. m_awake is left as it is, so that work
    // already pending is still found when the node takes part again.
    if (!hasFlag(Animated) || (hasFlag(AnimateOnlyWhileVisible) && !isVisible())) {
        // The parent's mark will be gone by the time this node is shown again.
        if (m_parent && m_parent->hasFlag(AbsoluteChanged)) {
            m_flags |= ParentChanged;
            wake();
        }
        return;
    }
    // At rest unless this step leaves work behind; whatever changes below meanwhile wakes the node again.
    m_awake = false;
    // Animators come first because they may move the node: the matrix computed next then holds
    // this step's movement, and the children after it build on that matrix.
    forEachAnimatorSafely(m_animators, [&](ISceneNodeAnimator& animator) { animator.animateNode(this, timeMs); });
    const ISceneNode* outerStep = std::exchange(ownTransformStep, this);
    updateAbsolutePosition(false);
    ownTransformStep = outerStep;
    // A child at rest under a parent that stayed where it was would only pass through its own onAnimate and its
    // subtree's without a change; the parent's mark is read anew for each child, since an animator may set it.
    bool childAwake = false;
    forEachChildSafelySkipping(
        *this, [this](const ISceneNode& child) { return !child.m_awake && !hasFlag(AbsoluteChanged); },
        [&](ISceneNode& child) {
            child.onAnimate(timeMs);
            childAwake = childAwake || child.m_awake;
        });
    // Written only when set, so that a still node's cache line stays clean.
    if (hasFlag(AbsoluteChanged)) m_flags &= ~AbsoluteChanged;
    // Only ever raises m_awake here. If a later child's animator moves a sibling that was already
    // visited, wake has set this node's m_awake directly, and childAwake knows nothing of it.
    if (childAwake || m_animatesEveryFrame || !m_animators.empty() || hasFlag(PoseChanged | PlacementChanged))
        m_awake = true;
}

void ISceneNode::wake() {
    // An awake node has awake ancestors, so the climb can stop at the first one. During onAnimate
    // the ancestors may be cleared for the moment; there childAwake raises them again on the way
    // back.
    if (m_awake) return;
    m_awake = true;
    for (ISceneNode* ancestor = m_parent; ancestor && !ancestor->m_awake; ancestor = ancestor->m_parent)
        ancestor->m_awake = true;
}

void ISceneNode::setFlag(std::uint32_t flags, bool on) {
    m_flags = on ? m_flags | flags : m_flags & ~flags;
    // Clearing flags leaves no work, and neither do flags outside the transformation marks.
    if (on && (flags & (PoseChanged | PlacementChanged | AbsoluteChanged)) != 0) wake();
}

void ISceneNode::onUpdateTime(std::uint32_t timeMs) {
    // Stricter than onAnimate: a hidden node is passed over even without AnimateOnlyWhileVisible.
    // Nodes at rest are still visited, and no transformation is touched.
    if (!isVisible() || !hasFlag(Animated)) return;
    forEachAnimatorSafely(m_animators, [&](ISceneNodeAnimator& animator) { animator.updateTime(timeMs); });
    forEachChildSafely(*this, [&](ISceneNode& child) { child.onUpdateTime(timeMs); });
}

video::IVideoDriver* ISceneNode::getCurrentDriver() const {
    return m_sceneManager ? m_sceneManager->getCurrentDriver() : nullptr;
}

boost::intrusive_ptr<video::CMaterial> ISceneNode::getMaterial(std::uint32_t) const {
    return nullptr;
}

void ISceneNode::setNodeHierarchyAsShadowCaster(bool caster) {
    // Only passes the setting down. IMeshSceneNode sets its own ShadowCaster flag before it calls
    // this.
    for (ISceneNode* child : m_children) child->setNodeHierarchyAsShadowCaster(caster);
}

void ISceneNode::setTriangleSelector(ITriangleSelector* selector) {
    m_triangleSelector = selector;
}

// Transformation

void ISceneNode::setPosition(const core::vector3df& position) {
    m_position = position;
    m_flags |= PositionChanged;
    wake();
}

void ISceneNode::setRotation(const core::quaternion& rotation) {
    m_rotation = rotation;
    m_flags |= RotationChanged;
    wake();
}

void ISceneNode::setScale(const core::vector3df& scale) {
    m_scale = scale;
    m_flags |= ScaleChanged;
    wake();
}

const core::matrix4& ISceneNode::getRelativeTransformation() const {
    // The matrix is rebuilt on demand. A change of position alone rewrites just the translation
    // and keeps the rotation and scale part.
    if (!hasFlag(PoseChanged)) return m_relative;
    if (hasFlag(ScaleChanged | RotationChanged)) {
        m_rotation.getMatrix_transposed(m_relative);
        if (m_scale.x != 1 || m_scale.y != 1 || m_scale.z != 1) m_relative.postScale(m_scale);
    }
    m_relative.setTranslation(m_position);
    // RelativeChanged takes over from the pose marks: if this getter runs between setPosition and
    // updateAbsolutePosition, the latter must still see that m_absolute is out of date.
    m_flags = (m_flags & ~PoseChanged) | RelativeChanged;
    return m_relative;
}

void ISceneNode::setRelativeTransformation(const core::matrix4& relative) {
    const core::vector3df scale = relative.getScale();
    setPosition(relative.getTranslation());
    setRotation(rotationOf(relative, scale));
    setScale(scale);
    // Stored after the setters, and with their marks cleared, so that the matrix is kept exactly
    // as given, even where position, rotation and scale cannot express it. A later setRotation or
    // setScale rebuilds it from those parts.
    m_relative = relative;
    m_flags = (m_flags & ~PoseChanged) | RelativeChanged;
    wake();
}

void ISceneNode::setAbsoluteTransformation(const core::matrix4& absolute) {
    m_absolute = absolute;
    m_flags |= AbsoluteChanged | TransformedBoxDirty;
    wake();

    core::matrix4 worldToParent = core::IdentityMatrix;
    // Without an inverse of the parent's matrix the relative values keep their old state.
    // Otherwise they are chosen so that the parent's matrix times m_relative gives m_absolute
    // again: under a parent moved to x = 10, an absolute x of 12 becomes a relative x of 2.
    if (m_parent && !m_parent->getAbsoluteTransformation().getInverse(worldToParent)) return;
    m_relative = worldToParent * m_absolute;
    m_position = m_relative.getTranslation();
    m_scale = m_relative.getScale();
    m_rotation = rotationOf(m_relative, m_scale);
}

void ISceneNode::updateAbsolutePosition(bool recursive) {
    // The parent must be up to date before its children, since they read its matrix and its mark.
    if (hasFlag(PoseChanged | PlacementChanged) || (m_parent && m_parent->hasFlag(AbsoluteChanged))) {
        if (m_parent)
            m_absolute = m_parent->getAbsoluteTransformation().mult34(getRelativeTransformation());
        else
            m_absolute = getRelativeTransformation();
        // Cleared only now, because getRelativeTransformation above may just have set
        // RelativeChanged.
        m_flags = (m_flags & ~PlacementChanged) | AbsoluteChanged | TransformedBoxDirty;
        // Outside the node's own onAnimate the mark stays up until the next one, which has to hand
        // it to the children and clear it. Inside, waking would only cost a needless visit in the
        // next frame.
        if (ownTransformStep != this) wake();
    }
    if (recursive)
        for (ISceneNode* child : m_children) child->updateAbsolutePosition(true);
}

const core::aabbox3df& ISceneNode::getTransformedBoundingBox() const {
    // The cache follows m_absolute as it stands, so a new position shows here only after
    // updateAbsolutePosition. A node whose own bounding box changes must have TransformedBoxDirty
    // set as well.
    if (hasFlag(TransformedBoxDirty)) {
        m_transformedBox = getBoundingBox();
        m_absolute.transformBoxEx(m_transformedBox);
        m_flags &= ~TransformedBoxDirty;
    }
    return m_transformedBox;
}

// The tree

void ISceneNode::ChildList::append(ISceneNode& child) {
    // The child must be in no list: its next pointer is taken to be null already, as unlink leaves
    // it.
    child.m_previousSibling = m_last;
    (m_last ? m_last->m_nextSibling : m_first) = &child;
    m_last = &child;
    ++m_count;
    ++s_structureVersion;
}

void ISceneNode::ChildList::unlink(ISceneNode& child) {
    (child.m_previousSibling ? child.m_previousSibling->m_nextSibling : m_first) = child.m_nextSibling;
    (child.m_nextSibling ? child.m_nextSibling->m_previousSibling : m_last) = child.m_previousSibling;
    // Reset last, since both relinking steps read these pointers.
    child.m_previousSibling = child.m_nextSibling = nullptr;
    --m_count;
    ++s_structureVersion;
}

void ISceneNode::addChild(ISceneNode* child) {
    if (!child) return;
    // Refuses the node itself and its ancestors, which would close a loop that no walk up or down
    // the tree could leave.
    for (const ISceneNode* ancestor = this; ancestor; ancestor = ancestor->m_parent)
        if (ancestor == child) return;

    // Grabbed before remove, because the old parent's reference may be the last one. This
    // reference then becomes the new parent's. A child that is already here moves to the end.
    child->grab();
    child->remove();
    m_children.append(*child);
    child->setParent(this);
    if (m_sceneManager) m_sceneManager->notifyHierarchyChanged();
}

void ISceneNode::setParent(ISceneNode* parent) {
    m_parent = parent;
    m_flags |= ParentChanged;
    // wake returns at once for an awake node and would leave the new ancestors at rest.
    m_awake = false;  // Set again with the new ancestors.
    wake();
    // Skipped when the manager is the same, which spares the subtree a walk and its
    // onChangedSceneManager calls.
    if (m_sceneManager != parent->m_sceneManager) setSceneManager(parent->m_sceneManager);
}

void ISceneNode::releaseChild(ISceneNode& child) {
    m_children.unlink(child);
    child.m_parent = nullptr;
    // The last step, since it may delete the child.
    child.drop();
}

bool ISceneNode::removeChild(ISceneNode* child) {
    if (!child || child->m_parent != this) return false;
    releaseChild(*child);
    return true;
}

void ISceneNode::removeAll() {
    while (!m_children.empty()) releaseChild(*m_children.front());
    if (m_sceneManager) m_sceneManager->notifyHierarchyChanged();
}

void ISceneNode::remove() {
    // May delete this node if the parent held the last reference; a caller that goes on using it
    // needs its own.
    if (m_parent) m_parent->removeChild(this);
}

void ISceneNode::setSceneManager(CSceneManager* manager) {
    m_sceneManager = manager;
    // The whole subtree has the new manager before this node's own onChangedSceneManager runs.
    for (ISceneNode* child : m_children) child->setSceneManager(manager);
    onChangedSceneManager();
}

void ISceneNode::cloneMembers(const ISceneNode& source) {
    m_name = source.m_name;
    m_absolute = source.m_absolute;
    m_relative = source.m_relative;
    m_position = source.m_position;
    m_rotation = source.m_rotation;
    m_scale = source.m_scale;
    m_id = source.m_id;
    setTriangleSelector(source.m_triangleSelector.get());
    m_culling = source.m_culling;
    // The cached box is not copied, so it has to be computed anew.
    m_flags = source.m_flags | TransformedBoxDirty;
    // The copy belongs to no manager until it is added to a tree, where setParent passes one down.
    m_sceneManager = nullptr;
    // addChild takes its own reference, so the child's copy outlives the temporary pointer.
    // Animators are copied too, but not the bound ones.
    for (const ISceneNode* child : source.m_children) addChild(child->clone().get());
    for (const auto& animator : source.m_animators) addAnimator(animator->createClone().get());
}

void ISceneNode::logTree(std::int32_t depth, std::int32_t maxDepth) const {
    // A limit of 0 means none; a limit of 2, starting at depth 0, prints the node and its
    // children.
    if (maxDepth != 0 && depth >= maxDepth) return;
    // Reads the type code as four characters, lowest byte first: 0x64636261 prints as abcd.
    const auto typeCharacter = [code = static_cast<std::uint32_t>(getType())](int i) {
        return static_cast<char>(code >> 8 * i);
    };
    char line[256];
    platform::formatTo(line, sizeof line, "%*suid=%s name=%s scope=%s type=%c%c%c%c", std::max(depth, 0), "", getUID(),
                       getName(), getScopeID(), typeCharacter(0), typeCharacter(1), typeCharacter(2), typeCharacter(3));
    // Passed as an argument, so that a percent sign in a name is not taken for a format.
    os::Printer::print("%s", line);
    for (const ISceneNode* child : m_children) child->logTree(depth + 1, maxDepth);
}

// Searches

ISceneNode* ISceneNode::getSceneNodeFromName(const char* name) {
    return findByText(*this, &ISceneNode::getName, name);
}

const ISceneNode* ISceneNode::getSceneNodeFromName(const char* name) const {
    return findByText(*this, &ISceneNode::getName, name);
}

ISceneNode* ISceneNode::getSceneNodeFromUID(const char* uid) {
    return findByText(*this, &ISceneNode::getUID, uid);
}

const ISceneNode* ISceneNode::getSceneNodeFromUID(const char* uid) const {
    return findByText(*this, &ISceneNode::getUID, uid);
}

ISceneNode* ISceneNode::getSceneNodeFromScopeID(const char* scopeId) {
    return findByText(*this, &ISceneNode::getScopeID, scopeId);
}

const ISceneNode* ISceneNode::getSceneNodeFromScopeID(const char* scopeId) const {
    return findByText(*this, &ISceneNode::getScopeID, scopeId);
}

ISceneNode* ISceneNode::getSceneNodeFromType(E_SCENE_NODE_TYPE type) {
    return findInSubtree(*this, [type](const ISceneNode& node) { return isOfType(node, type); });
}

void ISceneNode::getSceneNodesFromType(E_SCENE_NODE_TYPE type, std::vector<ISceneNode*>& found) {
    // Goes on below a match, so nested matches are found too. Results are added after what the
    // vector already holds, as plain pointers without references.
    walkSubtree(*this, [&](ISceneNode& node) {
        if (isOfType(node, type)) found.push_back(&node);
        return Walk::Descend;
    });
}

// Animators

void ISceneNode::addAnimator(ISceneNodeAnimator* animator) {
    if (!animator) return;
    // Listed before onBind, so that the callback can already remove it. The same animator may be
    // added twice and then runs twice a frame; removeAnimator takes out one entry at a time.
    m_animators.emplace_back(animator);
    wake();
    animator->onBind(this);
}

void ISceneNode::removeAnimator(ISceneNodeAnimator* animator) {
    unbindOne(*this, m_animators, animator);
}

void ISceneNode::removeAnimators() {
    unbindAll(*this, m_animators);
}

void ISceneNode::addBindedAnimator(ISceneNodeAnimator* animator) {
    // Unlike addAnimator, this ignores duplicates and calls no onBind. onAnimate does not run
    // these animators, so the node need not wake; removing one still calls onUnbind.
    if (animator && std::find(m_boundAnimators.begin(), m_boundAnimators.end(), animator) == m_boundAnimators.end())
        m_boundAnimators.emplace_back(animator);
}

void ISceneNode::removeBindedAnimator(ISceneNodeAnimator* animator) {
    unbindOne(*this, m_boundAnimators, animator);
}

void ISceneNode::removeBindedAnimators() {
    unbindAll(*this, m_boundAnimators);
}

}  // namespace kelvor::scene
