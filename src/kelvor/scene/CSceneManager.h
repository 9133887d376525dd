#pragma once

#include "kelvor/core/IObject.h"
#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SColor.h"
#include "kelvor/io/IAttributeExchangingObject.h"
#include "kelvor/io/IVuvARUReader.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/SceneTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelvor {
class ITimer;
struct SEvent;
namespace gui {
class ICursorControl;
class IGUIEnvironment;
}  // namespace gui
namespace io {
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;
}  // namespace io
namespace video {
class CBatchDriver;
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace kelvor

namespace kelvor::scene {

class CBatchSceneNode;
class IAnimatedMesh;
class ICameraSceneNode;
class IMeshCache;
class IMeshLoader;
class IMeshWriter;
class ISceneCollisionManager;
class ISceneNodeAnimatorFactory;
class ISceneNodeFactory;
class ISceneUserDataSerializer;
class ISegmentCompileCallback;
class IShadowReceiverTarget;
class ISplitSegmentChoiceCallback;
enum class E_SCENE_NODE_ANIMATOR_TYPE : std::int32_t;
enum class EMESH_WRITER_TYPE : std::int32_t {};

/// Owns a tree of nodes, and animates and draws it: a frame is update, then drawAll.
///
/// Wherever a start node or a parent may be null, null means the root. Nodes that are returned belong to the tree.
class CSceneManager : public io::IAttributeExchangingObject, public IObject, public virtual IReferenceCounted {
public:
    /// As the time of update: follow the engine timer.
    static constexpr float UseEngineTimer = -123456.0f;

    /// How a higher layer takes part in the life of every manager, to add loaders or free what its nodes share.
    struct SHooks {
        void (*onCreated)(CSceneManager&) = nullptr;
        void (*onDestroyed)(CSceneManager&) = nullptr;
        bool operator==(const SHooks&) const = default;
    };
    /// Adding the same hooks again changes nothing.
    static void addHooks(const SHooks& hooks);

    /// The file system must outlive the manager. The last three may be null; without a cache the manager makes its own.
    CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                  gui::ICursorControl* cursorControl = nullptr, IMeshCache* meshCache = nullptr,
                  gui::IGUIEnvironment* guiEnvironment = nullptr);
    ~CSceneManager() override;

    /// A manager on the same services, empty or with a copy of this tree.
    virtual boost::intrusive_ptr<CSceneManager> createNewSceneManager(bool cloneContent = false) const;

    ISceneNode* getRootSceneNode() const { return m_root.get(); }
    video::IVideoDriver* getVideoDriver() const { return m_videoDriver.get(); }
    /// The clock that the scene and its nodes read: the driver's. Never null.
    ITimer* getTimer() const;
    /// Where nodes draw: the video driver, or the driver last given to drawInit.
    video::IVideoDriver* getCurrentDriver() const { return m_currentDriver; }
    io::IFileSystem* getFileSystem() const { return m_fileSystem; }
    gui::ICursorControl* getCursorControl() const { return m_cursorControl.get(); }
    gui::IGUIEnvironment* getGUIEnvironment() const { return m_guiEnvironment.get(); }
    ISceneCollisionManager* getSceneCollisionManager() const { return m_collisionManager.get(); }
    IMeshCache* getMeshCache() const { return m_meshCache.get(); }
    /// Holds "Allow_ZWrite_On_Transparent" and, after a frame, its "calls" and "culled" counts.
    io::IAttributes* getParameters() const { return m_parameters.get(); }

    // The frame

    /// Advances the scene's time by some milliseconds and animates the tree, or only its animators' clocks.
    virtual void update(float elapsedMs = UseEngineTimer, bool clocksOnly = false);
    virtual void drawAll(ISceneNode* start = nullptr);
    /// Draws to the current driver.
    virtual void drawAll(const std::vector<ISceneNode*>& starts);

    // The stages of drawAll, in order

