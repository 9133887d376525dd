// Packs of compressed members, as the game reads its script pack: each member the game may ask for, by its name in
// lower case, with backslashes and in the case given, in packed and in loose-file mode. A member that decodes must
// hold what its header says, followed by the space and the zero that end it. An XML file that the data folder lacks is
// then loaded from the pack, as the game loads one.
#include "DataFolder.h"
#include "DataSeeds.h"
#include "game/data/DataFiles.h"
#include "game/data/DataFormats.h"
#include "game/data/KResource.h"
#include "game/data/XmlLoading.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// The member's own bytes, without the two that end it; a member that is there must end in them.
std::string_view contentsOf(const std::vector<char>& member) {
    if (member.empty()) return {};
    if (member.size() < 2 || member[member.size() - 2] != ' ' || member.back() != '\0') std::abort();
    return {member.data(), member.size() - 2};
}

void readMembers() {
    for (const char* name : FuzzedPackMembers) {
        const std::vector<char> member = KResource::getResource(GameCommon::ScriptPackFile, name);
        // The same name in another case, and with backslashes for slashes, is the same member.
        std::string other = KResource::lowerCase(name);
        std::replace(other.begin(), other.end(), '/', '\\');
        other.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(other.front())));
        const std::vector<char> again = KResource::getResource(GameCommon::ScriptPackFile, other);
        if (contentsOf(again) != contentsOf(member)) std::abort();
        (void)contentsOf(KResource::getODSData(GameCommon::ScriptPackFile, name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeDataFile(GameCommon::ScriptPackFile, data, size);
    GameCommon::setPackedMode(true);
    readMembers();
    TiXmlDocument document;
    (void)GameCommon::LoadFromFile(document, FuzzedPackXml);
    GameCommon::setPackedMode(false);
    readMembers();
    GameCommon::setPackedMode(true);
    return 0;
}
