/*
 * Guesses from a uniform's name what the engine should feed it, and which light, texture unit or
 * fog slot it means. The type comes from a table of lower-case names, searched after digits and
 * bracketed indices have been removed from the name. The sub-id comes from those same digits,
 * looked up separately once the type is known. `sortParameters` then works on finished definitions
 * and uses only their types.
 */
#include "kelvor/video/material/parameter/ShaderParameterNames.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace kelvor::video {
namespace {

using enum E_SHADER_PARAMETER_TYPE;

// One type with all the spellings that lead to it.
struct SAliases {
    E_SHADER_PARAMETER_TYPE Type;
    std::string_view Names;  ///< Separated by spaces.
};

// Entries must be in lower case and free of digits and brackets, since the searched name is
// reduced to that form; any other entry could never match. If a name appeared twice, the earlier
// line would win.
constexpr SAliases Aliases[] = {
    {Constant, "constant"},
    {Texture, "texture sampler"},
    {TextureMatrix, "mattexcoord texture_matrix texturematrix"},
    {TextureEnvColor, "textureenvcolor"},
    {AmbientColor, "ambientcolormaterial ambientcolor"},
    {DiffuseColor, "diffusecolormaterial diffusecolor"},
    {SpecularColor, "specularcolormaterial specularcolor"},
    {EmissionColor, "emissioncolormaterial emissioncolor"},
    {Shininess, "shininesscolormaterial shininess specularpower"},
    {AlphaRef, "alpharef alpha_ref"},
    {BoneMatrices, "bone_matrices bonematrices"},
    {BoneTexture, "bone_texture bonetexture"},
    {BoneTextureParams, "bone_texture_params bonetextureparams"},
    {BoneQuaternions, "bone_quat bonequat"},
    {WeightMask, "weightmask weight_mask"},
    {ColorGenConstantColor, "colorgencolor"},
    {LightPosition, "lightpos light.position light_position lightposition"},
    {LightDirection, "lightdir light.direction light_direction lightdirection"},
    {LightAttenuation, "light.attenuation lightattenuation light_attenuation"},
    {LightAmbientColor, "light.ambientcolor light.ambient_color lightambientcolor light_ambient_color"},
    {LightDiffuseColor, "lightcolor light.diffusecolor light.diffuse_color lightdiffusecolor light_diffuse_color"},
    {LightSpecularColor, "light.specularcolor light.specular_color lightspecularcolor light_specular_color"},
    {LightSpotExponent, "light.spotexponent light.spot_exponent lightspotexponent light_spot_exponent"},
    {LightSpotCutoff, "light.spotcutoff light.spot_cutoff lightspotcutoff light_spot_cutoff"},
    {SceneAmbientLight,
     "sceneambientlight scene_ambient_light sceneambient scene_ambient ambientlightmodel ambient_light_model "
     "ambientlight ambient_light"},
    {FogDensity, "fogdensity fog_density fog.density"},
    {FogStartEnd, "fogstartend fog_startend fog_start_end fog.startend fog.start_end"},
    {FogColor, "fogcolor fog_color fog.color"},
    {ClipPlane, "clipplane clip_plane"},
    {TextureBias, "texture_bias sampler_bias"},
    {PointSize, "pointsize"},
    {Model, "matmodel matworld worldmatrix world"},
    {View, "viewmatrix matview view"},
    {Projection, "matprojection projectionmatrix projection"},
    {ModelView, "matmodelview matworldview worldviewmatrix worldview modelviewmatrix modelview"},
    {ModelViewProjection,
     "wvp matwvp matmodelviewprojection matworldviewprojection worldviewprojectionmatrix modelviewprojection "
     "worldviewprojection"},
    {ModelInverse,
     "matworldi matworldinv matmodeli matmodelinv worldi worldinv worldinverse modeli modelinv modelinverse"},
    {ViewInverse, "matviewi matviewinv viewi viewinv viewinverse"},
    {ViewProjectionInverse,
     "matviewprojectioni matviewprojectioninv viewprojectioni viewprojectioninv viewprojectioninverse"},
    {ModelViewInverse,
     "matmodelviewi matmodelviewinv matworldviewi matworldviewinv modelviewi modelviewinv modelviewinverse "
     "worldviewi worldviewinv worldviewinverse"},
    {ModelViewProjectionInverse,
     "matmodelviewprojectioni matmodelviewprojectioninv matworldviewprojectioni matworldviewprojectioninv "
     "modelviewprojectioni modelviewprojectioninv modelviewprojectioninverse worldviewprojectioni "
     "worldviewprojectioninv worldviewprojectioninverse"},
    {ModelInverseTranspose, "matmodelit matworldit worldit modelinversetransposed worldinversetransposed"},
    {ViewInverseTranspose, "matviewit viewit viewinversetransposed"},
    {ViewProjectionInverseTranspose, "matviewprojectionit viewprojectionit viewprojectioninversetransposed"},
    {ModelViewInverseTranspose,
     "matmodelviewit matworldviewit modelviewit modelviewinversetransposed worldviewit "
     "worldviewinversetransposed"},
    {ModelViewProjectionInverseTranspose,
     "matmodelviewprojectionit matworldviewprojectionit modelviewprojectionit "
     "modelviewprojectioninversetransposed worldviewprojectionit worldviewprojectioninversetransposed"},
    {ModelTranspose,
     "matmodelt matmodeltrans matworldt matworldtrans modelt modeltrans modeltransposed worldt worldtrans "
     "worldtransposed"},
    {ViewTranspose, "matviewt matviewtrans viewt viewtrans"},
    {ModelViewTranspose,
     "matmodelviewt matmodelviewtrans matworldviewt matworldviewtrans modelviewt modelviewtrans "
     "modelviewtransposed worldviewt worldviewtrans worldviewtransposed"},
    {ModelViewProjectionTranspose,
     "wvpt matmodelviewprojectiont matmodelviewprojectiontrans matworldviewprojectiont "
     "matworldviewprojectiontrans modelviewprojectiont modelviewprojectiontrans modelviewprojectiontransposed "
     "worldviewprojectiont worldviewprojectiontrans worldviewprojectiontransposed"},
    {ProjectionInverse, "matprojectioni matprojectioninv projectioni projectioninv projectioninverse"},
    {ProjectionTranspose, "matprojectiont matprojectiontrans projectiont projectiontrans projectiontransposed"},
    {ProjectionInverseTranspose, "matprojectionit projectionit projectioninversetransposed"},
    {CameraNearAndFar, "camnearandfar"},
    {EyePosition, "eyepos eye_pos eyeposition eye_position cameraposition camerapos camera_position camera_pos"},
    {Viewport, "viewport"},
    {ViewportDimensions, "viewportdimension viewportsize"},
    {ViewportDimensionsInverse, "viewportdimensioni viewportdimensioninv"},
    {Time, "time systemtime"},
};

constexpr std::string_view Digits = "0123456789";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Changes only A to Z, whatever the locale; all other bytes, such as those of UTF-8 sequences,
// stay as they are.
char toLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCase(const char* text) {
    // A null name is treated as an empty one.
    std::string result = text ? text : "";
    std::transform(result.begin(), result.end(), result.begin(), toLower);
    return result;
}

// The keys are plain strings, not shared ones: this map outlives every device.
std::map<std::string, E_SHADER_PARAMETER_TYPE> buildTypesByName() {
    std::map<std::string, E_SHADER_PARAMETER_TYPE> types;
    for (const auto& [type, names] : Aliases) {
        for (std::size_t begin = 0; begin < names.size();) {
            // For the last name `find` gives npos, which is cut down to the length. With "alpharef
            // alpha_ref" the names are 0 to 8 and 9 to 18; `begin` then becomes 19 and the loop
            // ends.
            const std::size_t end = std::min(names.find(' ', begin), names.size());
            types.emplace(names.substr(begin, end - begin), type);
            // Skips exactly one space. Two in a row would enter an empty name, which a uniform
            // called "42" would then match.
            begin = end + 1;
        }
    }
    // The types' own names come last, and `emplace` keeps what is there, so an alias takes
    // precedence over a type name with the same spelling.
    for (std::size_t code = 0; code < ShaderParameterTypeCount; ++code) {
        const auto type = static_cast<E_SHADER_PARAMETER_TYPE>(code);
        types.emplace(lowerCase(getName(type)), type);
    }
    return types;
}

/// The first run of digits from `from` on; empty when there is none.
std::string_view findNumber(std::string_view text, std::size_t from) {
    const std::size_t begin = text.find_first_of(Digits, from);
    if (begin == std::string_view::npos) return {};
    // When the digits reach the end of the text, the count is far too large and substr cuts it to
    // the rest. The view points into `text`, which must outlive it.
    return text.substr(begin, text.find_first_not_of(Digits, begin) - begin);
}

// Tries the keys in order and takes the first that is followed by a number. For
// "texture3_sampler", "sampler" has no number after it, so "texture" supplies 3.
std::uint8_t guessSubId(const char* name, std::initializer_list<const char*> keys, std::uint8_t fallback) {
    for (const char* key : keys) {
        const std::uint8_t subID = guessSubIdFromName(name, key);
        if (subID != NoSubID) return subID;
    }
    return fallback;
}

}  // namespace