    virtual void drawInit(video::IVideoDriver* driver);
    virtual void setupCamera();
    virtual void registerSceneNodes(ISceneNode* start);
    virtual void registerSceneNodes(const std::vector<ISceneNode*>& starts);
    virtual void drawShadowReceivers();
    virtual void renderLists(video::IVideoDriver* driver);
    /// Registration without culling.
    virtual void registerSceneNodesCompile(ISceneNode* start);
    virtual void registerSceneNodesCompile(const std::vector<ISceneNode*>& starts);

    // Compilation: a subtree, or a list of them, drawn once through the recording driver into the batches of a batch
    // node, split on a grid of that cell size or into segments of that many vertex bytes ((0, 0, 0) and 0 split
    // nothing). Without a target a new batch node is made, not attached; a target keeps its batches and gets the new
    // ones after them. `defer` leaves the node's post-compile step to the caller. The compiled nodes stay as they are.

    virtual boost::intrusive_ptr<CBatchSceneNode> compile(const std::vector<ISceneNode*>& nodes,
                                                          CBatchSceneNode* target, bool defer,
                                                          ISegmentCompileCallback* segmentCallback,
                                                          ISplitSegmentChoiceCallback* splitCallback,
                                                          const core::vector3df& cellSize);
    virtual boost::intrusive_ptr<CBatchSceneNode> compile(const std::vector<ISceneNode*>& nodes,
                                                          CBatchSceneNode* target, bool defer,
                                                          ISegmentCompileCallback* segmentCallback,
                                                          ISplitSegmentChoiceCallback* splitCallback,
                                                          std::uint32_t byteBudget);
    virtual boost::intrusive_ptr<CBatchSceneNode> compile(ISceneNode* root, CBatchSceneNode* target, bool defer,
                                                          ISegmentCompileCallback* segmentCallback,
                                                          ISplitSegmentChoiceCallback* splitCallback,
                                                          const core::vector3df& cellSize);
    virtual boost::intrusive_ptr<CBatchSceneNode> compile(ISceneNode* root, CBatchSceneNode* target, bool defer,
                                                          ISegmentCompileCallback* segmentCallback,
                                                          ISplitSegmentChoiceCallback* splitCallback,
                                                          std::uint32_t byteBudget);
    /// The recording driver's append buffer, in bytes; the device sets it from its creation parameters before the
    /// first compilation.
    void setBatchBufferSizes(std::uint32_t vertexBytes, std::uint32_t indexBytes) {
        m_batchVertexBytes = vertexBytes;
        m_batchIndexBytes = indexBytes;
    }
    /// Made on first use, with the present sizes.
    video::CBatchDriver& getBatchDriver();

    // For nodes

    /// Queues one call of the node's render for this frame; the node must live until then. Higher keys are drawn first.
    /// Transparent entries are sorted by the position, or by the node's when it is null.
    /// False for a camera that is already queued and for a pass that draws nothing.
    virtual bool registerNodeForRendering(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
                                          RenderData data, E_SCENE_NODE_RENDER_PASS pass,
                                          const core::vector3df* position = nullptr,
                                          std::int32_t key = UseRenderingLayer);
    /// The same for an entry that has neither material nor data.
    bool registerNodeForRendering(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass);
    bool isCulled(const ISceneNode* node) const;
    /// Ignores the automatic-culling switch.
    bool isCulled(const core::aabbox3df& worldBox, E_CULLING_TYPE mode) const;
    E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const { return m_renderPass; }
    /// Returns the pass that was current.
    E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass);
    /// The entry being rendered and the one after it in the same pass; null when there is none.
    ISceneNode* getCurrentRenderedNode(RenderData* data = nullptr, std::int32_t* key = nullptr) const;
    ISceneNode* getNextRenderedNode(RenderData* data = nullptr, std::int32_t* key = nullptr) const;
    /// Takes the node out of the tree once the frame is drawn.
    void addToDeletionQueue(ISceneNode* node);
    void clearDeletionList();
    void notifyHierarchyChanged() { m_hierarchyChanged = m_visibilityChanged = true; }
    void notifyVisibilityChanged() { m_visibilityChanged = true; }

