/*
 * Assembles one character from skinned modules, one per slot, and draws those with equal materials
 * as a single merged buffer. Choosing modules fills the slots; updateBuffer then groups them, and
 * build allocates each merged buffer, copies the unskinned attributes and rebases the indices.
 * Positions and normals arrive later: onPrepareBufferForRendering gets memory from the driver, and
 * skin makes each module write its part there. Groups refer to modules by slot number, so
 * updateBuffer has to follow a change of slots before the groups are used again. The scene node
 * saves and restores the chosen modules as enum attributes.
 */
#include "kelvor/collada/mesh/CModularSkinnedMesh.h"

#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/records/NodeRecords.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/shader/IShader.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kelvor::collada {

namespace {

using video::E_VERTEX_ATTRIBUTE;
constexpr std::uint32_t PositionAndNormal = video::VertexMask::Position | video::VertexMask::Normal;
constexpr std::uint32_t Failed = 2;

/// What the first pass of the material's technique reads.
std::uint32_t attributesOf(const video::CMaterial& material) {
    const auto& renderer = material.getMaterialRenderer();
    // Only pass 0 is asked, so a merged buffer carries no attribute that just a later pass reads.
    // A pass without a shader counts as reading positions.
    const auto& shader = renderer->getPass(material.getTechnique(), 0).Shader;
    return shader ? shader->getVertexAttributeMask() : video::VertexMask::Position;
}

/// Gives a buffer the block it needs: always when it has none, and otherwise when it is smaller or, with exact
/// sizes, of any other size.
void reserve(video::IBuffer& buffer, std::uint32_t size, bool exact) {
    if (size == 0) return;
    // With a block of 1000 bytes, a request for 800 keeps it when sizes are not exact and
    // reallocates when they are; a request for 1200 reallocates either way.
    if (buffer.getSize() < size || (exact && buffer.getSize() != size)) buffer.allocate(size);
}

}  // namespace

// The reallocation argument is inverted into m_reallocation: 0 is stored as 1, which makes build
// ask for blocks of exactly the needed size, and any other value lets it keep larger ones.
CModularSkinnedMesh::CModularSkinnedMesh(const CColladaDatabase& database, SInstanceModularSkin* instance,
                                         CRootSceneNode* root, std::int32_t reallocation, bool byProcessBuffer,
                                         video::IVideoDriver*)
    : ISkinnedMesh(database), m_instance(instance), m_root(root), m_reallocation(reallocation == 0 ? 1 : 0) {
    // The extra slots have no category to choose a module from, so a negative count adds none.
    const std::int64_t extra = instance ? std::max(instance->extraSlotCount, 0) : 0;
    // The sum is taken in 64 bits so that a large extra count cannot overflow before the cap. The
    // cap may also leave fewer slots than categories, which is why the loop below tests both
    // limits.
    m_slots.resize(static_cast<std::size_t>(std::min<std::int64_t>(getCategoryCount() + extra, MaxSlots)));
    for (std::int32_t i = 0; i < getCategoryCount() && static_cast<std::size_t>(i) < m_slots.size(); ++i) {
        const char* name = instance->categories[static_cast<std::uint32_t>(i)].defaultModule.c_str();
        // Updating is held back for each category so that the buffers are merged once, after the
        // last default module is in place.
        setCategoryModule(i, getModuleId(name), false);
    }
    updateBuffer(byProcessBuffer);
}

CModularSkinnedMesh::~CModularSkinnedMesh() = default;

// Categories and modules

std::int32_t CModularSkinnedMesh::getCategoryCount() const {
    // A mesh without an instance record reports no categories, and the name and module lookups
    // below then fail through their range checks instead of reaching the null record.
    return m_instance ? static_cast<std::int32_t>(m_instance->categories.size()) : 0;
}

bool CModularSkinnedMesh::hasCategory(std::int32_t category) const {
    return category >= 0 && category < getCategoryCount();
}

const char* CModularSkinnedMesh::getCategoryName(std::int32_t category) const {
    return hasCategory(category) ? m_instance->categories[static_cast<std::uint32_t>(category)].name.c_str() : nullptr;
}

std::int32_t CModularSkinnedMesh::getCategoryModuleCount(std::int32_t category) const {
    return hasCategory(category)
               ? static_cast<std::int32_t>(m_instance->categories[static_cast<std::uint32_t>(category)].modules.size())
               : 0;
}

