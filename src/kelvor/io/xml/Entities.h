#pragma once

#include <string_view>

namespace kelvor::io {

struct SXMLEntity {
    char character;
    std::string_view text;
};

/// What the writer escapes.
inline constexpr SXMLEntity XMLWSChar[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
/// The reader knows one more.
inline constexpr SXMLEntity XMLReadEntities[] = {
    XMLWSChar[0], XMLWSChar[1], XMLWSChar[2], XMLWSChar[3], {'\'', "&apos;"}};

}  // namespace kelvor::io
