#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>

namespace kelvor::io {

class IReadFile;

enum E_TEXT_FORMAT : int32_t {
    TEXT_FORMAT_ASCII,  ///< Any 8-bit text.
    TEXT_FORMAT_UTF8,
    TEXT_FORMAT_UTF16_BE,
    TEXT_FORMAT_UTF16_LE,
    TEXT_FORMAT_UTF32_BE,
    TEXT_FORMAT_UTF32_LE,
};

enum E_XML_NODE_TYPE : int32_t {
    XML_NODE_NONE,  ///< Before the first read.
    XML_NODE_ELEMENT,
    XML_NODE_ELEMENT_END,  ///< A closing tag, or the node that follows an empty element.
    XML_NODE_TEXT,
    XML_NODE_COMMENT,  ///< Also "<!DOCTYPE" and the like.
    XML_NODE_CDATA,
    XML_NODE_UNKNOWN,  ///< "<?...>"
};

/// A non-validating XML pull parser over its own copy of a file. Malformed input is no error: the document ends at
/// the first construct that is not closed. Returned texts are valid until the next `read`.
template <class Char, class Base = IReferenceCounted>
class IVuvARUReader : public Base {
public:
    /// Advances to the next node; false at the end.
    virtual bool read() = 0;
    /// Advances to the next element start; false when there is none.
    virtual bool readToNextElement() = 0;
    virtual E_XML_NODE_TYPE getNodeType() const = 0;

    /// Attributes are those of the last element start, until an element ends. A missing one is null, or 0.
    virtual int32_t getAttributeCount() const = 0;
    virtual const Char* getAttributeName(int32_t index) const = 0;
    virtual const Char* getAttributeValue(int32_t index) const = 0;
    virtual const Char* getAttributeValue(const Char* name) const = 0;
    /// The empty text for a missing attribute.
    virtual const Char* getAttributeValueSafe(const Char* name) const = 0;
    /// By name a number is read as `strtod` reads it, by index with `core::fast_atof_move`.
    virtual int32_t getAttributeValueAsInt(const Char* name) const = 0;
    virtual int32_t getAttributeValueAsInt(int32_t index) const = 0;
    virtual float getAttributeValueAsFloat(const Char* name) const = 0;
    virtual float getAttributeValueAsFloat(int32_t index) const = 0;

    /// Both give the element's name, or the content of a text, comment or CDATA node.
    virtual const Char* getNodeName() const = 0;
    virtual const Char* getNodeData() const = 0;
    virtual bool isEmptyElement() const = 0;

    virtual E_TEXT_FORMAT getSourceFormat() const = 0;
    virtual E_TEXT_FORMAT getParserFormat() const = 0;
};

using IXMLReader = IVuvARUReader<wchar_t>;
/// One byte a character: UTF-8 passes through undecoded, and wider sources keep each unit's low byte.
using IXMLReaderUTF8 = IVuvARUReader<char>;

/// Both read the file at once and do not keep it. Null for a null file.
boost::intrusive_ptr<IXMLReader> createIXMLReader(IReadFile* file);
boost::intrusive_ptr<IXMLReaderUTF8> createIXMLReaderUTF8(IReadFile* file);

}  // namespace kelvor::io
