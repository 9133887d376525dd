#pragma once

#include "kelvor/core/SIDedCollection.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/material/builder/SCreationState.h"
#include "kelvor/video/material/techniquemap/CMaterialTechniqueMaps.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kelvor::collada {
class CColladaFactory;
}

namespace kelvor::io {
class IReadFile;
}

namespace kelvor::video {

class IEffectLibrary;

namespace detail::materialrenderermanager {

struct SProperties {
    boost::intrusive_ptr<CMaterial> DefaultInstance;
};

}  // namespace detail::materialrenderermanager

/// A driver's material renderers, by name and by id, and the only way to build one:
///
///     beginMaterialRenderer
///         beginTechnique, addRenderPass..., endTechnique      for each technique
///         addParameterInternal, bindParameter...              for finished techniques
///     endMaterialRenderer
///
/// Finishing deduces what was left open, binds the uniforms that are still unbound and drops unused parameters.
/// A step that is refused logs why and leaves the construction as it was. For the renderer thread only.
class CMaterialRendererManager {
public:
    using SCreationState = detail::material_renderer_manager::SCreationState;
    using TechniqueID = detail::material_renderer_manager::STemporaryID<SCreationState::STechnique>;
    using ParameterID = detail::material_renderer_manager::STemporaryID<SCreationState::SParameterDef>;
    using RendererCollection = core::detail::SIDedCollection<boost::intrusive_ptr<CMaterialRenderer>, std::uint16_t,
                                                             detail::materialrenderermanager::SProperties>;

    explicit CMaterialRendererManager(IVideoDriver* driver);
    CMaterialRendererManager(const CMaterialRendererManager&) = delete;
    CMaterialRendererManager& operator=(const CMaterialRendererManager&) = delete;
    /// Renderers and materials may outlive the manager; they lose their driver.
    ~CMaterialRendererManager();

    // The registry. Lookups that find nothing give InvalidRendererID or null.

    std::uint16_t getId(const char* name) const { return name ? m_renderers.getId(name) : InvalidRendererID; }
    const boost::intrusive_ptr<CMaterialRenderer>& get(std::uint16_t id) const { return m_renderers.get(id); }
    std::uint16_t size() const { return m_renderers.size(); }
    const RendererCollection& getRenderers() const { return m_renderers; }
    /// A renderer that something else holds, its shared material included, stays.
    bool remove(std::uint16_t id);
    /// Removes all that `remove` would, and says how many.
    std::uint16_t removeAll();

    /// The renderer of a built-in type. The first request builds all of them from the default effects file; when the
    /// file or an effect was missing, the next look waits until an archive or folder is mounted, or a built-in
    /// renderer removed.
    std::uint16_t createMaterialRenderer(E_MATERIAL_TYPE type);
    boost::intrusive_ptr<CMaterial> createMaterialInstance(E_MATERIAL_TYPE type);
    /// The one material of a renderer that all callers share.
    boost::intrusive_ptr<CMaterial> getMaterialInstance(std::uint16_t id, bool reset = false);
    /// Releases the shared material when neither it nor its renderer is used elsewhere.
    void clearUnusedInstance(std::uint16_t id);
    void clearUnusedInstances();
    void removeAllBatchBaker();

    // Construction. Without `exactName` a name that is taken gets letters appended, and a null one is made up.

    /// When an exact name is taken this fails, and `endMaterialRenderer` gives the renderer that has it.
    bool beginMaterialRenderer(const char* name, bool exactName);
    bool beginTechnique(const char* name, bool exactName);
    /// Without a shader the pass is drawn as pink wireframe, and the result is false.
    bool addRenderPass(const boost::intrusive_ptr<IShader>& shader, const detail::renderpass::SRenderState& state);
    bool addRenderPass(std::uint16_t shaderID, const detail::renderpass::SRenderState& state);
    bool addRenderPass(const char* shaderName, const detail::renderpass::SRenderState& state);
    /// `bindAutomatically` feeds each uniform from a parameter of its own name. The first `materialLightCount` lights
    /// then belong to the material and the others are the driver's dynamic lights. No pass, no technique.
    TechniqueID endTechnique(bool bindAutomatically, std::uint16_t materialLightCount = 0);
    std::uint16_t endMaterialRenderer();
    /// Logs `message`, unless it is null, when a renderer is open and no technique is.
    bool isCreatingTechnique(const char* message) const;

