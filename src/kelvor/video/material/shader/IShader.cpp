/*
 * Implements the driver-independent part of a shader: its parameter and vertex attribute
 * definitions, its shared batch baker and its serialization. The definition setters replace whole
 * lists and recompute what is derived from them, namely the automatic/bindable split, the lowest
 * light sub-id and the attribute mask. Bakers are created lazily and shared through BakerMap,
 * keyed by the shader's hash value. Serialization writes the definitions in named groups, and
 * reading fills in the definitions that the shader already has.
 */
#include "kelvor/video/material/shader/IShader.h"

#include "kelvor/video/batch/CGenericBaker.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/AttributeHelpers.h"
#include "kelvor/video/material/parameter/ShaderParameterNames.h"

#include <algorithm>
#include <map>

namespace kelvor::video {
namespace {

const char* getGroupName(E_SHADER_STAGE stage) {
    return stage == E_SHADER_STAGE::Vertex ? "Stage 0" : "Stage 1";
}

}  // namespace

void SShaderVertexAttributeDef::serializeAttributes(io::IAttributes* out) const {
    const detail::CAttributeGroup group(*out, Name.c_str());
    detail::addEnum(*out, "Type", Type);
    out->addInt("Index", Index);
}

void SShaderVertexAttributeDef::deserializeAttributes(io::IAttributes* in) {
    // The group is opened under the definition's present name, so an entry is matched by name and
    // not by its place in the file.
    const detail::CAttributeGroup group(*in, Name.c_str());
    // The type indexes attribute tables, so it never becomes one that has no name.
    Type = detail::getEnum(*in, "Type", Type);
    Index = static_cast<std::uint8_t>(in->getInt("Index"));
}

IShader::IShader(std::uint16_t id, const char* name, IVideoDriver* driver)
    : IReferenceCounted(0), m_driver(driver), m_name(name ? name : ""), m_id(id) {}

IShader::~IShader() {
    // The pointer is null when the shader has outlived its manager, whose destructor clears it in
    // shaders that are still held elsewhere.
    if (m_driver) m_driver->onShaderDestroyed(this);
    // A baker made for this shader does not own it, so nobody may be handed that baker any more.
    if (!m_batchBaker) return;
    std::erase_if(BakerMap, [this](const auto& entry) {
        return static_cast<const CGenericBaker&>(*entry.second).getShader() == this;
    });
}

std::size_t IShader::getBindableParameterCount() const {
    return getBindableParameterDefs(E_SHADER_STAGE::Vertex).size() +
           getBindableParameterDefs(E_SHADER_STAGE::Fragment).size();
}

std::uint16_t IShader::getParameterID(E_SHADER_PARAMETER_TYPE type, E_SHADER_STAGE stage, std::uint16_t start) const {
    return findParameter(getParameterDefs(stage), type, start);
}

std::uint16_t IShader::getParameterID(const char* name, E_SHADER_STAGE stage, std::uint16_t start) const {
    return findParameter(getParameterDefs(stage), name, start);
}

void IShader::setParameterType(E_SHADER_STAGE stage, std::uint16_t id, E_SHADER_PARAMETER_TYPE type) {
    // The id indexes the stage's whole list, automatic parameters included: with 3 automatic ones,
    // the first bindable parameter has id 3. There is no range check, so a failed lookup must be
    // caught by the caller.
    getStage(stage).Defs[id].Type = type;
}

void IShader::setParameterDefs(E_SHADER_STAGE stage, std::vector<SShaderParameterDef> defs) {
    // Sorting has to come before the move, since it reorders the vector in place. The returned
    // count marks the split: of 5 definitions with 2 automatic ones, indices 2 to 4 are bindable.
    const std::uint16_t automaticCount = sortParameters(defs.data(), static_cast<std::uint16_t>(defs.size()));
    getStage(stage) = {std::move(defs), automaticCount};

    // Recomputed over both stages, because the replaced list may have held the minimum. If the
    // vertex stage uses light 2 and the fragment stage used light 1, dropping the latter gives 2.
    // This relies on NoSubID being larger than any real sub-id.
    m_lowestLightSubID = NoSubID;
    for (const SStage& each : m_stages) {
        for (const SShaderParameterDef& def : each.Defs) {
            if (isLightField(def.Type)) m_lowestLightSubID = std::min(m_lowestLightSubID, def.SubID);
        }
    }
}

void IShader::setVertexAttributeDefs(std::vector<SShaderVertexAttributeDef> defs) {
    m_vertexAttributes = std::move(defs);
    m_vertexAttributeMask = 0;
    for (const SShaderVertexAttributeDef& def : m_vertexAttributes) m_vertexAttributeMask |= attributeBit(def.Type);
}

// Returns the position in the definition list, not the input slot, which is that definition's
// Index.
std::uint8_t IShader::getVertexAttributeDefIndex(E_VERTEX_ATTRIBUTE attribute) const {
    for (std::size_t i = 0; i < m_vertexAttributes.size(); ++i) {
        if (m_vertexAttributes[i].Type == attribute) return static_cast<std::uint8_t>(i);
    }
    return NoVertexAttribute;
}

IBatchBaker* IShader::getBatchBaker() const {
    // An override of initBatchBaker has to set m_batchBaker, or this returns null and tries again
    // at the next call.
    if (!m_batchBaker) initBatchBaker(getHashValue());
    return m_batchBaker.get();
}

void IShader::initBatchBaker(std::uint32_t key) const {
    // Indexing adds a null entry for a new key, and the reference lets the next line fill it in
    // place. The baker refers to the first shader that asked; later shaders with the same key get
    // that same baker.
    boost::intrusive_ptr<IBatchBaker>& baker = BakerMap[key];
    if (!baker) baker = makeRef<CGenericBaker>(this);
    m_batchBaker = baker;
}

void IShader::removeBatchBaker() const {
    m_batchBaker = nullptr;
}

void IShader::clearBakerMap() {
    // Releasing a baker can destroy a shader, whose destructor walks the map.
    const auto bakers = std::exchange(BakerMap, {});
}

void IShader::serializeAttributes(io::IAttributes* out) const {
    out->addString("Name", getName(), true);
    {
        const detail::CAttributeGroup group(*out, "Vertex Attributes");
        for (const SShaderVertexAttributeDef& def : m_vertexAttributes) def.serializeAttributes(out);
    }
    out->addInt("VertexAttributeMask", static_cast<std::int32_t>(m_vertexAttributeMask), true);
    for (const E_SHADER_STAGE stage : ShaderStages) {
        const detail::CAttributeGroup stageGroup(*out, getGroupName(stage));
        // Written for information: deserializeAttributes does not read the count back.
        out->addInt("ParameterCount", static_cast<std::int32_t>(getParameterDefs(stage).size()), true);
        const detail::CAttributeGroup parameters(*out, "Parameters");
        for (const SShaderParameterDef& def : getParameterDefs(stage)) def.serializeAttributes(out);
    }
}

void IShader::deserializeAttributes(io::IAttributes* in) {
    m_name = in->getString("Name");
    {
        const detail::CAttributeGroup group(*in, "Vertex Attributes");
        for (SShaderVertexAttributeDef& def : m_vertexAttributes) def.deserializeAttributes(in);
    }
    for (const E_SHADER_STAGE stage : ShaderStages) {
        const detail::CAttributeGroup stageGroup(*in, getGroupName(stage));
        const detail::CAttributeGroup parameters(*in, "Parameters");
        for (SShaderParameterDef& def : getStage(stage).Defs) def.deserializeAttributes(in);
    }
    // Taken as stored, not derived from the types read above. A shader without definitions, such
    // as an empty one from CNullShaderManager, gets its mask from here alone.
    m_vertexAttributeMask = static_cast<std::uint32_t>(in->getInt("VertexAttributeMask"));
}

}  // namespace kelvor::video
