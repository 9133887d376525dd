#pragma once

#include "kelvor/io/IXMLWriter.h"

#include <boost/intrusive_ptr.hpp>
#include <string>

namespace kelvor::io {

class IAttributes;

class IAttributesWriter : public IReferenceCounted {
public:
    /// Writes the container's current group and everything under it.
    virtual bool write(IAttributes* attributes) = 0;
};

/// Writes a container as one element, with a child element for each attribute and for each group.
class CXMLAttributesWriter final : public IAttributesWriter {
public:
    /// A null `elementName` means "attributes".
    explicit CXMLAttributesWriter(boost::intrusive_ptr<IXMLWriter> writer, bool writeHeader = false,
                                  const wchar_t* elementName = nullptr);

    bool write(IAttributes* attributes) override;

private:
    boost::intrusive_ptr<IXMLWriter> m_writer;
    bool m_writeHeader;
    std::wstring m_elementName;
};

}  // namespace kelvor::io