    /// Whatever is passed as unknown is deduced. For a name that is taken, `logDuplicates` makes it a failure;
    /// otherwise the result is the existing parameter.
    ParameterID addParameterInternal(const core::SSharedString& name, E_SHADER_PARAMETER_TYPE type,
                                     E_SHADER_PARAMETER_VALUE_TYPE valueType, std::uint32_t arraySize,
                                     bool logDuplicates);
    ParameterID getParameterIDInternal(const core::SSharedString& name) const;
    ParameterID getParameterID(const char* name) const;
    TechniqueID getTechniqueID(const char* name) const;
    /// Null when no renderer is under construction.
    const SShaderParameterDef* getParameterDef(ParameterID id) const;
    const SCreationState::STechnique* getTechnique(TechniqueID id) const;

    /// Feeds a uniform from a parameter. `type` differs from the parameter's own only to pick a field of a light.
    bool bindParameter(ParameterID id, E_SHADER_PARAMETER_TYPE type, TechniqueID technique, std::uint8_t pass,
                       std::uint16_t shaderParameter, E_SHADER_STAGE stage);
    bool bindParameter(ParameterID id, TechniqueID technique, std::uint8_t pass, std::uint16_t shaderParameter,
                       E_SHADER_STAGE stage);
    bool bindGlobalParameter(std::uint16_t globalID, E_SHADER_PARAMETER_TYPE type, TechniqueID technique,
                             std::uint8_t pass, std::uint16_t shaderParameter, E_SHADER_STAGE stage);
    /// A global light supplies the field that the uniform asks for.
    bool bindGlobalParameter(std::uint16_t globalID, TechniqueID technique, std::uint8_t pass,
                             std::uint16_t shaderParameter, E_SHADER_STAGE stage);

    // What is drawn in place of a broken effect.

    boost::intrusive_ptr<IShader> createPinkWireFrameShader();
    bool createPinkWireFrameRenderPass();
    TechniqueID createPinkWireFrameTechnique(const char* name);
    boost::intrusive_ptr<CMaterialRenderer> createPinkWireFrameMaterialRenderer(const char* name);

    // Technique maps. Loading replaces them all and leaves none active; a null factory is the default one.

    bool loadMaterialTechniqueMaps(io::IReadFile* file, collada::CColladaFactory* factory = nullptr);
    bool loadMaterialTechniqueMaps(const char* path, collada::CColladaFactory* factory = nullptr);
    /// NoName when the loaded file declares no such map or group.
    std::int32_t getNameID(const char* name, CMaterialTechniqueMaps::E_MAP_GROUP kind) const {
        return m_techniqueMaps.getNameID(name, kind);
    }
    /// Any id that names no map turns mapping off.
    void setActiveTechniqueMap(std::int32_t mapID) { m_techniqueMaps.setActiveMap(mapID); }

private:
    class CMaterialTechniqueMapLoadState;

    static constexpr const char* PinkParameterName = "invalid pink stuff";
    static constexpr SColor PinkColor{204, 76, 127, 255};

    void createBuiltInRenderers();

    IVideoDriver* m_driver;
    RendererCollection m_renderers;
    std::array<std::uint16_t, MaterialTypeCount> m_builtInIDs;
    /// What the last look for the default effects file saw. Drawing asks for built-in types all the time, so a file
    /// that was missing is looked for again only once something new was mounted or a built-in renderer removed.
    struct SBuiltInAttempt {
        const IEffectLibrary* Library;
        std::uint32_t MountGeneration;
        bool operator==(const SBuiltInAttempt&) const = default;
    };
    std::optional<SBuiltInAttempt> m_builtInAttempt;
    CMaterialTechniqueMaps m_techniqueMaps;
    std::unique_ptr<SCreationState> m_creation;
    /// The renderer whose name made the last `beginMaterialRenderer` fail.
    std::uint16_t m_existingID = InvalidRendererID;
};

}  // namespace kelvor::video
