/*
 * Builds, copies and destroys materials, each a header followed in the same memory block by its
 * value bytes and one hash code for each technique. Both allocation paths size the block from the
 * renderer and run the same constructor in it, and cloning takes those paths with the present
 * state and values. Whole value blocks are copied by init, which pairs the references dropped with
 * the ones grabbed. The renderer supplies the sizes, defaults and technique names, so a material
 * holds on to it for life.
 */
#include "kelvor/video/material/CMaterial.h"

#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/AttributeHelpers.h"
#include "kelvor/video/material/IEffectLibrary.h"

#include <algorithm>
#include <array>
#include <new>

namespace kelvor::video {

struct CMaterial::SLayout {
    explicit SLayout(const CMaterialRenderer& renderer)
        : Values(Block.add<std::byte>(renderer.getParameterBlockSize(), alignof(void*))),
          HashCodes(Block.add<std::uint32_t>(renderer.getTechniqueCount())) {}

    // Has to stay ahead of the two sections: members are initialised in declaration order, and
    // both sections add themselves to this block.
    detail::CBlockLayout Block{sizeof(CMaterial)};
    detail::SBlockSection<std::byte> Values;
    detail::SBlockSection<std::uint32_t> HashCodes;
};

// `renderer` is moved from early on, so later steps go through m_renderer. The version starts one
// behind the renderer's, which marks the render-state part of the hash codes as stale; at version
// 0 the subtraction wraps to 0xFFFFFFFF, which still differs.
CMaterial::CMaterial(const SLayout& layout, boost::intrusive_ptr<CMaterialRenderer> renderer, const char* name,
                     SStateWithoutRenderState state, const std::byte* values)
    : m_state(state),
      m_renderer(std::move(renderer)),
      m_name(name),
      m_values(layout.Values.constructIn(this).data()),
      m_hashCodes(layout.HashCodes.constructIn(this).data()),
      m_renderStateVersion(m_renderer->getRenderStateVersion() - 1) {
    if (m_state.technique >= m_renderer->getTechniqueCount()) m_state.technique = 0;
    init(values ? values : m_renderer->getParameterBlock(), false);
}

CMaterial::~CMaterial() {
    // The values and the renderer that describes them are both still alive here; the members go
    // only after this body.
    dropParameters();
    if (IVideoDriver* driver = m_renderer->getDriver()) driver->onMaterialDestroyed(this);
}

boost::intrusive_ptr<CMaterial> CMaterial::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, std::uint8_t) {
    return allocate(renderer, name, SStateWithoutRenderState{}, nullptr);
}

boost::intrusive_ptr<CMaterial> CMaterial::allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, SStateWithoutRenderState state,
                                                    const std::byte* values) {
    if (!renderer) return nullptr;
    const SLayout layout(*renderer);
    return new (::operator new[](layout.Block.getSize())) CMaterial(layout, renderer, name, state, values);
}

CMaterial::HeapPtr CMaterial::allocateProcessBufferHeap(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                        const char* name, SStateWithoutRenderState state,
                                                        const std::byte* values) {
    if (!renderer) return nullptr;
    const SLayout layout(*renderer);
    void* block = core::allocProcessBuffer(layout.Block.getSize());
    if (!block) return nullptr;
    HeapPtr material(new (block) CMaterial(layout, renderer, name, state, values));
    // This reference stands for the HeapPtr, so intrusive pointers that come and go do not bring
    // the count to zero. Destruction is left to SHeapDeleter, which ignores the count, so no
    // intrusive pointer may outlive the HeapPtr.
    material->grab();
    return material;
}

void CMaterial::SHeapDeleter::operator()(CMaterial* material) const {
    material->~CMaterial();
    core::releaseProcessBuffer(material);
}

boost::intrusive_ptr<CMaterial> CMaterial::clone(const char* name) const {
    return allocate(m_renderer, name ? name : getName(), m_state, m_values);
}

CMaterial::HeapPtr CMaterial::cloneHeap(const char* name) const {
    return allocateProcessBufferHeap(m_renderer, name ? name : getName(), m_state, m_values);
}

void CMaterial::init(const std::byte* values, bool dropOld) {
    // Given its own block, the material has nothing to copy, and dropping first could release the
    // last reference to something it still uses.
    if (values == m_values) return setDirty();
    // Dropping reads the old values, so it must come before the copy overwrites them.
    if (dropOld) dropParameters();
    std::copy_n(values, m_renderer->getParameterBlockSize(), m_values);
    grabParameters();
}

void CMaterial::reset() {
    m_state = {};
    init(m_renderer->getParameterBlock(), true);
}

bool CMaterial::setTechnique(std::uint8_t technique) {
    if (technique >= m_renderer->getTechniqueCount()) return false;
    m_state.technique = technique;
    return true;
}

void CMaterial::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    out->addString("Name", getName());
    out->addString("Material Renderer", m_renderer->getName());
    out->addString(
        "ZOZI File",
        EffectLibrary ? EffectLibrary->findEffectFile(m_renderer->getDriver(), m_renderer->getName()).c_str() : "");

    std::array<const char*, MaxTechniqueCount + 1> techniqueNames{};
    for (std::uint8_t t = 0; t < m_renderer->getTechniqueCount(); ++t) {
        techniqueNames[t] = m_renderer->getTechnique(t).Name.c_str();
    }
    out->addEnum("BaseTechnique", std::int32_t{m_state.technique}, techniqueNames.data());

    const detail::CAttributeGroup group(*out, "Parameters");
    IMaterialParameters::serializeAttributes(out);
}

void CMaterial::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    // An unknown name gives InvalidTechniqueID, 255, which setTechnique refuses, so the present
    // technique stays.
    setTechnique(m_renderer->getTechniqueID(in->getString("BaseTechnique").c_str()));
    const detail::CAttributeGroup group(*in, "Parameters");
    IMaterialParameters::deserializeAttributes(in);
}

}  // namespace kelvor::video
