#pragma once

#include "kelvor/core/IObject.h"
#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/io/IAttributeExchangingObject.h"
#include "kelvor/scene/SceneTypes.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace kelvor::video {
class CMaterial;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::scene {

class CSceneManager;
class ISceneNodeAnimator;
class ITriangleSelector;

/// A place in the scene tree. A node owns its children, its animators and its triangle selector; a new node carries
/// one reference, its creator's.
///
/// Setters only mark the transformation as changed. The absolute transformation follows in the frame's onAnimate, or
/// at once through updateAbsolutePosition.
class ISceneNode : public io::IAttributeExchangingObject, public IObject, public virtual IReferenceCounted {
public:
    using AnimatorList = std::vector<boost::intrusive_ptr<ISceneNodeAnimator>>;

    /// The children in the order they were added. Removing a child invalidates only the iterators that point at it.
    class ChildList {
    public:
        struct iterator {
            using iterator_category = std::forward_iterator_tag;
            using value_type = ISceneNode*;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = ISceneNode*;

            ISceneNode* operator*() const { return node; }
            iterator& operator++() {
                node = node->m_nextSibling;
                return *this;
            }
            iterator operator++(int) {
                const iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const iterator&) const = default;

            ISceneNode* node = nullptr;
        };

        iterator begin() const { return {m_first}; }
        iterator end() const { return {}; }
        std::uint32_t size() const { return m_count; }
        bool empty() const { return m_first == nullptr; }
        /// Null when there are no children.
        ISceneNode* front() const { return m_first; }
        ISceneNode* back() const { return m_last; }

    private:
        friend class ISceneNode;
        void append(ISceneNode& child);
        void unlink(ISceneNode& child);

        ISceneNode* m_first = nullptr;
        ISceneNode* m_last = nullptr;
        std::uint32_t m_count = 0;
    };

    enum Flag : std::uint32_t {
        Visible = 0x1,
        ScaleChanged = 0x2,
        RotationChanged = 0x4,
        PositionChanged = 0x8,
        RelativeChanged = 0x10,
        AbsoluteChanged = 0x20,  ///< Stays set until the end of onAnimate, so that the children follow.
        ParentChanged = 0x40,
        DebugObject = 0x80,
        TransformedBoxDirty = 0x100,
        Animated = 0x200,
        AnimateOnlyWhileVisible = 0x400,
        ShadowCaster = 0x800,
    };

    explicit ISceneNode(std::int32_t id = -1, const core::vector3df& position = {0, 0, 0},
                        const core::quaternion& rotation = {0, 0, 0, 1}, const core::vector3df& scale = {1, 1, 1});
    ISceneNode(const ISceneNode&) = delete;
    ISceneNode& operator=(const ISceneNode&) = delete;
    ~ISceneNode() override;

    // The frame

    /// Runs the animators, updates the transformation and descends. Skips invisible subtrees.
    virtual void onAnimate(std::uint32_t timeMs);
    /// Advances the clocks of the subtree's animators without applying them.
    virtual void onUpdateTime(std::uint32_t timeMs);
    /// Called for a visible, unculled node, to register its render entries. False skips the children.
    virtual bool onRegisterSceneNode() { return true; }
    /// Draws one registered entry.
    virtual void render(RenderData data) = 0;
    /// Orders entries of equal material; -1 when unknown.
    virtual std::int32_t getRenderVertexCount(RenderData) const { return -1; }

    // Identity