const char* CModularSkinnedMesh::getModuleName(std::int32_t category, std::int32_t module) const {
    if (module < 0 || module >= getCategoryModuleCount(category)) return nullptr;
    const auto& modules = m_instance->categories[static_cast<std::uint32_t>(category)].modules;
    const SInstanceController* placed = modules[static_cast<std::uint32_t>(module)].instance.get();
    // A module goes by the url of the controller it places; the pointer belongs to the record and
    // is valid as long as the record is.
    return placed ? placed->url.c_str() : nullptr;
}

std::int32_t CModularSkinnedMesh::getCurrentModuleId(std::int32_t slot) const {
    return slot >= 0 && static_cast<std::size_t>(slot) < m_slots.size() ? m_slots[static_cast<std::size_t>(slot)].module
                                                                        : -1;
}

const char* CModularSkinnedMesh::getCurrentModuleName(std::int32_t slot) const {
    return getModuleName(slot, getCurrentModuleId(slot));
}

std::int32_t CModularSkinnedMesh::getCategoryId(const char* name) const {
    for (std::int32_t i = 0; name && i < getCategoryCount(); ++i)
        if (std::strcmp(getCategoryName(i), name) == 0) return i;
    return -1;
}

std::int32_t CModularSkinnedMesh::getModuleId(const char* name) const {
    for (std::int32_t i = 0; name && i < getCategoryCount(); ++i) {
        for (std::int32_t j = 0; j < getCategoryModuleCount(i); ++j) {
            const char* module = getModuleName(i, j);
            if (module && std::strcmp(module, name) == 0) return j;
        }
    }
    return -1;
}

void CModularSkinnedMesh::setCategoryModule(std::int32_t category, std::int32_t module, bool update) {
    if (category < 0 || static_cast<std::size_t>(category) >= m_slots.size()) return;
    SSlot& slot = m_slots[static_cast<std::size_t>(category)];
    // Choosing the current module again returns before the update as well, so such a call never
    // rebuilds the buffers.
    if (slot.module == module) return;
    // The slot is emptied before anything is constructed, so -1, a module out of range, a failed
    // construction or a controller that is not skinned all leave it without a module. The slot
    // takes the new id only together with its mesh.
    slot = {};
    if (module != -1 && module >= 0 && module < getCategoryModuleCount(category)) {
        auto& modules = m_instance->categories[static_cast<std::uint32_t>(category)].modules;
        SInstanceController* placed = modules[static_cast<std::uint32_t>(module)].instance.get();
        CResFileManager* files = getDatabase().getResFileManager();
        video::IVideoDriver* driver = files ? files->getVideoDriver() : nullptr;
        const auto mesh = placed ? getDatabase().constructController(driver, placed, m_root, true) : nullptr;
        if (mesh && mesh->getType() == E_MESH_TYPE::Skinned) {
            slot.mesh = boost::static_pointer_cast<CSkinnedMesh>(mesh);
            slot.module = module;
        }
    }
    // The first buffer decides for the whole mesh: unless it is self-prepared, the rebuild leaves
    // positions and normals to the driver's process buffers.
    if (update) updateBuffer(!isSelfPrepared(0));
}

void CModularSkinnedMesh::setCategoryModule(const char* category, const char* module, bool update) {
    setCategoryModule(getCategoryId(category), getModuleId(module), update);
}

void CModularSkinnedMesh::setModuleCount(std::uint32_t count, bool update) {
    const std::size_t before = m_slots.size();
    m_slots.resize(std::min(count, MaxSlots));
    // Added slots are empty and contribute nothing to the buffers, so only shrinking needs a
    // rebuild. After shrinking with update off, the caller has to run updateBuffer before using
    // the buffers, since they may still name removed slots.
    if (update && count < before) updateBuffer(!isSelfPrepared(0));
}

void CModularSkinnedMesh::setModules(const std::vector<boost::intrusive_ptr<CSkinnedMesh>>& meshes,
                                     std::uint32_t count) {
    // A count of 0 keeps the present number of slots. Slots beyond the end of the list keep their
    // meshes, while a null entry within the list empties its slot.
    if (count > 0) m_slots.resize(std::min(count, MaxSlots));
    for (std::size_t i = 0; i < m_slots.size() && i < meshes.size(); ++i) m_slots[i].mesh = meshes[i];
    updateBuffer(!isSelfPrepared(0));
}

void CModularSkinnedMesh::setModule(std::uint32_t slot, const boost::intrusive_ptr<CSkinnedMesh>& mesh) {
    if (slot >= m_slots.size() || m_slots[slot].mesh == mesh) return;
    m_slots[slot].mesh = mesh;
    updateBuffer(!isSelfPrepared(0));
}

