/*
 * Flattens nested technique definitions into a single memory block that holds the renderer, its
 * passes, parameters, default values, bindings and name. The allocation first counts and lays out
 * the sections, then fills them, sorts each pass's bindings into pairs and grabs the global
 * parameters that those pairs use; the destructor undoes this while the arrays are still intact.
 * Later changes to render states raise a version number, by which materials notice that their hash
 * codes are out of date. Saving and loading walk the same named groups.
 */
#include "kelvor/video/material/CMaterialRenderer.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/AttributeHelpers.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/techniquemap/CMaterialTechniqueMaps.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kelvor::video {
namespace {

using detail::material_renderer_manager::STechniqueList;

/// Textures and lights are uploaded for every draw. Going by the value type takes in bone textures too, which would
/// otherwise lose their texture unit to the material's other textures.
bool isUploadedPerDraw(const SShaderParameterDef& def) {
    return isSampler(def.ValueType) || def.Type == E_SHADER_PARAMETER_TYPE::Texture ||
           def.Type == E_SHADER_PARAMETER_TYPE::Light;
}

/// Calls `visit` for each pass while the container stands in that pass's group.
template <class Visitor>
void visitPassGroups(io::IAttributes& attributes, std::span<const STechnique> techniques, Visitor visit) {
    const detail::CAttributeGroup all(attributes, "Techniques");
    for (const STechnique& technique : techniques) {
        const detail::CAttributeGroup techniqueGroup(attributes, technique.Name.c_str());
        for (unsigned i = 0; i < technique.Passes.size(); ++i) {
            const detail::CAttributeGroup passGroup(attributes, platform::format("Pass %u", i).c_str());
            // The technique is const but its span is of mutable passes, which lets
            // deserializeAttributes write through the same walk that serializeAttributes uses.
            visit(technique.Passes[i]);
        }
    }
}

}  // namespace

boost::intrusive_ptr<CMaterialRenderer> CMaterialRenderer::allocate(IVideoDriver* driver, std::uint16_t id,
                                                                    const char* name, const STechniqueList& techniques,
                                                                    std::span<const SShaderParameterDef> parameters,
                                                                    std::uint32_t valueBlockSize) {
    // The totals span all techniques because every section's size must be known before the block
    // is allocated. Two techniques with one and two passes, each pass with three bindings, give 3
    // passes and 9 bindings.
    std::size_t passCount = 0;
    std::size_t bindingCount = 0;
    for (const auto& technique : techniques) {
        passCount += technique.Passes.size();
        for (const auto& pass : technique.Passes) bindingCount += pass.Bindings.size();
    }

    detail::CBlockLayout layout(sizeof(CMaterialRenderer));
    const auto techniqueSection = layout.add<STechnique>(techniques.size());
    const auto parameterSection = layout.add<SShaderParameterDef>(parameters.size());
    const auto valueSection = layout.add<std::byte>(valueBlockSize, alignof(void*));
    const auto passSection = layout.add<SRenderPass>(passCount);
    const auto bindingSection = layout.add<std::uint16_t>(bindingCount);
    // As many pairs as bindings is an upper bound: a binding lands in one group at most, and an
    // unfed one in none.
    const auto pairSection = layout.add<SShaderParameterBinding>(bindingCount);
    const auto nameSection = layout.add<char>(std::strlen(name) + 1);

    void* block = ::operator new[](layout.getSize());
    auto* renderer = new (block) CMaterialRenderer(driver, id);
    renderer->m_name = std::strcpy(nameSection.constructIn(block).data(), name);
    renderer->m_techniques = techniqueSection.constructIn(block);
    renderer->m_parameters = parameterSection.constructIn(block);
    renderer->m_values = valueSection.constructIn(block);
    renderer->m_passes = passSection.constructIn(block);
    // The parameters must be in place before buildTechniques, because sorting the bindings looks
    // up their types. The globals are grabbed last, since they are found through the finished
    // pairs.
    std::copy(parameters.begin(), parameters.end(), renderer->m_parameters.begin());
    renderer->buildTechniques(techniques, bindingSection.constructIn(block), pairSection.constructIn(block));
    renderer->forEachGlobal(&CGlobalMaterialParameterManager::grabInternal);
    return renderer;
}

