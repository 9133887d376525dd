/*
 * Blends the positions and normals of a base mesh and its weighted targets into output buffers of
 * its own. The constructor collects the base as entry 0 of the target list and the usable targets
 * after it; without a base the list and the buffers stay empty and the other methods do next to
 * nothing. Init must run before drawing, since it creates the output buffers and links them to the
 * base's remaining vertex data. Preparing a buffer first prepares the base, then obtains memory
 * for the output, and morph fills it from the current weights.
 */
#include "kelvor/collada/mesh/CMorphingMesh.h"

#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <cmath>

namespace kelvor::collada {

namespace {

using video::E_VERTEX_ATTRIBUTE;
using Result = video::E_DRIVER_ALLOCATION_RESULT;
using core::vector3df;

// Normalized weights can leave the base a rounding remainder instead of an exact 0, so morph
// compares with this bound while it looks for the first mesh to write.
constexpr float Negligible = 1e-6f;

}  // namespace

// Names the attributes that morph writes. Init, the requests for process buffers and their release
// all use this one mask, so what is obtained matches what is given back.
std::uint32_t CMorphingMesh::outputMask() {
    return video::attributeBit(E_VERTEX_ATTRIBUTE::Position) | video::attributeBit(E_VERTEX_ATTRIBUTE::Normal);
}

CMorphingMesh::CMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver, SController* controller,
                             CRootSceneNode* root)
    : TMeshBufferList(database, controller ? controller->id.c_str() : ""),
      m_record(controller ? controller->getMorph() : nullptr),
      m_root(root) {
    if (!m_record) return;
    // One entry more than the record's targets, for the base in front.
    m_targets.reserve(m_record->targets.size() + 1);
    const boost::intrusive_ptr<IMesh> base = database.constructSource(driver, m_record->sourceUrl.urlId(), root);
    if (!base) return;
    m_targets.push_back({base, 1.0f});
    for (std::uint32_t k = 0; k < m_record->targets.size(); ++k) {
        const boost::intrusive_ptr<IMesh> target = database.constructGeometry(driver, m_record->targets[k].get());
        // A target without the base's buffers could not be blended.
        if (!target || target->getMeshBufferCount() < base->getMeshBufferCount()) continue;
        // The weight is stored beside its mesh, so the two stay paired even when an earlier target
        // was skipped.
        m_targets.push_back({target, m_record->weights[k]});
    }
    m_buffers.resize(base->getMeshBufferCount());
}

CMorphingMesh::~CMorphingMesh() {
    if (m_root) m_root->removeMorphingMesh(this);
}

// The base gets the material as well as this mesh. The range check also protects entry 0 of the
// targets, because buffers exist only once a base was found.
void CMorphingMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                                const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) {
    if (index >= m_buffers.size()) return;
    m_targets[0].mesh->setMaterial(index, material, attributeMap);
    TMeshBufferList::setMaterial(index, material, attributeMap);
}

// This is the base's box alone; weights and targets do not widen it. A mesh without a base answers
// with a fixed box from -1 to 1.
const core::aabbox3df& CMorphingMesh::getBoundingBox() const {
    static const core::aabbox3df none{{-1, -1, -1}, {1, 1, 1}};
    return m_targets.empty() ? none : m_targets[0].mesh->getBoundingBox();
}

// Weight indices leave out the base: index 0 reads entry 1 of the target list. An index past the
// last target gives 0.
float CMorphingMesh::getWeight(std::uint32_t index) const {
    return index + 1 < m_targets.size() ? m_targets[index + 1].weight : 0.0f;
}

void CMorphingMesh::setWeight(std::uint32_t index, float weight) {
    if (index + 1 < m_targets.size()) m_targets[index + 1].weight = weight;
}

// The address points into the target list itself, so a value written through it takes effect at
// the next morph. It would dangle if the list were ever resized after construction.
float* CMorphingMesh::getWeightAddress(std::uint32_t index) {
    return index + 1 < m_targets.size() ? &m_targets[index + 1].weight : nullptr;
}

void CMorphingMesh::init(video::IVideoDriver* driver, bool transientOutput) {
    if (m_targets.empty()) return;
    const boost::intrusive_ptr<IMesh>& base = m_targets[0].mesh;
    base->init(driver, transientOutput);
    for (std::uint32_t i = 0; i < m_buffers.size(); ++i) {
        const boost::intrusive_ptr<scene::CMeshBuffer> source = base->getMeshBuffer(i);
        if (!source) continue;
        const video::CVertexStreams& from = *source->getVertexStreams();
        SBuffer& buffer = m_buffers[i];
        // A second init keeps the existing output buffer and only links its streams again.
        if (!buffer.buffer) {
            buffer.buffer = new scene::CMeshBuffer(
                video::CVertexStreams::allocate(from.getTexCoordCount(), from.getAttributeMask()),
                source->getPrimitiveStream());
        }
        video::CVertexStreams& streams = *buffer.buffer->getVertexStreams();
        streams.setVertexCount(from.getVertexCount());
        // Everything except positions and normals is taken from the base's streams, so texture
        // coordinates and the like are not copied for the output.
        streams.setStreams(from, from.getAttributeMask() & ~outputMask(), 0);
        // Positions and normals are described as three floats with no buffer yet. The process
        // buffer supplies the memory, and morph returns early while the position stream has none.
        for (const E_VERTEX_ATTRIBUTE attribute : {E_VERTEX_ATTRIBUTE::Position, E_VERTEX_ATTRIBUTE::Normal}) {
            if (video::SVertexStream* stream = streams.getStream(attribute))
                streams.setStream(
                    *stream, video::SVertexStreamData{nullptr, 0, video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3, 0});
        }
        // Transient output waits for memory until a buffer is prepared; otherwise it is requested
        // here, once, and the buffer counts as self-prepared.
        if (transientOutput) {
            setSelfPrepared(i, false);
        } else {
            driver->getProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Binding, outputMask(), *buffer.buffer, true);
            setSelfPrepared(i, true);
        }
    }
}