// Merging

std::uint32_t CModularSkinnedMesh::updateBuffer(bool byProcessBuffer) {
    // Grouping starts afresh from the slots, so materials set through setMaterial last only until
    // the next call.
    m_buffers.clear();
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        const auto& module = m_slots[i].mesh;
        // Only mesh buffer 0 of a module and its material take part in the merge.
        if (!module || module->getMeshBufferCount() == 0) continue;
        const auto material = module->getMaterial(0);
        const auto proxy = module->getMeshBuffer(0);
        const std::uint32_t vertices = proxy ? proxy->getPrimitiveStream().getVertexCount() : 0;
        // A module that needs no output buffer is drawn from its own mesh buffer, so it gets an
        // entry of its own that others cannot join.
        if (!module->needOutputBuffer()) {
            m_buffers.push_back({.material = material,
                                 .attributeMap = module->getMaterialVertexAttributeMap(0),
                                 .slots = {i},
                                 .merged = false});
            continue;
        }
        // Merged indices are 16-bit: a buffer that would hold more vertices than they can name is not joined.
        const auto joined = std::find_if(m_buffers.begin(), m_buffers.end(), [&](const SModularBuffer& buffer) {
            // Materials are compared by value, so modules that hold separate but equal materials
            // still join. For example, modules of 300 and 200 vertices in slots 0 and 1 give one
            // entry with slots 0 and 1 and a vertexTotal of 500. A module without a material joins
            // nothing.
            return buffer.material && material && *buffer.material == *material &&
                   buffer.vertexTotal + vertices <= MaxMergedVertices;
        });
        if (joined != m_buffers.end()) {
            joined->slots.push_back(i);
            joined->vertexTotal += vertices;
        } else {
            m_buffers.push_back({.material = material,
                                 .attributeMap = module->getMaterialVertexAttributeMap(0),
                                 .slots = {i},
                                 .merged = true,
                                 .vertexTotal = vertices});
        }
    }
    m_outputBuffer = false;
    for (SModularBuffer& buffer : m_buffers) {
        if (!buffer.merged) continue;
        m_outputBuffer = true;
        // The first failure ends the update, and the entries after it stay without a merged
        // buffer.
        if (!build(buffer, byProcessBuffer)) return Failed;
    }
    m_boxDirty = true;
    return 0;
}

