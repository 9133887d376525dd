/*
 * Maps shader input names to vertex attributes and supplies the printable names of both vertex
 * enumerations. A lookup cuts the name at its first dot, then walks the alias table in order and
 * returns the first entry that matches without regard to case. The two string tables are indexed
 * by enumerator value and end in a null pointer, so they have to stay in step with the
 * enumerations in the header.
 */
#include "kelvor/video/buffer/VertexAttributes.h"

#include <algorithm>

namespace kelvor::video {
namespace {

using enum E_VERTEX_ATTRIBUTE;

/// A lower-case name, and the attribute it stands for.
struct SAttributeAlias {
    // Has to be lower case, because the comparison folds only the text it is matched against.
    std::string_view name;
    E_VERTEX_ATTRIBUTE attribute;
};

// clang-format off
constexpr SAttributeAlias Aliases[] = {
    {"vertex", Position}, {"pos", Position}, {"position", Position}, {"vertices", Position},
    {"normal", Normal}, {"normals", Normal},
    {"tangent", Tangent0}, {"tangents", Tangent0},
    {"tangent0", Tangent0}, {"tangent1", Tangent1}, {"tangent2", Tangent2}, {"tangent3", Tangent3},
    {"binormal", Binormal0}, {"binormals", Binormal0},
    {"binormal0", Binormal0}, {"binormal1", Binormal1}, {"binormal2", Binormal2}, {"binormal3", Binormal3},
    {"diffuse", Color0}, {"color", Color0}, {"color0", Color0},
    {"color1", Color1}, {"secondarycolor", Color1}, {"alternatecolor", Color1},
    {"coord", TexCoord0}, {"coord0", TexCoord0}, {"coord1", TexCoord1}, {"coord2", TexCoord2},
    {"coord3", TexCoord3}, {"coord4", TexCoord4}, {"coord5", TexCoord5}, {"coord6", TexCoord6},
    {"coord7", TexCoord7},
    {"texcoord", TexCoord0}, {"texcoord0", TexCoord0}, {"texcoord1", TexCoord1}, {"texcoord2", TexCoord2},
    {"texcoord3", TexCoord3}, {"texcoord4", TexCoord4}, {"texcoord5", TexCoord5}, {"texcoord6", TexCoord6},
    {"texcoord7", TexCoord7},
    {"skinweights", SkinWeights}, {"skinweight", SkinWeights},
    {"skinindices", SkinIndices}, {"skinindex", SkinIndices},
};
// clang-format on

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    // Passing both end iterators makes a difference in length a mismatch, so "pos" does not match
    // "position". Only A to Z are folded, whatever the locale.
    return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}  // namespace

E_VERTEX_ATTRIBUTE guessShaderVertexAttribute(std::string_view name) {
    // "input.Normal" becomes "Normal". Only the first dot counts: "a.b.pos" becomes "b.pos", which
    // matches no alias.
    if (const auto dot = name.find('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
    for (const SAttributeAlias& alias : Aliases) {
        if (equalsIgnoringCase(name, alias.name)) return alias.attribute;
    }
    // Also the result for "texcoord8" and above: those attributes exist but have no alias.
    return Unknown;
}

const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE*) {
    // Indexed by enumerator: TexCoord0 is 1 and Normal is 17. Static storage keeps the returned
    // pointer valid after the call.
    static constexpr const char* names[VertexAttributeCount + 1] = {
        "Position",   "TexCoord0", "TexCoord1", "TexCoord2",  "TexCoord3",   "TexCoord4",   "TexCoord5",  "TexCoord6",
        "TexCoord7",  "TexCoord8", "TexCoord9", "TexCoord10", "TexCoord11",  "TexCoord12",  "TexCoord13", "TexCoord14",
        "TexCoord15", "Normal",    "Color0",    "Color1",     "Tangent0",    "Tangent1",    "Tangent2",   "Tangent3",
        "Binormal0",  "Binormal1", "Binormal2", "Binormal3",  "SkinWeights", "SkinIndices", nullptr};
    return names;
}

const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE_VALUE_TYPE*) {
    // None is 255 and has no entry, so it must not be used as an index here.
    static constexpr const char* names[VertexValueTypeCount + 1] = {"Byte", "Unsigned Byte", "Short", "Unsigned Short",
                                                                    "Int",  "Unsigned Int",  "Float", nullptr};
    return names;
}

}  // namespace kelvor::video
