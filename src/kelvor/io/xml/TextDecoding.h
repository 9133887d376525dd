#pragma once

#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IVuvARUReader.h"

#include <string>

namespace kelvor::io {

/// Where an XML reader gets its bytes.
class IFileReadCallBack {
public:
    virtual ~IFileReadCallBack() = default;
    virtual int32_t read(void* buffer, int32_t size) = 0;
    virtual int32_t getSize() const = 0;
};

class CVuvARUFileReadCallBack final : public IFileReadCallBack {
public:
    explicit CVuvARUFileReadCallBack(boost::intrusive_ptr<IReadFile> file) : m_file(std::move(file)) {}
    int32_t read(void* buffer, int32_t size) override { return m_file->read(buffer, size); }
    int32_t getSize() const override { return m_file->getSize(); }

private:
    boost::intrusive_ptr<IReadFile> m_file;
};

template <class Char>
struct SDecodedText {
    std::basic_string<Char> text;
    E_TEXT_FORMAT sourceFormat = TEXT_FORMAT_ASCII;
};

/// The source's text up to its first zero, one character for each unit of the encoding that its byte-order mark names.
/// Empty when the source cannot be read completely. For `char` and `wchar_t`.
template <class Char>
SDecodedText<Char> readText(IFileReadCallBack& source);

}  // namespace kelvor::io
