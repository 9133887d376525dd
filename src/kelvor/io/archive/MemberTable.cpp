#include "kelvor/io/archive/MemberTable.h"

#include "kelvor/io/file/Names.h"

namespace kelvor::io {
namespace {

/// Where the file name starts. A separator that leads the name belongs to it.
size_t fileNameStart(std::string_view name, std::string_view separators) {
    const size_t last = name.find_last_of(separators);
    return last == std::string_view::npos || last == 0 ? 0 : last + 1;
}

}  // namespace

SMemberName SNameRules::split(std::string_view storedName) const {
    storedName = storedName.substr(0, storedName.find('\0'));
    SMemberName name;
    name.fullName = ignoreCase ? toLowerAscii(storedName) : std::string(storedName);
    const size_t start = fileNameStart(name.fullName, "/");
    name.path = name.fullName.substr(0, start);
    name.simpleName = name.fullName.substr(ignorePaths ? start : 0);
    return name;
}

std::string SNameRules::makeKey(std::string_view requestedName) const {
    if (ignorePaths) requestedName.remove_prefix(fileNameStart(requestedName, PathSeparators));
    return ignoreCase ? toLowerAscii(requestedName) : std::string(requestedName);
}

}  // namespace kelvor::io
