#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvor::video {

/// The engine's own materials. Each is the effect of the same name in the default effects file.
enum class E_MATERIAL_TYPE : std::uint16_t {
    UnlitNonTextured,
    UnlitNonTexturedBlend,
    UnlitNonTexturedBlendMaterialColor,
    UnlitNonTexturedNoDepth,
    UnlitNonTexturedBlendNoDepth,
    Reserved,  ///< Has no effect and is never created.
    UnlitTexturedBlend,
    UnlitTexturedBlendNoDepth,
    UnlitTexturedAdditiveBlendNoDepthNoCulling,
    UnlitTexturedBlendTextureAlphaNoCulling,
    UnlitTexturedBlendTextureAlphaNoCullingNoDepth,
    UnlitTexturedNoDepth,
    UnlitCubeMapNoDepth,
    UnlitTexturedBlendColorFilter,
    UnlitMultiTexturedBlend,
    UnlitTwoTextureLerpNoMatrices,
    ForceCommitTexture
};

inline constexpr std::size_t MaterialTypeCount = 17;
inline constexpr const char* DefaultEffectsFileName = "./DefaultEffects.zozi";

/// Names in code order, ended by a null entry. The argument only selects the overload.
const char* const* getStringsInternal(E_MATERIAL_TYPE*);

}  // namespace kelvor::video