std::uint32_t CMorphingMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                                         std::uint32_t index) {
    if (m_targets.empty() || index >= m_buffers.size() || !m_buffers[index].buffer)
        return resultCode(Result::NothingToDo);
    // The base goes first because morph reads its vertices, which its own preparation may still
    // change.
    const std::uint32_t base = m_targets[0].mesh->onPrepareBufferForRendering(step, driver, index);
    scene::CMeshBuffer& output = *m_buffers[index].buffer;
    // When drawing, the output lives in heap memory, which releaseProcessBuffer gives back. It is
    // filled only when the driver reports a new allocation.
    if (step == E_PREPARE_BUFFER_STEP::Drawing) {
        const auto answer =
            resultCode(driver->getProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Heap, outputMask(), output, true));
        if (answer & resultCode(Result::Allocated)) {
            setSelfPrepared(index, true);
            morph(index);
        }
        return answer;
    }
    // The bit marks a buffer whose memory exists from init but still awaits its first morph. Once
    // it is cleared, later calls go through the driver's answer below.
    const std::uint32_t bit = 1u << index % 32;
    if (isSelfPrepared(index) && (m_firstMorphMask & bit)) {
        // The persistent buffer that init asked for is there already.
        morph(index);
        m_firstMorphMask &= ~bit;
        return base;
    }
    const auto answer =
        resultCode(driver->getProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Binding, outputMask(), output, false));
    if (answer & resultCode(Result::Allocated)) morph(index);
    return answer;
}

// Counterpart of the drawing step: returns the heap memory and clears the self-prepared state that
// was set there.
void CMorphingMesh::releaseProcessBuffer(video::IVideoDriver* driver, std::uint32_t index) {
    if (index >= m_buffers.size() || !m_buffers[index].buffer) return;
    scene::CMeshBuffer& output = *m_buffers[index].buffer;
    driver->releaseProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Heap, output.getVertexStreams().get(),
                                 output.getPrimitiveStream().vertexStart, outputMask(), output.getDriverBinding());
    setSelfPrepared(index, false);
}

void CMorphingMesh::morph(std::uint32_t index) {
    if (m_targets.empty() || index >= m_buffers.size() || !m_buffers[index].buffer || !m_record) return;
    // Normalized weights sum to 1, the base taking what the targets leave: targets of 0.25 and 0.5
    // give it 0.25. With x values 4, 8 and 2 the result is 1 + 2 + 1 = 4. Under another method the
    // base keeps 1 and the targets are added on top.
    float baseWeight = 1;
    if (m_record->method == SMorph::Method::Normalized) {
        for (std::size_t k = 1; k < m_targets.size(); ++k) baseWeight -= m_targets[k].weight;
    }
    m_targets[0].weight = baseWeight;

    video::CVertexStreams& out = *m_buffers[index].buffer->getVertexStreams();
    const video::SVertexStream* position = out.getStream(E_VERTEX_ATTRIBUTE::Position);
    const video::SVertexStream* normal = out.getStream(E_VERTEX_ATTRIBUTE::Normal);
    if (!position || !position->buffer) return;
    using Read = video::SVertexStream::SMapBuffer<const void>;
    using Write = video::SVertexStream::SMapBuffer<void>;
    const Write positions(*position);
    Write normals;
    const bool writeNormals = normal && normal->buffer;
    if (writeNormals) normals.reset(*normal);

    const video::CPrimitiveStream& range = m_buffers[index].buffer->getPrimitiveStream();
    // Stays true until one mesh has been written. That mesh overwrites the old contents of the
    // output and the later ones add to it, so no clearing pass is needed.
    bool first = true;
    for (const STarget& target : m_targets) {
        const float w = target.weight;
        // After the first mesh even a tiny weight is added, and only an exact 0 is skipped.
        if (first ? std::fabs(w) <= Negligible : w == 0) continue;
        const boost::intrusive_ptr<scene::CMeshBuffer> source = target.mesh->getMeshBuffer(index);
        const video::SVertexStream* from =
            source ? source->getVertexStreams()->getStream(E_VERTEX_ATTRIBUTE::Position) : nullptr;
        if (!from) continue;
        const video::SVertexStream* fromNormal = source->getVertexStreams()->getStream(E_VERTEX_ATTRIBUTE::Normal);
        const bool blendNormals = writeNormals && fromNormal && fromNormal->buffer;
        const Read in(*from);
        Read inNormals;
        if (blendNormals) inNormals.reset(*fromNormal);
        // Only the vertices that the primitives use are blended, vertexEnd excluded. The same v
        // reads the source and writes the output, so vertices correspond by their index.
        for (std::uint32_t v = range.vertexStart; v < range.vertexEnd; ++v) {
            const vector3df p = in.read<vector3df>(v) * w;
            positions.write(v, first ? p : positions.read<vector3df>(v) + p);
            if (!blendNormals) continue;
            const vector3df n = inNormals.read<vector3df>(v) * w;
            normals.write(v, first ? n : normals.read<vector3df>(v) + n);
        }
        first = false;
    }
}

}  // namespace kelvor::collada
