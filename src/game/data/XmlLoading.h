#pragma once

#include <string_view>

class TiXmlDocument;

namespace GameCommon {

/// Loads an XML file from the data folder or, failing that, from the script pack. False when the document then holds
/// an error, which is logged with the file's name in one line. An empty file leaves the document as it was.
bool LoadFromFile(TiXmlDocument& document, const char* path);

/// Replaces the document with the parsed text, whatever its line ends. `encoding` is a TiXmlEncoding. Elements nested
/// more than 256 deep fail the parse, as a phone's stack could not hold it.
bool LoadFromBuffer(TiXmlDocument& document, std::string_view text, int encoding = 0);

}  // namespace GameCommon