    virtual E_SCENE_NODE_TYPE getType() const { return E_SCENE_NODE_TYPE::Unknown; }
    virtual const char* getName() const { return m_name.c_str(); }
    virtual void setName(const char* name) { m_name = name ? name : ""; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual std::int32_t getID() const { return m_id; }
    virtual void setID(std::int32_t id) { m_id = id; }
    virtual const char* getUID() const { return ""; }
    virtual const char* getScopeID() const { return ""; }
    /// The user-property record of the node's scene file, or null.
    virtual const void* getUserProperty() const { return nullptr; }
    virtual const char* getUserPropertyStr() const { return nullptr; }
    virtual void setGameData(void* data) { m_gameData = data; }
    virtual void* getGameData() const { return m_gameData; }
    /// Counts up with every node made: breaks ties the same way in every run, which addresses would not.
    std::uint32_t getCreationOrder() const { return m_creationOrder; }

    // Transformation

    virtual const core::vector3df& getPosition() const { return m_position; }
    virtual void setPosition(const core::vector3df& position);
    void setPosition(float x, float y, float z) { setPosition(core::vector3df(x, y, z)); }
    virtual const core::quaternion& getRotation() const { return m_rotation; }
    virtual void setRotation(const core::quaternion& rotation);
    virtual const core::vector3df& getScale() const { return m_scale; }
    virtual void setScale(const core::vector3df& scale);
    virtual const core::matrix4& getRelativeTransformation() const;
    /// The matrix is used as it is, shear included, until the rotation or the scale is set.
    virtual void setRelativeTransformation(const core::matrix4& relative);
    virtual const core::matrix4& getAbsoluteTransformation() const { return m_absolute; }
    /// Also derives the relative transformation, which stays as it was under a parent that cannot be inverted.
    virtual void setAbsoluteTransformation(const core::matrix4& absolute);
    core::vector3df getAbsolutePosition() const { return m_absolute.getTranslation(); }
    virtual void updateAbsolutePosition(bool recursive = false);
    /// Goes back to the pose the node was loaded with, if it has one.
    virtual void resetTransform(bool /*recursive*/) {}

    /// The box in the node's own space.
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    /// The box in world space.
    virtual const core::aabbox3df& getTransformedBoundingBox() const;

    // Drawing

    bool isVisible() const { return hasFlag(Visible); }
    virtual void setVisible(bool visible) { setFlag(Visible, visible); }
    virtual void notifyVisibilityChanged(bool /*visible*/) {}
    E_CULLING_TYPE getAutomaticCulling() const { return m_culling; }
    void setAutomaticCulling(E_CULLING_TYPE culling) { m_culling = culling; }
    bool isDebugObject() const { return hasFlag(DebugObject); }
    void setIsDebugObject(bool debugObject) { setFlag(DebugObject, debugObject); }
    /// Added to the squared camera distance by which transparent entries are sorted.
    virtual void setCameraOffset(float offset) { m_cameraOffset = offset; }
    virtual float getCameraOffset() const { return m_cameraOffset; }
    /// Higher layers are drawn first.
    virtual void setRenderingLayer(std::int32_t layer) { m_renderingLayer = layer; }
    virtual std::int32_t getRenderingLayer() const { return m_renderingLayer; }
    bool isShadowCaster() const { return hasFlag(ShadowCaster); }
    /// Marks or unmarks every mesh node of the subtree.
    virtual void setNodeHierarchyAsShadowCaster(bool caster);
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const;
    virtual std::uint32_t getMaterialCount() const { return 0; }
    virtual void notifyMaterialChanged() {}
    virtual void onMaterialChanged() {}
    std::uint32_t getFlags() const { return m_flags; }
    /// Asks the caches for what the registration walk reads of the node, which its first four cache lines hold: the
    /// flags, culling, links and world box that decide whether it registers, and the manager, layer, creation order
    /// and transformation that a registration reads.
    void prefetchWalkedState() const {
        const auto* bytes = reinterpret_cast<const char*>(this);
        for (int line = 0; line < 4; ++line) __builtin_prefetch(bytes + line * 64);
    }

    // The tree

    ISceneNode* getParent() const { return m_parent; }
    ISceneNode* getNextSibling() const { return m_nextSibling; }
    const ChildList& getChildren() const { return m_children; }
    /// Takes the child from its former parent and puts it last. Ignores null, this node and its ancestors.
    virtual void addChild(ISceneNode* child);
    /// False when the node is not a child of this one.
    virtual bool removeChild(ISceneNode* child);
    virtual void removeAll();
    /// Leaves the parent, which destroys the node unless someone else holds it. While the scene is being drawn, use
    /// CSceneManager::addToDeletionQueue instead.
    virtual void remove();
    CSceneManager* getSceneManager() const { return m_sceneManager; }
    /// Moves the whole subtree to a manager.
    void setSceneManager(CSceneManager* manager);
    /// A copy of the subtree with no parent and no manager; null for a kind that cannot be copied.
    virtual boost::intrusive_ptr<ISceneNode> clone() const { return nullptr; }
    /// Counts every change of any node's children, so that an order of the nodes can be kept until the tree changes.
    static std::uint64_t getStructureVersion() { return s_structureVersion; }
    /// Prints the subtree, down to maxDepth unless that is 0.
    void logTree(std::int32_t depth = 0, std::int32_t maxDepth = 0) const;

    // Searches: pre-order from this node on, ignoring ASCII case; null when nothing matches.

    ISceneNode* getSceneNodeFromName(const char* name);
    const ISceneNode* getSceneNodeFromName(const char* name) const;
    ISceneNode* getSceneNodeFromUID(const char* uid);
    const ISceneNode* getSceneNodeFromUID(const char* uid) const;
    ISceneNode* getSceneNodeFromScopeID(const char* scopeId);
    const ISceneNode* getSceneNodeFromScopeID(const char* scopeId) const;
    ISceneNode* getSceneNodeFromType(E_SCENE_NODE_TYPE type);
    /// Appends to what the vector already holds.
    void getSceneNodesFromType(E_SCENE_NODE_TYPE type, std::vector<ISceneNode*>& found);

    // Animators

    const AnimatorList& getAnimators() const { return m_animators; }
    /// An animator added twice runs twice.
    virtual void addAnimator(ISceneNodeAnimator* animator);
    virtual void removeAnimator(ISceneNodeAnimator* animator);
    virtual void removeAnimators();
    /// Bound animators target this node but are run by someone else; the node holds them and unbinds them when it goes.
    const AnimatorList& getBindedAnimators() const { return m_boundAnimators; }
    virtual void addBindedAnimator(ISceneNodeAnimator* animator);
    virtual void removeBindedAnimator(ISceneNodeAnimator* animator);
    virtual void removeBindedAnimators();

    virtual ITriangleSelector* getTriangleSelector() const { return m_triangleSelector.get(); }
    virtual void setTriangleSelector(ITriangleSelector* selector);

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
    void onDelete() override;
    /// Called after the children were told.
    virtual void onChangedSceneManager() {}
    /// For a kind that does work of its own in onAnimate or updateAbsolutePosition: the frame's walk visits the node,
    /// and so its ancestors, every time, and not only when something in its subtree changed.
    void animateEveryFrame() { m_animatesEveryFrame = true; }
    /// For clone(): copies what every node has, and clones the children and animators that allow it.
    void cloneMembers(const ISceneNode& source);

    /// Where render() draws; null outside a scene manager.
    video::IVideoDriver* getCurrentDriver() const;

    bool hasFlag(std::uint32_t anyOf) const { return (m_flags & anyOf) != 0; }
    void setFlag(std::uint32_t flags, bool on);
    /// To be called when the local box has changed.
    void invalidateTransformedBoundingBox() const { m_flags |= TransformedBoxDirty; }

private:
    void setParent(ISceneNode* parent);
    void releaseChild(ISceneNode& child);
    /// Marks the node, and its ancestors up to the first one already marked, as having something for the next
    /// onAnimate to do.
    void wake();

    static inline std::uint64_t s_structureVersion = 0;

    // What the two walks of a frame read comes first, to touch few cache lines.
    mutable std::uint32_t m_flags =
        Visible | ScaleChanged | RotationChanged | PositionChanged | Animated | AnimateOnlyWhileVisible;
    E_CULLING_TYPE m_culling = E_CULLING_TYPE::Off;
    // The walk of onAnimate descends only into subtrees that hold a change, an animator or a kind that works every
    // frame: clear when the node's last onAnimate left nothing to do in its subtree.
    bool m_awake = true;
    bool m_animatesEveryFrame = false;
    ISceneNode* m_parent = nullptr;
    ISceneNode* m_nextSibling = nullptr;
    ChildList m_children;
    mutable core::aabbox3df m_transformedBox;
    AnimatorList m_animators;
    CSceneManager* m_sceneManager = nullptr;
    std::int32_t m_renderingLayer = 0;
    std::uint32_t m_creationOrder;
    float m_cameraOffset = 0;

    core::matrix4 m_absolute;
    mutable core::matrix4 m_relative;
    core::vector3df m_position;
    core::quaternion m_rotation;
    core::vector3df m_scale;

    std::int32_t m_id;
    ISceneNode* m_previousSibling = nullptr;
    std::string m_name;
    AnimatorList m_boundAnimators;
    boost::intrusive_ptr<ITriangleSelector> m_triangleSelector;
    void* m_gameData = nullptr;
};

}  // namespace kelvor::scene