E_SHADER_PARAMETER_TYPE guessShaderParameterType(const char* name) {
    // Built on the first call and kept for all later ones.
    static const auto typesByName = buildTypesByName();

    std::string key;
    int bracketDepth = 0;
    // Brackets vanish with their contents, and digits vanish everywhere: "light[2].position" and
    // "Light2.Position" both become "light.position" and give LightPosition.
    for (const char c : lowerCase(name)) {
        if (c == '[') {
            ++bracketDepth;
        } else if (c == ']') {
            --bracketDepth;
        } else if (bracketDepth == 0 && !isDigit(c)) {
            key += c;
        }
    }
    const auto found = typesByName.find(key);
    return found != typesByName.end() ? found->second : Unknown;
}

// Gives the name of the light that a uniform belongs to, without the field: "Light12.position"
// gives "light12", and "light.position" gives "light". A name without "light" gives an empty
// string.
core::SSharedString getLightParameterName(const char* name) {
    const std::string text = lowerCase(name);
    std::string light = "light";
    const std::size_t position = text.find(light);
    if (position == std::string::npos) return {};
    // The number need not follow directly: "lightColor2" gives "light2". Digits in front of
    // "light" are ignored.
    light += findNumber(text, position);
    return core::SSharedString(light.c_str());
}