bool CModularSkinnedMesh::build(SModularBuffer& buffer, bool byProcessBuffer) {
    // Returning true without a material, driver or buffer object means that there is nothing to
    // draw, not that the update failed. mergedBuffer then stays null, which is what the rendering,
    // release and skinning methods test for.
    if (!buffer.material) return true;
    video::IVideoDriver* driver = buffer.material->getMaterialRenderer()->getDriver();
    if (!driver) return true;
    // Positions are added even when the shader does not read them, because skin gives up on a
    // merged buffer without a position stream.
    const std::uint32_t attributes = attributesOf(*buffer.material) | video::VertexMask::Position;
    const auto streams = video::CVertexStreams::allocate(attributes);
    buffer.vertices = driver->createBuffer(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly);
    if (!buffer.vertices) return true;
    std::uint32_t stride = 0;
    if (byProcessBuffer) {
        stride = streams->setupStreams(buffer.vertices, attributes & ~PositionAndNormal);
        for (video::SVertexStream& stream : *streams) {
            // Positions and normals are described as three floats but given no buffer, since their
            // memory comes from the driver's process buffer when the mesh is prepared. Until then
            // skin finds no position buffer and returns.
            if ((video::attributeBit(stream.attribute) & PositionAndNormal) == 0) continue;
            stream.buffer = nullptr;
            stream.valueType = video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float;
            stream.componentCount = 3;
        }
    } else {
        stride = streams->setupStreams(buffer.vertices, attributes);
    }

    std::uint32_t vertexTotal = 0, indexTotal = 0;
    for (std::uint32_t slot : buffer.slots) {
        const auto proxy = m_slots[slot].mesh->getMeshBuffer(0);
        vertexTotal += proxy->getPrimitiveStream().getVertexCount();
        indexTotal += proxy->getPrimitiveStream().elementCount;
    }
    streams->setVertexCount(vertexTotal);

    const auto indices = driver->createBuffer(video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly);
    if (!indices) return true;
    const bool exact = m_reallocation == 1;
    // Each index takes 2 bytes. With 500 vertices at a stride of 24 and 900 indices, the vertex
    // block is 12000 bytes and the index block 1800.
    const std::uint32_t vertexBytes = vertexTotal * stride, indexBytes = indexTotal * 2;
    const std::uint32_t limit = MaxMergedVertices * stride;
    // Grouping limits only what may join an entry, so a single module with more than
    // MaxMergedVertices vertices gets as far as this check and is refused here.
    if (vertexBytes > limit) {
        char message[96];
        std::snprintf(message, sizeof message, "failed to allocate buffer of size %u (max set to %u)", vertexBytes,
                      limit);
        os::Printer::log("updateBuffer", message, ELL_ERROR);
        return false;
    }
    reserve(*buffer.vertices, vertexBytes, exact);
    reserve(*indices, indexBytes, exact);
    buffer.mergedBuffer = makeRef<scene::CMeshBuffer>(
        streams,
        video::CPrimitiveStream::indexed(video::E_PRIMITIVE_TYPE::Triangles, indices, indexTotal, vertexTotal));

    // Every attribute but the skinned ones is copied; the indices are moved to where each module's vertices went.
    auto* out = static_cast<std::uint16_t*>(indices->map(video::E_BUFFER_MAP_ACCESS::Write));
    std::uint32_t base = 0, written = 0;
    for (std::uint32_t slot : buffer.slots) {
        const auto proxy = m_slots[slot].mesh->getMeshBuffer(0);
        const video::CPrimitiveStream& primitives = proxy->getPrimitiveStream();
        // The module's vertex range goes to merged vertices starting at base, the same base that
        // its indices are moved by. Both loops over the slots keep the same order, and skin
        // follows it too, so that skinned and copied attributes of a vertex meet at one index.
        streams->copyStreams(*proxy->getVertexStreams(), primitives.vertexStart, primitives.vertexEnd, base,
                             attributes & ~PositionAndNormal);
        if (out && primitives.indexType == video::E_INDEX_TYPE::U16 && primitives.indexBuffer) {
            const video::CPrimitiveStream::SMapBuffer<const std::uint16_t> in(primitives);
            // Subtracting the module's first vertex and adding the base gives the merged index.
            // For a module that starts at vertex 100 and is placed after 40 merged vertices, index
            // 103 becomes 103 - 100 + 40 = 43.
            for (std::uint32_t k = 0; k < primitives.elementCount; ++k)
                out[written++] = static_cast<std::uint16_t>(in[k] - primitives.vertexStart + base);
        }
        base += primitives.getVertexCount();
    }
    if (out) indices->unmap();
    return true;
}

// The mesh

boost::intrusive_ptr<scene::CMeshBuffer> CModularSkinnedMesh::getMeshBuffer(std::uint32_t index) const {
    if (index >= m_buffers.size()) return nullptr;
    const SModularBuffer& buffer = m_buffers[index];
    // This is null when build had nothing to make, so callers have to expect a null buffer even
    // for a valid index.
    if (buffer.merged) return buffer.mergedBuffer;
    return buffer.slots.empty() ? nullptr : m_slots[buffer.slots.front()].mesh->getMeshBuffer(0);
}

boost::intrusive_ptr<video::CMaterial> CModularSkinnedMesh::getMaterial(std::uint32_t index) const {
    return index < m_buffers.size() ? m_buffers[index].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CModularSkinnedMesh::getMaterialVertexAttributeMap(
    std::uint32_t index) const {
    return index < m_buffers.size() ? m_buffers[index].attributeMap : nullptr;
}

void CModularSkinnedMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                                      const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) {
    if (index >= m_buffers.size()) return;
    m_buffers[index].material = material;
    m_buffers[index].attributeMap = attributeMap;
}

void CModularSkinnedMesh::onAnimate(std::uint32_t timeMs) {
    for (const SSlot& slot : m_slots)
        if (slot.mesh) slot.mesh->onAnimate(timeMs);
    // Animating only advances the modules and marks the box as stale; the vertices are skinned
    // later, when a buffer is prepared for drawing.
    m_boxDirty = true;
}

const core::aabbox3df& CModularSkinnedMesh::getBoundingBox() const {
    if (!m_boxDirty) return m_box;
    bool first = true;
    for (const SSlot& slot : m_slots) {
        if (!slot.mesh) continue;
        // The first module replaces the old box instead of growing it, or the box could never
        // shrink. When no slot holds a mesh, the previous box stays.
        if (first)
            m_box = slot.mesh->getBoundingBox();
        else
            m_box.addInternalBox(slot.mesh->getBoundingBox());
        first = false;
    }
    m_boxDirty = false;
    return m_box;
}