CMaterialRenderer::~CMaterialRenderer() {
    // The first two steps read the parameters, values and passes, so they must run before those
    // are destroyed. The spans own nothing, hence the explicit destroy calls for the elements
    // built in the block.
    dropParameters();
    forEachGlobal(&CGlobalMaterialParameterManager::dropInternal);
    std::destroy(m_passes.begin(), m_passes.end());
    std::destroy(m_techniques.begin(), m_techniques.end());
    std::destroy(m_parameters.begin(), m_parameters.end());
}

void CMaterialRenderer::buildTechniques(const STechniqueList& techniques, std::span<std::uint16_t> bindings,
                                        std::span<SShaderParameterBinding> pairs) {
    std::size_t nextPass = 0;
    std::size_t nextBinding = 0;
    for (std::size_t t = 0; t < techniques.size(); ++t) {
        // nextPass is still the technique's first pass here; the inner loop moves it on. With two
        // passes in technique 0 and one in technique 1, the spans start at 0 and 2.
        m_techniques[t] = {techniques[t].Name, m_passes.subspan(nextPass, techniques[t].Passes.size())};
        for (const auto& source : techniques[t].Passes) {
            SRenderPass& pass = m_passes[nextPass++];
            pass.RenderState = source.RenderState;
            pass.Shader = source.Shader;
            const std::size_t count = source.Bindings.size();
            // The pass keeps its empty spans. Going on could also index one past the end of
            // `bindings` when no later pass has any.
            if (count == 0) continue;

            std::copy_n(source.Bindings.begin(), count, &bindings[nextBinding]);
            pass.Bindings = bindings.subspan(nextBinding, count);
            // Needs pass.Bindings to be set already. The pairs take the same offset and length as
            // the bindings, so passes cannot overlap.
            buildPairs(pass, pairs.subspan(nextBinding, count));
            nextBinding += count;
        }
    }
}

// Walks the bindings three times, so that the pairs come out as plain values, then per-draw ones,
// then globals, each group in shader order. Bindings for a float, a global, a texture and another
// float become float, float, texture, global, with PlainCount 2 and SpecialCount 1.
void CMaterialRenderer::buildPairs(SRenderPass& pass, std::span<SShaderParameterBinding> pairs) const {
    std::size_t count = 0;
    const auto appendGroup = [&](auto belongs) {
        const std::size_t first = count;
        auto binding = pass.Bindings.begin();
        for (const E_SHADER_STAGE stage : ShaderStages) {
            const unsigned stageBit = stage == E_SHADER_STAGE::Fragment ? SShaderParameterBinding::FragmentStageBit : 0;
            const std::size_t end = pass.Shader->getParameterDefs(stage).size();
            // The flat list has one entry for each bindable parameter, stage after stage.
            // `binding` advances even when an entry is skipped, or it would fall out of step with
            // the shader's parameters.
            for (unsigned i = pass.Shader->getFirstBindableIndex(stage); i < end; ++i, ++binding) {
                if (!belongs(*binding)) continue;
                pairs[count++] = {static_cast<std::uint16_t>(stageBit | i),
                                  static_cast<std::uint16_t>(*binding & ~GlobalBindingBit)};
            }
        }
        return static_cast<std::uint16_t>(count - first);
    };
    // The test for a material binding must come first: only then is `b` an index into
    // m_parameters.
    pass.PlainCount =
        appendGroup([&](std::uint16_t b) { return isMaterialBinding(b) && !isUploadedPerDraw(m_parameters[b]); });
    pass.SpecialCount =
        appendGroup([&](std::uint16_t b) { return isMaterialBinding(b) && isUploadedPerDraw(m_parameters[b]); });
    // The count is not stored, because the globals are whatever follows the first two groups.
    // Unfed bindings match no group, so the final span may be shorter than the list of bindings.
    appendGroup([](std::uint16_t b) { return !isMaterialBinding(b) && b != UnfedBinding; });
    pass.Pairs = pairs.first(count);
}

