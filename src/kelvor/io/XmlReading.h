#pragma once

#include "kelvor/io/IVuvARUReader.h"

#include <cstddef>
#include <cwchar>
#include <string>

// Small helpers for the wide XML files of scenes and GUIs, whose names are plain ASCII.
namespace kelvor::io {

/// Reads past the element the reader stands on, whatever it holds, without recursion.
inline void skipElement(IXMLReader& reader) {
    std::size_t open = 1;
    while (open > 0 && reader.read()) {
        if (reader.getNodeType() == XML_NODE_ELEMENT)
            ++open;
        else if (reader.getNodeType() == XML_NODE_ELEMENT_END)
            --open;
    }
}

inline bool isNamed(const IXMLReader& reader, const wchar_t* name) {
    return std::wcscmp(reader.getNodeName(), name) == 0;
}

/// Each byte as one wide character.
inline std::wstring widen(const char* text) {
    std::wstring wide;
    for (const char* c = text ? text : ""; *c; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return wide;
}

/// Each wide character cut to one byte.
inline std::string narrow(const wchar_t* text) {
    std::string bytes;
    for (const wchar_t* c = text ? text : L""; *c; ++c) bytes += static_cast<char>(*c);
    return bytes;
}

}  // namespace kelvor::io
