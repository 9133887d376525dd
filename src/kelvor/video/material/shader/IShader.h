#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/video/buffer/VertexAttributes.h"
#include "kelvor/video/material/parameter/SShaderParameterDef.h"

#include <array>
#include <boost/intrusive_ptr.hpp>
#include <span>
#include <string>
#include <vector>

namespace kelvor::video {

class IBatchBaker;
class IVideoDriver;

enum class E_SHADER_STAGE : std::uint8_t { Vertex, Fragment };

inline constexpr std::array<E_SHADER_STAGE, 2> ShaderStages = {E_SHADER_STAGE::Vertex, E_SHADER_STAGE::Fragment};
inline constexpr std::uint16_t InvalidShaderID = 0xFFFF;

/// A vertex attribute that a shader reads, and the input slot at which it does.
struct SShaderVertexAttributeDef {
    core::SSharedString Name{};
    E_VERTEX_ATTRIBUTE Type{};
    std::uint8_t Index = 0;

    void serializeAttributes(io::IAttributes* out) const;
    void deserializeAttributes(io::IAttributes* in);
};

/// A linked program, described by the uniforms of its two stages and the vertex attributes that it reads.
/// The count starts at 0.
class IShader : public IReferenceCounted {
public:
    static constexpr std::uint8_t NoVertexAttribute = 0xFF;

    ~IShader() override;

    std::uint16_t getID() const { return m_id; }
    const char* getName() const { return m_name.c_str(); }
    /// Null once the driver has gone.
    IVideoDriver* getDriver() const { return m_driver; }
    /// False when the program failed to link.
    bool isValid() const { return m_valid; }

    /// The automatic parameters come first, the bindable ones after them.
    std::span<const SShaderParameterDef> getParameterDefs(E_SHADER_STAGE stage) const { return getStage(stage).Defs; }
    std::uint16_t getFirstBindableIndex(E_SHADER_STAGE stage) const { return getStage(stage).FirstBindable; }
    std::span<const SShaderParameterDef> getAutomaticParameterDefs(E_SHADER_STAGE stage) const {
        return getParameterDefs(stage).first(getFirstBindableIndex(stage));
    }
    std::span<const SShaderParameterDef> getBindableParameterDefs(E_SHADER_STAGE stage) const {
        return getParameterDefs(stage).subspan(getFirstBindableIndex(stage));
    }
    /// Over both stages: the length of a pass's flat binding list.
    std::size_t getBindableParameterCount() const;
    /// The first match at or after `start`, or InvalidParameterID.
    std::uint16_t getParameterID(E_SHADER_PARAMETER_TYPE type, E_SHADER_STAGE stage, std::uint16_t start = 0) const;
    std::uint16_t getParameterID(const char* name, E_SHADER_STAGE stage, std::uint16_t start = 0) const;
    /// Overrides the meaning that was guessed from a bindable uniform's name.
    void setParameterType(E_SHADER_STAGE stage, std::uint16_t id, E_SHADER_PARAMETER_TYPE type);
    /// NoSubID when the shader reads no light.
    std::uint8_t getLowestLightSubID() const { return m_lowestLightSubID; }

    std::span<const SShaderVertexAttributeDef> getVertexAttributeDefs() const { return m_vertexAttributes; }
    /// NoVertexAttribute when the shader does not read it.
    std::uint8_t getVertexAttributeDefIndex(E_VERTEX_ATTRIBUTE attribute) const;
    /// Bit n is set when attribute n is read.
    std::uint32_t getVertexAttributeMask() const { return m_vertexAttributeMask; }

    /// Made on first use. Shaders with equal hash values share one baker.
    IBatchBaker* getBatchBaker() const;
    void removeBatchBaker() const;
    /// Stops sharing the bakers made so far; shaders keep the ones they have.
    static void clearBakerMap();

    virtual void serializeAttributes(io::IAttributes* out) const;
    /// Reads into the definitions that exist; it adds none.
    virtual void deserializeAttributes(io::IAttributes* in);
    virtual void releaseDriverSpecificResources() = 0;
    virtual std::uint32_t getHashValue() const = 0;
    virtual std::uint32_t getShaderSize() const = 0;
    virtual void initBatchBaker(std::uint32_t key) const;

protected:
    IShader(std::uint16_t id, const char* name, IVideoDriver* driver);

    /// Puts the automatic parameters first and notes the lowest light sub-id.
    void setParameterDefs(E_SHADER_STAGE stage, std::vector<SShaderParameterDef> defs);
    /// Also derives the attribute mask.
    void setVertexAttributeDefs(std::vector<SShaderVertexAttributeDef> defs);
    void setVertexAttributeMask(std::uint32_t mask) { m_vertexAttributeMask = mask; }
    void setValid(bool valid) { m_valid = valid; }

private:
    friend class IShaderManager;

    struct SStage {
        std::vector<SShaderParameterDef> Defs;
        std::uint16_t FirstBindable = 0;
    };

    const SStage& getStage(E_SHADER_STAGE stage) const { return m_stages[static_cast<std::size_t>(stage)]; }
    SStage& getStage(E_SHADER_STAGE stage) { return m_stages[static_cast<std::size_t>(stage)]; }

    IVideoDriver* m_driver;
    mutable boost::intrusive_ptr<IBatchBaker> m_batchBaker;
    std::string m_name;
    std::vector<SShaderVertexAttributeDef> m_vertexAttributes;
    std::array<SStage, ShaderStages.size()> m_stages;
    std::uint32_t m_vertexAttributeMask = 0;
    std::uint8_t m_lowestLightSubID = NoSubID;
    bool m_valid = true;
    std::uint16_t m_id;
};

}  // namespace kelvor::video