void CMaterialRenderer::forEachGlobal(void (CGlobalMaterialParameterManager::*operation)(std::uint16_t)) const {
    // Without a driver there is no manager to call. Otherwise the operation runs once for each
    // pair, so a global read by three passes is grabbed three times and must be dropped as often;
    // the pairs therefore have to stay unchanged in between.
    if (!m_driver) return;
    for (const SRenderPass& pass : m_passes) {
        for (const SShaderParameterBinding& pair : pass.getGlobalPairs()) {
            (m_driver->getGlobalMaterialParameterManager()->*operation)(pair.ParameterID);
        }
    }
}

std::uint8_t CMaterialRenderer::getTechniqueID(const char* name) const {
    // With duplicate names the lowest index wins.
    for (std::uint8_t id = 0; id < getTechniqueCount(); ++id) {
        if (m_techniques[id].Name == name) return id;
    }
    return InvalidTechniqueID;
}

std::uint8_t CMaterialRenderer::lookUpTechnique(std::uint8_t technique, std::uint8_t group) const {
    // Reached through mapTechnique, which has checked that m_techniqueMaps is set. A record covers
    // several renderers: with base 10, technique 2 reads entry 12. Without an active record for
    // the group the technique stands for itself.
    const std::uint8_t* record = m_techniqueMaps->getActiveRecord(group);
    return record ? record[m_techniqueMapBase + technique] : technique;
}

std::uint16_t CMaterialRenderer::getParameterID(const char* name, std::uint16_t start) const {
    return findParameter(m_parameters, name, start);
}

std::uint16_t CMaterialRenderer::getParameterID(E_SHADER_PARAMETER_TYPE type, std::uint16_t start) const {
    return findParameter(m_parameters, type, start);
}

void CMaterialRenderer::setRenderState(std::uint8_t technique, std::uint8_t pass,
                                       const detail::renderpass::SRenderState& state) {
    SRenderPass& target = m_techniques[technique].Passes[pass];
    // Writing an equal state leaves the version alone, which spares every material of this
    // renderer a needless hash update.
    if (target.RenderState == state) return;
    target.RenderState = state;
    target.Changed = true;
    ++m_renderStateVersion;
}

std::uint16_t CMaterialRenderer::getBindedLightCount(std::uint8_t technique, std::uint8_t pass) const {
    const auto bindings = getPass(technique, pass).Bindings;
    std::uint16_t count = 0;
    // Looping over parameters rather than bindings counts a light once even if both the vertex and
    // the fragment stage read it.
    for (std::uint16_t id = 0; id < getParameterCount(); ++id) {
        const bool isLight = m_parameters[id].Type == E_SHADER_PARAMETER_TYPE::Light;
        if (isLight && std::find(bindings.begin(), bindings.end(), id) != bindings.end()) ++count;
    }
    return count;
}

void CMaterialRenderer::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    // The inner block closes the defaults group before the techniques are written, so the two
    // groups stand side by side. Loading has to mirror this nesting.
    out->addString("Name", m_name, true);
    {
        const detail::CAttributeGroup group(*out, "Parameter Defaults");
        IMaterialParameters::serializeAttributes(out);
    }
    visitPassGroups(*out, m_techniques, [&](const SRenderPass& pass) { pass.serializeAttributes(out, options); });
}

void CMaterialRenderer::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    {
        const detail::CAttributeGroup group(*in, "Parameter Defaults");
        IMaterialParameters::deserializeAttributes(in);
    }
    visitPassGroups(*in, m_techniques, [&](SRenderPass& pass) { pass.deserializeAttributes(in, options); });
    // Raised once after all passes are read, without comparing states, so materials treat their
    // hash codes as stale even if nothing differed.
    ++m_renderStateVersion;
}

}  // namespace kelvor::video