std::uint8_t guessSubIdFromName(const char* name, const char* key) {
    const std::string text = lowerCase(name);
    // Only the name is put in lower case, so `key` must already be.
    const std::size_t position = text.find(key);
    if (position == std::string::npos) return NoSubID;
    // Takes the first number anywhere after the key, so "lightDir3" with the key "light" gives 3.
    const std::string_view number = findNumber(text, position + std::string_view(key).size());
    if (number.empty()) return NoSubID;

    std::uint8_t subID = 0;
    // Wraps at 256: "texture300" gives 300 - 256 = 44.
    for (const char digit : number) subID = static_cast<std::uint8_t>(subID * 10 + (digit - '0'));
    return subID;
}

// Most indexed types fall back to 0, so that a plain "lightPosition" means the first light. Bone
// quaternions without a number keep NoSubID, as do types that have no index.
std::uint8_t guessSubIdFromName(const char* name, E_SHADER_PARAMETER_TYPE type) {
    if (type == Texture || type == TextureBias) return guessSubId(name, {"sampler", "texture"}, 0);
    if (type == BoneQuaternions) return guessSubId(name, {"bonequat", "bone_quat"}, NoSubID);
    if (isLightField(type)) return guessSubId(name, {"light"}, 0);
    if (isFog(type)) return guessSubId(name, {"fog"}, 0);
    if (type == ClipPlane) return guessSubId(name, {"clipplane", "clip_plane"}, 0);
    return NoSubID;
}

// Moves the automatic parameters to the front and returns how many there are; both groups keep
// their inner order. With automatic, other, automatic the result is 2, and the last one moves to
// position 1. Positions serve as parameter ids in `findParameter`, so ids obtained earlier no
// longer fit afterwards.
std::uint16_t sortParameters(SShaderParameterDef* defs, std::uint16_t count) {
    const auto automatic = [](const SShaderParameterDef& def) { return isAutomatic(def.Type); };
    return static_cast<std::uint16_t>(std::stable_partition(defs, defs + count, automatic) - defs);
}

}  // namespace kelvor::video
