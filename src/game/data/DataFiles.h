#pragma once

#include "game/data/DataFormats.h"
#include "kelvor/io/CFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// How the game's own readers reach the data folder. They never look into the engine's zip archives.
namespace GameCommon {

/// The application's data mode. Packed, the default: files go through the engine's name map by their whole path.
/// Otherwise they are plain files, most of them found by their base name.
bool isPackedMode();
void setPackedMode(bool packed);

/// The name under which a data file is opened, pointing into `path`; null for a null or empty one.
const char* getFileName(const char* path);

/// Opens a file under the data folder as the data mode has it. Null, with nothing logged, when that fails.
boost::intrusive_ptr<kelvor::io::CFile> openDataFile(const char* path);

/// The whole of such a file, descrambled in packed mode; nothing when it does not open.
std::optional<std::string> readDataFile(const char* path);

/// What is left of an open file, as far as it reads.
std::vector<std::byte> readRemaining(kelvor::io::CFile& file);

/// "data/odsbinary/<table><language suffix>.she". An unknown language has no suffix.
std::string getTablePath(std::string_view table, int language = 0);

/// Whether `name`, from a script or a file, names a file inside the folder that the game puts before it: not empty,
/// with no folder of its own (no separator) and not a step out ("." or ".."). A path built from any other name could
/// reach outside its folder.
bool isPlainFileName(std::string_view name);

}  // namespace GameCommon
