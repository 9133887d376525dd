#pragma once

#include "kelvor/video/material/ISharedMemoryBlockHeader.h"
#include "kelvor/video/material/parameter/IMaterialParameters.h"
#include "kelvor/video/material/pass/SRenderPass.h"

#include <span>
#include <vector>

namespace kelvor::video {

class CGlobalMaterialParameterManager;
class CMaterialRendererManager;
class CMaterialTechniqueMaps;
class IVideoDriver;

inline constexpr std::uint16_t InvalidRendererID = 0xFFFF;
inline constexpr std::uint8_t InvalidTechniqueID = 0xFF;
/// A material keeps one bit for each technique in a byte.
inline constexpr std::uint8_t MaxTechniqueCount = 8;

/// One way to draw an effect. It has at least one pass.
struct STechnique {
    core::SSharedString Name;
    std::span<SRenderPass> Passes;
};

namespace detail::material_renderer_manager {

struct SPassDef {
    renderpass::SRenderState RenderState;
    boost::intrusive_ptr<IShader> Shader;
    std::vector<std::uint16_t> Bindings;  ///< The flat list.
};

struct STechniqueDef {
    core::SSharedString Name;
    std::vector<SPassDef> Passes;
};

using STechniqueList = std::vector<STechniqueDef>;

}  // namespace detail::material_renderer_manager

/// An effect: techniques of render passes, the parameters that their shaders read, and the parameters' default
/// values. Only those values and the render states can change. Built by CMaterialRendererManager, in one allocation.
///
/// Technique and pass indices are not checked.
class CMaterialRenderer final
    : public detail::IMaterialParameters<CMaterialRenderer, ISharedMemoryBlockHeader<CMaterialRenderer>> {
public:
    /// The parameters carry their offsets in the value block, which starts zeroed.
    static boost::intrusive_ptr<CMaterialRenderer> allocate(
        IVideoDriver* driver, std::uint16_t id, const char* name,
        const detail::material_renderer_manager::STechniqueList& techniques,
        std::span<const SShaderParameterDef> parameters, std::uint32_t valueBlockSize);

    /// Null once the driver has gone.
    IVideoDriver* getDriver() const { return m_driver; }
    const char* getName() const { return m_name; }
    std::uint16_t getID() const { return m_id; }

    std::uint8_t getTechniqueCount() const { return static_cast<std::uint8_t>(m_techniques.size()); }
    std::span<const STechnique> getTechniques() const { return m_techniques; }
    const STechnique& getTechnique(std::uint8_t technique) const { return m_techniques[technique]; }
    /// InvalidTechniqueID when there is none of that name.
    std::uint8_t getTechniqueID(const char* name) const;
    /// The technique that the active technique map draws in place of `technique`.
    std::uint8_t mapTechnique(std::uint8_t technique, std::uint8_t group) const {
        return m_techniqueMaps ? lookUpTechnique(technique, group) : technique;
    }

    /// The passes of all techniques, in technique order.
    std::span<const SRenderPass> getPasses() const { return m_passes; }
    const SRenderPass& getPass(std::uint8_t technique, std::uint8_t pass) const {
        return m_techniques[technique].Passes[pass];
    }
    /// Affects every material of this renderer. The pass is marked as changed only when the state differs.
    void setRenderState(std::uint8_t technique, std::uint8_t pass, const detail::renderpass::SRenderState& state);
    /// Counts the writes of the passes' render states, so that materials know when their hash codes are stale.
    std::uint32_t getRenderStateVersion() const { return m_renderStateVersion; }
    /// How many of the material's own lights the pass reads.
    std::uint16_t getBindedLightCount(std::uint8_t technique, std::uint8_t pass) const;

    std::uint16_t getParameterCount() const { return static_cast<std::uint16_t>(m_parameters.size()); }
    std::span<const SShaderParameterDef> getParameterDefs() const { return m_parameters; }
    /// Null when there is no such parameter.
    const SShaderParameterDef* getParameterDef(std::uint16_t id) const {
        return id < m_parameters.size() ? &m_parameters[id] : nullptr;
    }
    /// The first match at or after `start`, or InvalidParameterID.
    std::uint16_t getParameterID(const char* name, std::uint16_t start = 0) const;
    std::uint16_t getParameterID(E_SHADER_PARAMETER_TYPE type, std::uint16_t start = 0) const;

    /// The default values.
    const std::byte* getParameterBlock() const { return m_values.data(); }
    std::byte* getParameterBlock() { return m_values.data(); }
    std::uint32_t getParameterBlockSize() const { return static_cast<std::uint32_t>(m_values.size()); }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
    /// Reads default values and render states into the parameters and passes that exist.
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

private:
    friend IMaterialParameters;
    friend class ISharedMemoryBlockHeader<CMaterialRenderer>;
    friend class CMaterialRendererManager;
    friend class CMaterialTechniqueMaps;

    CMaterialRenderer(IVideoDriver* driver, std::uint16_t id) : m_driver(driver), m_id(id) {}
    ~CMaterialRenderer();

    void buildTechniques(const detail::material_renderer_manager::STechniqueList& techniques,
                         std::span<std::uint16_t> bindings, std::span<SShaderParameterBinding> pairs);
    void buildPairs(SRenderPass& pass, std::span<SShaderParameterBinding> pairs) const;
    void forEachGlobal(void (CGlobalMaterialParameterManager::*operation)(std::uint16_t)) const;
    std::uint8_t lookUpTechnique(std::uint8_t technique, std::uint8_t group) const;

    void setDirty() {}
    template <class Visitor>
    void forEachParameterDef(Visitor visit) const {
        for (const SShaderParameterDef& def : m_parameters) visit(def);
    }

    IVideoDriver* m_driver;
    std::uint16_t m_id;
    const char* m_name = nullptr;
    std::span<STechnique> m_techniques;
    std::span<SShaderParameterDef> m_parameters;
    std::span<std::byte> m_values;
    std::span<SRenderPass> m_passes;
    std::uint32_t m_renderStateVersion = 0;

    /// Null unless the loaded technique maps know this renderer; then the base is its place in their records.
    const CMaterialTechniqueMaps* m_techniqueMaps = nullptr;
    std::uint32_t m_techniqueMapBase = 0;
};

}  // namespace kelvor::video