    // Settings

    ICameraSceneNode* getActiveCamera() const { return m_activeCamera.get(); }
    void setActiveCamera(ICameraSceneNode* camera);
    /// Where the active camera stood when this frame began to be drawn.
    const core::vector3df& getCameraPosition() const { return m_cameraPosition; }
    const video::SColorf& getAmbientLight() const { return m_ambientLight; }
    void setAmbientLight(const video::SColorf& light) { m_ambientLight = light; }
    video::SColor getShadowColor() const { return m_shadowColors[0]; }
    void setShadowColor(video::SColor color) { m_shadowColors.fill(color); }
    bool isAutomaticCullingEnabled() const { return m_automaticCulling; }
    void setAutomaticCullingEnabled(bool enabled) { m_automaticCulling = enabled; }
    bool isTransparentAsSolid() const { return m_transparentAsSolid; }
    /// While on, transparent entries join the solid pass.
    void setTransparentAsSolid(bool asSolid) { m_transparentAsSolid = asSolid; }
    void addShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target);
    void removeShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target);
    void removeShadowReceiverTarget(const boost::intrusive_ptr<video::ITexture>& texture);

    // Searches: the first match in pre-order, ignoring ASCII case; null when nothing matches.

    virtual ISceneNode* getSceneNodeFromId(std::int32_t id, ISceneNode* start = nullptr) const;
    virtual ISceneNode* getSceneNodeFromUID(const char* uid, ISceneNode* start = nullptr) const;
    virtual ISceneNode* getSceneNodeFromName(const char* name, ISceneNode* start = nullptr) const;
    virtual ISceneNode* getSceneNodeFromType(E_SCENE_NODE_TYPE type, ISceneNode* start = nullptr) const;
    virtual void getSceneNodesFromType(E_SCENE_NODE_TYPE type, std::vector<ISceneNode*>& found,
                                       ISceneNode* start = nullptr) const;

    // Factories and loaders. Later node factories and mesh loaders take precedence, and earlier animator factories.

    void registerSceneNodeFactory(ISceneNodeFactory* factory);
    void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory);
    void addExternalMeshLoader(IMeshLoader* loader);
    /// Null when no factory knows the name.
    virtual ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent = nullptr);
    const char* getSceneNodeTypeName(E_SCENE_NODE_TYPE type) const;
    const char* getAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const;
    /// From the cache, or loaded into it. Null, with the reason logged, when that fails.
    boost::intrusive_ptr<IAnimatedMesh> getMesh(const char* fileName);
    boost::intrusive_ptr<IAnimatedMesh> getMesh(io::IReadFile* file);
    /// Always null: the engine writes no mesh format.
    virtual IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE) { return nullptr; }

    // Scene description files

    /// Nodes nested deeper in a file than this are skipped.
    static constexpr std::uint32_t MaxSceneFileNesting = 256;

    /// Writes the tree, but for debug objects and what lies under them. False when the file cannot be written.
    virtual bool saveScene(const char* fileName, ISceneUserDataSerializer* userData = nullptr);
    virtual bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userData = nullptr);
    /// Builds the file's tree under the root, with the factories; unknown types and elements are skipped. False only
    /// when the file cannot be opened or read as XML.
    virtual bool loadScene(const char* fileName, ISceneUserDataSerializer* userData = nullptr);
    virtual bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* userData = nullptr);

    /// Hands the event to the active camera; true when that used it.
    virtual bool postEventFromUser(const SEvent& event);
    /// Empties the tree and forgets the shadow receiver targets. The active camera stays.
    virtual void clear();

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    struct SUnsortedNodeEntry;
    struct SRenderDataSortNodeEntry;
    struct SDistanceNodeEntry;
    struct SDefaultNodeEntry;
    struct STransparentNodeEntry;
    class SMaterialRanks;
    struct SSolidSortKey;
    struct STreeOrder;
    struct SRenderLists;
    struct SRenderedEntry {
        ISceneNode* node = nullptr;
        RenderData data = 0;
        std::int32_t key = 0;

        ISceneNode* read(RenderData* dataOut, std::int32_t* keyOut) const;
    };

    ISceneNode& orRoot(ISceneNode* node) const { return node ? *node : *m_root; }
    template <class Start>
    void drawFrame(video::IVideoDriver* driver, const Start& start);
    template <class Entry>
    void renderList(E_SCENE_NODE_RENDER_PASS pass, std::vector<Entry>& list, bool clear = true, bool cull = false);
    void sortSolidList();
    void renderLights(video::IVideoDriver& driver);
    void renderShadowVolumes(video::IVideoDriver& driver);
    void renderShadowReceiver(IShadowReceiverTarget& target);
    boost::intrusive_ptr<IAnimatedMesh> loadMesh(io::IReadFile& file, const char* name);
    void writeSceneNode(io::IXMLWriter& writer, ISceneNode& node, ISceneUserDataSerializer* userData);
    /// The node of the element that the reader stands on, with all that it holds.
    void readSceneNode(io::IXMLReader& reader, ISceneNode* parent, ISceneUserDataSerializer* userData,
                       std::uint32_t depth);
    void readSceneNodeBody(io::IXMLReader& reader, ISceneNode* node, ISceneUserDataSerializer* userData,
                           std::uint32_t depth);
    // Each reads the attribute sets of its element, whose start the reader stands on, up to the element's end.
    void readMaterials(io::IXMLReader& reader, ISceneNode* node);
    void readAnimators(io::IXMLReader& reader, ISceneNode* node);
    void readUserData(io::IXMLReader& reader, ISceneNode* node, ISceneUserDataSerializer* userData);

    boost::intrusive_ptr<video::IVideoDriver> m_videoDriver;
    boost::intrusive_ptr<video::CBatchDriver> m_batchDriver;
    std::uint32_t m_batchVertexBytes = 0x500000;
    std::uint32_t m_batchIndexBytes = 0xA0000;
    video::IVideoDriver* m_currentDriver;
    io::IFileSystem* m_fileSystem;
    boost::intrusive_ptr<gui::IGUIEnvironment> m_guiEnvironment;
    boost::intrusive_ptr<gui::ICursorControl> m_cursorControl;
    boost::intrusive_ptr<io::IAttributes> m_parameters;
    boost::intrusive_ptr<IMeshCache> m_meshCache;
    boost::intrusive_ptr<ISceneCollisionManager> m_collisionManager;
    std::vector<boost::intrusive_ptr<IMeshLoader>> m_meshLoaders;
    std::vector<boost::intrusive_ptr<ISceneNodeFactory>> m_nodeFactories;
    std::vector<boost::intrusive_ptr<ISceneNodeAnimatorFactory>> m_animatorFactories;

    boost::intrusive_ptr<ISceneNode> m_root;
    boost::intrusive_ptr<ICameraSceneNode> m_activeCamera;
    std::vector<boost::intrusive_ptr<ISceneNode>> m_deletionQueue;
    std::vector<boost::intrusive_ptr<IShadowReceiverTarget>> m_shadowReceivers;

    std::unique_ptr<SRenderLists> m_lists;
    SRenderedEntry m_currentEntry;
    SRenderedEntry m_nextEntry;
    E_SCENE_NODE_RENDER_PASS m_renderPass = E_SCENE_NODE_RENDER_PASS::None;
    core::vector3df m_cameraPosition{0, 0, 0};
    std::array<video::SColor, 4> m_shadowColors;  ///< One for each corner of the screen.
    video::SColorf m_ambientLight{0, 0, 0, 0};
    float m_timeMs = 0;
    bool m_automaticCulling = true;
    bool m_transparentAsSolid = false;
    bool m_hierarchyChanged = true;
    bool m_visibilityChanged = true;
};

}  // namespace kelvor::scene
