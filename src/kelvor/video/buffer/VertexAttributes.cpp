#include "kelvor/video/buffer/VertexAttributes.h"

#include <algorithm>

namespace kelvor::video {
namespace {

using enum E_VERTEX_ATTRIBUTE;

/// A name, and the attribute it stands for; the name followed by a digit below `numbered` counts on from there.
struct SAttributeAlias {
    std::string_view name;
    E_VERTEX_ATTRIBUTE attribute;
    unsigned numbered = 0;
};

constexpr SAttributeAlias Aliases[] = {
    {"vertex", Position},         {"pos", Position},           {"position", Position},       {"vertices", Position},
    {"normal", Normal},           {"normals", Normal},         {"tangent", Tangent0, 4},     {"tangents", Tangent0},
    {"binormal", Binormal0, 4},   {"binormals", Binormal0},    {"diffuse", Color0},          {"color", Color0, 2},
    {"secondarycolor", Color1},   {"alternatecolor", Color1},  {"coord", TexCoord0, 8},      {"texcoord", TexCoord0, 8},
    {"skinweights", SkinWeights}, {"skinweight", SkinWeights}, {"skinindices", SkinIndices}, {"skinindex", SkinIndices},
};

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}  // namespace

E_VERTEX_ATTRIBUTE guessShaderVertexAttribute(std::string_view name) {
    if (const auto dot = name.find('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    if (name.empty()) return Unknown;

    const auto digit = static_cast<unsigned>(name.back() - '0');
    for (const SAttributeAlias& alias : Aliases) {
        if (equalsIgnoringCase(name, alias.name)) return alias.attribute;
        if (digit < alias.numbered && equalsIgnoringCase(name.substr(0, name.size() - 1), alias.name))
            return static_cast<E_VERTEX_ATTRIBUTE>(static_cast<unsigned>(alias.attribute) + digit);
    }
    return Unknown;
}

const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE*) {
    static constexpr const char* names[VertexAttributeCount + 1] = {
        "Position",   "TexCoord0", "TexCoord1", "TexCoord2",  "TexCoord3",   "TexCoord4",   "TexCoord5",  "TexCoord6",
        "TexCoord7",  "TexCoord8", "TexCoord9", "TexCoord10", "TexCoord11",  "TexCoord12",  "TexCoord13", "TexCoord14",
        "TexCoord15", "Normal",    "Color0",    "Color1",     "Tangent0",    "Tangent1",    "Tangent2",   "Tangent3",
        "Binormal0",  "Binormal1", "Binormal2", "Binormal3",  "SkinWeights", "SkinIndices", nullptr};
    return names;
}

const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE_VALUE_TYPE*) {
    static constexpr const char* names[VertexValueTypeCount + 1] = {"Byte", "Unsigned Byte", "Short", "Unsigned Short",
                                                                    "Int",  "Unsigned Int",  "Float", nullptr};
    return names;
}

}  // namespace kelvor::video