void CModularSkinnedMesh::updateTechnique(std::uint32_t index) {
    if (index >= m_buffers.size()) return;
    for (std::uint32_t slot : m_buffers[index].slots) m_slots[slot].mesh->updateTechnique(0);
}

void CModularSkinnedMesh::setIsSkinningEnabled(bool enabled) {
    if (!isSelfPrepared(0)) return;
    for (const SSlot& slot : m_slots)
        if (slot.mesh) slot.mesh->setIsSkinningEnabled(enabled);
    m_skinningEnabled = enabled;
}

std::uint32_t CModularSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                                               std::uint32_t index) {
    if (!m_skinningEnabled || index >= m_buffers.size())
        return resultCode(video::E_DRIVER_ALLOCATION_RESULT::Unavailable);
    SModularBuffer& buffer = m_buffers[index];
    if (!buffer.merged) {
        // Unmerged modules are skinned only in the drawing step, and Unavailable is returned
        // because this mesh takes no process buffer for them.
        if (step == E_PREPARE_BUFFER_STEP::Drawing) skin(index);
        return resultCode(video::E_DRIVER_ALLOCATION_RESULT::Unavailable);
    }
    if (!buffer.mergedBuffer || !buffer.material) return resultCode(video::E_DRIVER_ALLOCATION_RESULT::NothingToDo);
    const bool registering = step == E_PREPARE_BUFFER_STEP::Registration;
    const std::uint32_t mask = 0x20001 & attributesOf(*buffer.material);
    // Registration asks for a binding, while the other steps ask for heap memory, the type that
    // releaseProcessBuffer later gives back.
    const std::uint32_t result = resultCode(driver->getProcessBuffer(
        registering ? video::E_PROCESS_BUFFER_TYPE::Binding : video::E_PROCESS_BUFFER_TYPE::Heap, mask,
        *buffer.mergedBuffer, false));
    // The result is tested as a bit mask. Skinning has to follow a new allocation at once, because
    // build left positions and normals out of what it copied.
    if (result & resultCode(video::E_DRIVER_ALLOCATION_RESULT::Allocated)) {
        setSelfPrepared(index, true);
        skin(index);
    }
    return result;
}

void CModularSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, std::uint32_t index) {
    if (index < m_buffers.size() && !m_buffers[index].merged) {
        // An unmerged entry holds no process buffer of its own, so the release goes to its
        // modules, even when this mesh is not marked as self-prepared.
        for (std::uint32_t slot : m_buffers[index].slots) m_slots[slot].mesh->releaseProcessBuffer(driver, 0);
        return;
    }
    if (!driver || !isSelfPrepared(index) || index >= m_buffers.size() || !m_buffers[index].mergedBuffer) return;
    scene::CMeshBuffer& merged = *m_buffers[index].mergedBuffer;
    // The mask is worked out from the material just as it was when the buffer was requested, so
    // the two agree only while the material still reads the same attributes.
    driver->releaseProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Heap, merged.getVertexStreams().get(),
                                 merged.getPrimitiveStream().vertexStart,
                                 0x20001 & attributesOf(*m_buffers[index].material), merged.getDriverBinding());
    setSelfPrepared(index, false);
}

