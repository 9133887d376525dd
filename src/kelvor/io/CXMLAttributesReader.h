#pragma once

#include "kelvor/io/IVuvARUReader.h"

#include <string>

namespace kelvor::io {

class IAttributes;

class IAttributesReader : public IReferenceCounted {
public:
    /// Replaces the container's contents.
    virtual bool read(IAttributes* attributes) = 0;
};

/// Reads what `CXMLAttributesWriter` writes. Elements of unknown kinds are skipped.
class CXMLAttributesReader final : public IAttributesReader {
public:
    /// `elementName` is the element that holds the attributes; null means "attributes".
    explicit CXMLAttributesReader(boost::intrusive_ptr<IXMLReader> reader, bool mustStandOnElement = false,
                                  const wchar_t* elementName = nullptr);

    /// Reads up to the end of the element or of the input. False when the reader had to stand on the element and did
    /// not, or when groups are nested absurdly deep.
    bool read(IAttributes* attributes) override;

private:
    boost::intrusive_ptr<IXMLReader> m_reader;
    bool m_mustStandOnElement;
    std::wstring m_elementName;
};

}  // namespace kelvor::io
