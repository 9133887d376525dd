#pragma once

#include <string_view>

namespace GameCommon {

/// How deep the XML library will nest elements when it parses `text`, found without recursion: the count follows the
/// library's own reading of the text (which markup ends where, in which encoding, where it gives up), so that no
/// declaration, instruction, comment or quoted value can hide elements from it. An element counts from its `<`, as the
/// library enters it there, unless `countEmpty` is false and it closes its own tag with "/>": it then opens no level
/// (the library takes one more step of its stack for it, and no more). The walk stops once the depth passes `limit`,
/// and returns that depth.
///
/// `text` must be followed by at least four zero bytes, as a multibyte character may step that far past its end;
/// `encoding` is the TiXmlEncoding that the parse will be given.
int ParsedElementDepth(std::string_view text, int encoding, int limit, bool countEmpty = false);

}  // namespace GameCommon
