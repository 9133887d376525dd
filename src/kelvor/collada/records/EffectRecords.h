#pragma once

#include "kelvor/res/Ptr.h"
#include "kelvor/video/material/pass/SRenderState.h"

#include <array>
#include <cstdint>

namespace kelvor::video {
class CMaterialVertexAttributeMap;
class ITexture;
}  // namespace kelvor::video

namespace kelvor::collada {

struct SImage {
    enum class Kind : std::int32_t { TextureFile, AnimatedList };

    res::String id;
    std::uint32_t unused4;
    res::String path;
    Kind kind;
    res::CountedPtr<video::ITexture> texture;
};
static_assert(sizeof(SImage) == 20);

struct SSampler {
    res::RuntimePtr<SImage> image;  ///< Stored as an index; -1 is none.
};

/// What the parameters of effects and of materials have in common.
struct SParam {
    // clang-format off
    enum class E_TYPE : std::uint32_t {
        Int, Int2, Int3, Int4,
        Float, Float2, Float3, Float4,
        Float2x2, Float3x3, Float4x4,
        Sampler2D, Sampler3D, SamplerCube, SamplerRect,  ///< Each element is a res::Ptr<SSampler>.
        Color, Colorf,
        Light, Surface, Url, Technique,                  ///< Each element is a res::String; surfaces are never read.
    };
    // clang-format on
    static constexpr std::uint32_t TypeCount = 21;

    static constexpr bool isSampler(E_TYPE type) { return type >= E_TYPE::Sampler2D && type <= E_TYPE::SamplerRect; }
    static constexpr bool isText(E_TYPE type) { return type >= E_TYPE::Light && type != E_TYPE::Surface; }

    /// Bytes of one element.
    static constexpr std::uint32_t getSize(E_TYPE type) {
        constexpr std::uint8_t sizes[TypeCount] = {4, 8, 12, 16, 4, 8,  12, 16, 16, 36, 64,
                                                   4, 4, 4,  4,  4, 16, 4,  0,  4,  4};
        return sizes[static_cast<std::uint32_t>(type)];
    }
};

/// A parameter of an effect, with its default value.
struct SNewParam {
    res::String name;
    SParam::E_TYPE type;
    std::uint32_t shaderParameterType;  ///< A video::E_SHADER_PARAMETER_TYPE, as the file has it.
    std::uint32_t dimensionCount;
    res::Ptr<std::uint32_t> elementCount;
    res::Ptr<void> value;
};
static_assert(sizeof(SNewParam) == 24);

/// A material's value for a parameter of its effect.
struct SSetParam {
    res::String name;
    std::uint32_t unused4;
    SParam::E_TYPE type;
    std::uint32_t unused12;
    res::Ptr<std::uint32_t> elementCount;
    res::Ptr<void> value;
};
static_assert(sizeof(SSetParam) == 24);

/// Says what feeds a uniform.
struct SBinding {
    static constexpr std::uint8_t GlobalKind = 1;

    res::String symbol;
    std::uint8_t kind;
    std::uint8_t stage;
    std::uint16_t unused6;
    std::uint32_t source;  ///< A name or an index, by the kind.

    bool isGlobal() const { return kind == GlobalKind; }
    res::String getGlobalName() const { return {{source}}; }
    std::uint32_t getParameterIndex() const { return source; }
};
static_assert(sizeof(SBinding) == 12);

struct SRenderStatesProgrammable {
    std::uint32_t unused0;
    res::String vertexShader;
    std::uint32_t unused8;
    res::String vertexDefines;
    res::String fragmentShader;
    std::uint32_t unused20;
    res::String fragmentDefines;
    video::SRenderState renderState;
    std::uint32_t unused104;
};

struct SRenderStatesGLES {
    std::array<std::uint32_t, 35> unused0;
    video::SRenderState renderState;
};

template <class States>
struct SPass {
    States states;
    res::vector<SBinding> bindings;
};
static_assert(sizeof(SPass<SRenderStatesProgrammable>) == 116 && sizeof(SPass<SRenderStatesGLES>) == 224);
static_assert(offsetof(SRenderStatesProgrammable, renderState) == 28);

template <class States>
struct STechnique {
    res::String name;
    res::vector<SPass<States>> passes;
};

/// An effect as one family of drivers draws it.
template <class States>
struct SProfile {
    res::vector<STechnique<States>> techniques;
    res::vector<SNewParam> parameters;
};

struct SEffect {
    res::String id;
    std::uint32_t unused4;
    SProfile<SRenderStatesGLES> fixedFunction;
    std::array<std::uint32_t, 2> unused24;
    SProfile<SRenderStatesProgrammable> programmable;
    std::array<std::uint32_t, 5> unused48;
    res::vector<SNewParam> thirdProfileParameters;  ///< Of this and the next, only the samplers may be read.
    std::array<std::uint32_t, 5> unused76;
    res::vector<SNewParam> fourthProfileParameters;
    std::array<std::uint32_t, 3> unused104;
};
static_assert(sizeof(SEffect) == 116 && offsetof(SEffect, programmable) == 32);
static_assert(offsetof(SEffect, thirdProfileParameters) == 68 && offsetof(SEffect, fourthProfileParameters) == 96);

struct SMaterial {
    res::String id;
    std::uint32_t unused4;
    res::String effectFile;  ///< Null: the effect is in this file.
    res::String effectUrl;
    res::vector<SSetParam> parameters;
    res::RuntimePtr<SEffect> effect;  ///< Stored as an index; -1 leaves it to the file name and the URL.
    std::array<std::uint32_t, 2> unused28;
};
static_assert(sizeof(SMaterial) == 36);

/// Two video::E_VERTEX_ATTRIBUTE codes, in the order that CVertexAttributeMap::set takes.
struct SVertexInput {
    std::uint8_t shaderAttribute;
    std::uint8_t streamAttribute;
};

struct SPassVertexInputs {
    std::uint32_t unused0;
    res::vector<SVertexInput> inputs;
};

struct STechniqueVertexInputs {
    res::String technique;
    res::vector<SPassVertexInputs> passes;
};

/// Binds a material to one buffer of an instance.
struct SInstanceMaterial {
    /// The driver families that have a list of vertex inputs each.
    enum InputList { DesktopInputs, FixedFunctionInputs, ProgrammableInputs, OtherInputs, InputListCount };

    res::String file;  ///< With a file the URL names the material, without one the index does.
    res::String url;
    std::int32_t materialIndex;
    std::array<std::uint32_t, 2> unused12;
    std::array<res::vector<STechniqueVertexInputs>, InputListCount> vertexInputs;
    res::CountedPtr<video::CMaterialVertexAttributeMap> attributeMap;
    res::RuntimePtr<SInstanceMaterial> nextLinked;
};
static_assert(sizeof(SInstanceMaterial) == 60 && offsetof(SInstanceMaterial, attributeMap) == 52);

}  // namespace kelvor::collada