void CModularSkinnedMesh::skin(std::uint32_t index) {
    if (index >= m_buffers.size()) return;
    SModularBuffer& buffer = m_buffers[index];
    if (!buffer.merged) {
        for (std::uint32_t slot : buffer.slots) m_slots[slot].mesh->skin(0);
        return;
    }
    if (!buffer.mergedBuffer) return;
    video::CVertexStreams& merged = *buffer.mergedBuffer->getVertexStreams();
    video::SVertexStream* position = merged.getStream(E_VERTEX_ATTRIBUTE::Position);
    if (!position || !position->buffer) return;
    video::SVertexStream* normal = merged.getStream(E_VERTEX_ATTRIBUTE::Normal);
    const bool normals = normal && normal->buffer;
    // Kept mapped for the modules' skinning, which maps the same buffer through their own streams.
    const video::SVertexStream::SMapBuffer<void> mapping(*position);

    std::int32_t bytes = 0;
    for (std::uint32_t slot : buffer.slots) {
        CSkinnedMesh& module = *m_slots[slot].mesh;
        // The module's technique is brought up to date before it is asked whether it needs an
        // output buffer and before it skins.
        module.updateTechnique(0);
        const auto proxy = module.getMeshBuffer(0);
        if (!module.needOutputBuffer() || !proxy) {
            module.skin(0);
            continue;
        }
        video::CVertexStreams& own = *proxy->getVertexStreams();
        const auto first = static_cast<std::int32_t>(proxy->getPrimitiveStream().vertexStart);
        video::SVertexStream* ownPosition = own.getStream(E_VERTEX_ATTRIBUTE::Position);
        video::SVertexStream* ownNormal = normals ? own.getStream(E_VERTEX_ATTRIBUTE::Normal) : nullptr;
        // The module's own stream data is kept because its streams are about to be pointed at the
        // merged buffer for the length of one skin call.
        const video::SVertexStreamData keptPosition = ownPosition ? *ownPosition : video::SVertexStreamData{};
        const video::SVertexStreamData keptNormal = ownNormal ? *ownNormal : video::SVertexStreamData{};
        // The module's first vertex lands at the merged buffer's running byte count.
        const auto redirect = [&](video::SVertexStream* stream, const video::SVertexStream& target) {
            if (!stream) return;
            static_cast<video::SVertexStreamData&>(*stream) = target;
            // Taking off the module's first vertex lets it go on using its own vertex numbers.
            // With a stride of 12, a first vertex of 100, 480 bytes already written and a target
            // offset of 0, the offset is 480 - 1200 = -720, and vertex 100 lands at -720 + 1200 =
            // 480.
            stream->offset = target.offset + bytes - static_cast<std::int32_t>(target.stride) * first;
        };
        redirect(ownPosition, *position);
        if (ownNormal) redirect(ownNormal, *normal);
        module.skin(0);
        // Without this the module's streams would still point into the merged buffer after the
        // call, and the next pass would keep those values as the module's own.
        if (ownPosition) static_cast<video::SVertexStreamData&>(*ownPosition) = keptPosition;
        if (ownNormal) static_cast<video::SVertexStreamData&>(*ownNormal) = keptNormal;
        // The one running count serves positions and normals alike, which relies on both streams
        // having the same stride.
        bytes += static_cast<std::int32_t>(proxy->getPrimitiveStream().getVertexCount() * position->stride);
    }
}

// The node

CModularSkinnedMeshSceneNode::CModularSkinnedMeshSceneNode(const boost::intrusive_ptr<CModularSkinnedMesh>& mesh)
    : CSkinnedMeshSceneNode(mesh, nullptr, -1, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
                            core::vector3df(1, 1, 1)),
      m_modular(mesh.get()) {}

void CModularSkinnedMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                                       io::SAttributeReadWriteOptions* options) const {
    CSkinnedMeshSceneNode::serializeAttributes(out, options);
    if (!out || !m_modular) return;
    for (std::int32_t i = 0; i < m_modular->getCategoryCount(); ++i) {
        std::vector<std::string> literals;
        for (std::int32_t j = 0; j < m_modular->getCategoryModuleCount(i); ++j) {
            const char* name = m_modular->getModuleName(i, j);
            literals.emplace_back(name ? name : "");
        }
        // The extra last entry stands for an empty slot. With three modules the literals number
        // four, so a current module of -1 is written as entry 3.
        literals.emplace_back("not used (-1)");
        // The pointer table is filled only once the literals are complete, since a growing vector
        // may move its strings and leave earlier pointers dangling. The closing null marks the end
        // of the table.
        std::vector<const char*> table;
        for (const std::string& literal : literals) table.push_back(literal.c_str());
        table.push_back(nullptr);
        const std::int32_t current = m_modular->getCurrentModuleId(i);
        out->addEnum(m_modular->getCategoryName(i),
                     current >= 0 ? current : static_cast<std::int32_t>(literals.size() - 1), table.data());
    }
}

void CModularSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    CSkinnedMeshSceneNode::deserializeAttributes(in, options);
    if (!in || !m_modular) return;
    for (std::int32_t i = 0; i < m_modular->getCategoryCount(); ++i) {
        const char* name = m_modular->getCategoryName(i);
        // A category missing from the attributes keeps its present module.
        if (!in->existsAttribute(name)) continue;
        const char* chosen = in->getEnum(name);
        // The literal for an unused slot matches no module unless one bears that very name, so
        // getModuleId turns it into -1; a null value gives -1 as well.
        setCategoryModule(i, m_modular->getModuleId(chosen));
    }
}

}  // namespace kelvor::collada
