#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CSkinnedMeshSceneNode.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/video/buffer/IBuffer.h"

#include <vector>

namespace kelvor::collada {

struct SInstanceModularSkin;

/// One character put together from interchangeable skinned parts: categories (a head, a body, a weapon...) that
/// each hold one chosen module at a time. Modules skinned on the processor that share a material are merged into
/// one vertex and index buffer and drawn in one call; modules skinned by the shader keep their own buffers.
class CModularSkinnedMesh final : public ISkinnedMesh {
public:
    /// The most vertices that 16-bit indices can name in one merged buffer.
    static constexpr std::uint32_t MaxMergedVertices = 0x10000;
    /// The most slots a character holds, its categories and the extra slots that its file asks for together: a count
    /// read from a file or given by a caller beyond it is held to it.
    static constexpr std::uint32_t MaxSlots = 4096;

    /// `exactSizes` other than 0 keeps buffers that are large enough; 0 sizes them exactly at every merge. With
    /// `byProcessBuffer`, merged positions and normals come from the driver's process buffer.
    CModularSkinnedMesh(const CColladaDatabase& database, SInstanceModularSkin* instance, CRootSceneNode* root,
                        std::int32_t reallocation, bool byProcessBuffer, video::IVideoDriver* driver);
    ~CModularSkinnedMesh() override;

    // Categories and modules
    std::int32_t getCategoryCount() const;
    /// Null for a category out of range.
    const char* getCategoryName(std::int32_t category) const;
    std::int32_t getCategoryModuleCount(std::int32_t category) const;
    const char* getModuleName(std::int32_t category, std::int32_t module) const;
    std::int32_t getCurrentModuleId(std::int32_t slot) const;
    const char* getCurrentModuleName(std::int32_t slot) const;
    std::int32_t getCategoryId(const char* name) const;
    /// The module's index in its own category, at the first match over all categories; -1 for none.
    std::int32_t getModuleId(const char* name) const;

    /// Builds and takes module `module` of the category into its slot, or empties it for -1.
    void setCategoryModule(std::int32_t category, std::int32_t module, bool update);
    void setCategoryModule(const char* category, const char* module, bool update);
    /// Empties the slots from `count` on; new slots are empty.
    void setModuleCount(std::uint32_t count, bool update);
    void setModules(const std::vector<boost::intrusive_ptr<CSkinnedMesh>>& meshes, std::uint32_t count);
    void setModule(std::uint32_t slot, const boost::intrusive_ptr<CSkinnedMesh>& mesh);
    std::uint32_t getModuleCount() const { return static_cast<std::uint32_t>(m_slots.size()); }
    const boost::intrusive_ptr<CSkinnedMesh>& getModule(std::uint32_t slot) const { return m_slots[slot].mesh; }

    /// Regroups the modules into buffers and merges those skinned on the processor; 0, or 2 when a buffer could not
    /// be made large enough.
    std::uint32_t updateBuffer(bool byProcessBuffer);
    /// Whether buffer `index` holds merged modules.
    bool isMerged(std::uint32_t index) const { return m_buffers[index].merged; }
    /// The slots whose modules buffer `index` draws.
    const std::vector<std::uint32_t>& getBufferSlots(std::uint32_t index) const { return m_buffers[index].slots; }

    // The mesh
    E_MESH_TYPE getType() const override { return E_MESH_TYPE::ModularSkinned; }
    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t index) const override;
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override;
    void setBoundingBox(const core::aabbox3df&) override {}
    void onAnimate(std::uint32_t timeMs) override;
    std::uint32_t onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                              std::uint32_t index) override;
    /// Gives back the scratch memory that a merged buffer's positions and normals were skinned into.
    void releaseProcessBuffer(video::IVideoDriver* driver, std::uint32_t index) override;

    bool needOutputBuffer() const override { return m_outputBuffer; }
    void updateTechnique(std::uint32_t index) override;
    void skin(std::uint32_t index) override;
    /// Only once the first buffer prepares its own vertices.
    void setIsSkinningEnabled(bool enabled) override;

private:
    struct SSlot {
        std::int32_t module = -1;
        boost::intrusive_ptr<CSkinnedMesh> mesh;
    };

    struct SModularBuffer {
        boost::intrusive_ptr<scene::CMeshBuffer> mergedBuffer;  ///< Merged buffers only.
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> attributeMap;
        std::vector<std::uint32_t> slots;
        boost::intrusive_ptr<video::IBuffer> vertices;
        bool merged = false;            ///< Its modules are skinned on the processor and merged.
        std::uint32_t vertexTotal = 0;  ///< Of its modules.
    };

    bool build(SModularBuffer& buffer, bool byProcessBuffer);
    bool hasCategory(std::int32_t category) const;

    SInstanceModularSkin* m_instance;
    CRootSceneNode* m_root;
    std::vector<SSlot> m_slots;
    std::vector<SModularBuffer> m_buffers;
    mutable core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    mutable bool m_boxDirty = true;
    bool m_outputBuffer = false;
    std::int32_t m_reallocation;
};

/// Draws a modular skinned mesh, and offers its categories as attributes: one enumeration a category, of its
/// module names and "not used (-1)".
class CModularSkinnedMeshSceneNode final : public CSkinnedMeshSceneNode {
public:
    explicit CModularSkinnedMeshSceneNode(const boost::intrusive_ptr<CModularSkinnedMesh>& mesh);

    scene::E_SCENE_NODE_TYPE getType() const override { return NodeType::ModularSkinnedMesh; }
    CModularSkinnedMesh* getModularMesh() const { return m_modular; }

    // The mesh's categories and modules; a change of module always merges the buffers again.
    std::int32_t getCategoryCount() const { return m_modular->getCategoryCount(); }
    const char* getCategoryName(std::int32_t category) const { return m_modular->getCategoryName(category); }
    std::int32_t getCategoryModuleCount(std::int32_t category) const {
        return m_modular->getCategoryModuleCount(category);
    }
    const char* getModuleName(std::int32_t category, std::int32_t module) const {
        return m_modular->getModuleName(category, module);
    }
    std::int32_t getCurrentModuleId(std::int32_t category) const { return m_modular->getCurrentModuleId(category); }
    const char* getCurrentModuleName(std::int32_t category) const { return m_modular->getCurrentModuleName(category); }
    std::int32_t getCategoryId(const char* name) const { return m_modular->getCategoryId(name); }
    std::int32_t getModuleId(const char* name) const { return m_modular->getModuleId(name); }
    void setCategoryModule(std::int32_t category, std::int32_t module) {
        m_modular->setCategoryModule(category, module, true);
    }
    void setCategoryModule(const char* category, const char* module) {
        m_modular->setCategoryModule(category, module, true);
    }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    CModularSkinnedMesh* m_modular;
};

}  // namespace kelvor::collada
