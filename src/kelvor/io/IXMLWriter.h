#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <string>
#include <vector>

namespace kelvor::io {

/// Writes XML as UTF-32, indented by depth. Nesting is not checked and line breaks are the caller's.
/// A call whose name or text is null does nothing.
class IXMLWriter : public IReferenceCounted {
public:
    /// The byte-order mark, the declaration and a line break.
    virtual void writeXMLHeader() = 0;

    /// A pair with a null name or value is left out.
    virtual void writeElement(const wchar_t* name, bool empty = false,                          //
                              const wchar_t* name1 = nullptr, const wchar_t* value1 = nullptr,  //
                              const wchar_t* name2 = nullptr, const wchar_t* value2 = nullptr,  //
                              const wchar_t* name3 = nullptr, const wchar_t* value3 = nullptr,  //
                              const wchar_t* name4 = nullptr, const wchar_t* value4 = nullptr,  //
                              const wchar_t* name5 = nullptr, const wchar_t* value5 = nullptr) = 0;
    /// The shorter list decides the number of attributes.
    virtual void writeElement(const wchar_t* name, bool empty, const std::vector<std::wstring>& names,
                              const std::vector<std::wstring>& values) = 0;

    virtual void writeComment(const wchar_t* text) = 0;
    /// Also flushes the file.
    virtual void writeClosingTag(const wchar_t* name) = 0;
    virtual void writeText(const wchar_t* text) = 0;
    virtual void writeLineBreak() = 0;
};

}  // namespace kelvor::io
