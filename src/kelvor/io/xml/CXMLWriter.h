/*
 * Turns a sequence of calls into indented wide XML on an IWriteFile. The calls must come in
 * document order, with inner elements closed before outer ones, because the writer tracks only how
 * deep it is and not which names are open.
 */
#pragma once

#include "kelvor/io/IWriteFile.h"
#include "kelvor/io/IXMLWriter.h"

#include <string_view>

namespace kelvor::io {

class CXMLWriter final : public IXMLWriter {
public:
    /// Keeps the file; over a null one nothing is written.
    explicit CXMLWriter(boost::intrusive_ptr<IWriteFile> file) : m_file(std::move(file)) {}

    void writeXMLHeader() override;
    void writeElement(const wchar_t* name, bool empty, const wchar_t* name1, const wchar_t* value1,
                      const wchar_t* name2, const wchar_t* value2, const wchar_t* name3, const wchar_t* value3,
                      const wchar_t* name4, const wchar_t* value4, const wchar_t* name5,
                      const wchar_t* value5) override;
    void writeElement(const wchar_t* name, bool empty, const std::vector<std::wstring>& names,
                      const std::vector<std::wstring>& values) override;
    void writeComment(const wchar_t* text) override;
    // Belongs to each element started with `empty` false and to no other, or the indentation of
    // what follows shifts. Also flushes the file.
    void writeClosingTag(const wchar_t* name) override;
    void writeText(const wchar_t* text) override;
    void writeLineBreak() override;

private:
    void writeStartTag(const wchar_t* name, bool empty, const std::wstring& attributes);
    std::wstring indentation() const;
    void write(std::wstring_view text);

    boost::intrusive_ptr<IWriteFile> m_file;
    // The elements started but not yet closed, which is also the number of tabs before the next
    // start tag.
    int32_t m_depth = 0;
    bool m_textWrittenLast = false;  ///< Keeps the closing tag on the line of its element's text.
};

}  // namespace kelvor::io
