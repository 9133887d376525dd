#pragma once

#include "kelvor/video/material/CMaterialRenderer.h"

#include <memory>

namespace kelvor::video {

/// One use of a material renderer: a choice of technique and a value for each parameter, in one allocation.
/// Render states belong to the renderer. Materials are ordered so that sorting draws by them saves state changes.
class CMaterial final : public detail::IMaterialParameters<CMaterial, ISharedMemoryBlockHeader<CMaterial>> {
public:
    static constexpr std::uint8_t AllTechniques = 0xFF;

    struct SStateWithoutRenderState {
        std::uint8_t technique = 0;
        /// Bit t: values changed since the driver last committed technique t.
        std::uint8_t parametersDirty = AllTechniques;
        /// Bit t: the hash code of technique t is stale.
        std::uint8_t hashDirty = AllTechniques;
        /// The group of the active technique map that applies.
        std::uint8_t techniqueMapSlot = 0;
    };

    /// A material in the scratch heap belongs to its HeapPtr, whatever intrusive pointers come and go meanwhile.
    struct SHeapDeleter {
        void operator()(CMaterial* material) const;
    };
    using HeapPtr = std::unique_ptr<CMaterial, SHeapDeleter>;

    /// At technique 0, with the renderer's default values. Null for a null renderer.
    static boost::intrusive_ptr<CMaterial> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name = nullptr, std::uint8_t unused = 0);
    /// `values` is a value block of this renderer, or null for its defaults. A new material is always dirty.
    static boost::intrusive_ptr<CMaterial> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
                                                    const char* name, SStateWithoutRenderState state,
                                                    const std::byte* values);
    /// Null when the scratch heap has no room.
    static HeapPtr allocateProcessBufferHeap(const boost::intrusive_ptr<CMaterialRenderer>& renderer, const char* name,
                                             SStateWithoutRenderState state, const std::byte* values);

    /// A null name keeps this material's.
    boost::intrusive_ptr<CMaterial> clone(const char* name = nullptr) const;
    HeapPtr cloneHeap(const char* name = nullptr) const;

    /// Copies a value block of this renderer. Without `dropOld` the present values are taken to hold no references.
    void init(const std::byte* values, bool dropOld);
    /// Back to technique 0 and the renderer's defaults.
    void reset();

    const boost::intrusive_ptr<CMaterialRenderer>& getMaterialRenderer() const { return m_renderer; }
    const char* getName() const { return m_name.c_str(); }

    /// The technique that is drawn: the base technique, unless a technique map replaces it.
    std::uint8_t getTechnique() const { return m_renderer->mapTechnique(m_state.technique, m_state.techniqueMapSlot); }
    std::uint8_t getBaseTechnique() const { return m_state.technique; }
    /// False, with nothing changed, when the renderer has no such technique.
    bool setTechnique(std::uint8_t technique);
    std::uint8_t getTechniqueMapSlot() const { return m_state.techniqueMapSlot; }
    void setTechniqueMapSlot(std::uint8_t slot) { m_state.techniqueMapSlot = slot; }

    /// The first pass of the technique that is drawn.
    const SRenderPass& getFirstPass() const { return m_renderer->getPass(getTechnique(), 0); }
    bool isTransparent() const { return getFirstPass().RenderState.BlendEnable; }

    /// A material keeps no render states of its own, every pass uses its renderer's: the block of them is empty, and
    /// writing one changes nothing.
    static constexpr std::uint32_t getRenderStateBlockSize() { return 0; }
    void setRenderStateInternal(std::uint8_t /*technique*/, std::uint8_t /*pass*/,
                                const detail::renderpass::SRenderState& /*state*/) {}

    const SShaderParameterDef* getParameterDef(std::uint16_t id) const { return m_renderer->getParameterDef(id); }
    const std::byte* getParameterBlock() const { return m_values; }
    std::byte* getParameterBlock() { return m_values; }

    void setDirty() { m_state.parametersDirty = m_state.hashDirty = AllTechniques; }
    bool areParametersDirty(std::uint8_t technique) const { return hasBit(m_state.parametersDirty, technique); }
    /// For the driver, once it has committed the technique's values.
    void unsetParametersDirty(std::uint8_t technique) {
        if (areParametersDirty(technique)) m_state.parametersDirty ^= static_cast<std::uint8_t>(1u << technique);
    }

    /// From the top: 8 bits of the shader, 12 of the textures, the source blend factor and 8 bits of the other values.
    /// All ones for a technique of several passes. Brought up to date on demand.
    std::uint32_t getHashCode() const { return getHashCode(getTechnique()); }
    std::uint32_t getHashCode(std::uint8_t technique) const;
    void updateHashCode(std::uint8_t technique) const;
    void updateParametersHashCode(std::uint8_t technique) const;
    void updateRenderStateHashCode(std::uint8_t technique) const;

    /// Whether this material comes before `other`, judged by the first `passCount` passes of the two techniques.
    bool compare(std::uint8_t technique, std::uint8_t passCount, const CMaterial& other,
                 std::uint8_t otherTechnique) const;
    /// Whether the uniforms that both materials feed themselves get equal values.
    bool areParametersEqual(std::uint8_t technique, std::uint8_t passCount, const CMaterial& other,
                            std::uint8_t otherTechnique) const;
    /// The same shaders, render states, bindings and values: exactly when neither comes before the other.
    bool equals(std::uint8_t technique, const CMaterial& other, std::uint8_t otherTechnique) const;
    bool operator==(const CMaterial& other) const { return equals(getTechnique(), other, other.getTechnique()); }
    bool operator<(const CMaterial& other) const;

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
    /// Reads the technique and the values. Choosing the renderer is up to the caller.
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

private:
    friend IMaterialParameters;
    friend class ISharedMemoryBlockHeader<CMaterial>;
    struct SLayout;

    CMaterial(const SLayout& layout, boost::intrusive_ptr<CMaterialRenderer> renderer, const char* name,
              SStateWithoutRenderState state, const std::byte* values);
    ~CMaterial();

    static bool hasBit(std::uint8_t mask, std::uint8_t technique) {
        return technique < MaxTechniqueCount && (mask >> technique & 1) != 0;
    }

    template <class Visitor>
    void forEachParameterDef(Visitor visit) const {
        for (const SShaderParameterDef& def : m_renderer->getParameterDefs()) visit(def);
    }

    mutable SStateWithoutRenderState m_state;
    boost::intrusive_ptr<CMaterialRenderer> m_renderer;
    core::SSharedString m_name;
    std::byte* m_values;
    std::uint32_t* m_hashCodes;  ///< One for each technique.
    /// The renderer's render-state version that the hash codes reflect.
    mutable std::uint32_t m_renderStateVersion;
};

}  // namespace kelvor::video
