#pragma once

#include "kelvor/io/IAttribute.h"

namespace kelvor::io {

class CStringAttribute : public IAttribute {
public:
    /// An attribute that is not `wide` cuts every character that it is given to 8 bits.
    CStringAttribute(const char* name, bool flag, bool wide = false) : IAttribute(name, flag), m_wide(wide) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_STRING; }
    int32_t getInt() const override;
    float getFloat() const override;
    bool getBool() const override;
    std::wstring getStringW() const override { return m_text; }
    /// Decodes pairs of lower-case hexadecimal digits; any other character, and what the text does not cover, is 0.
    void getBinary(void* out, int32_t size) const override;

    void setInt(int32_t value) override;
    void setFloat(float value) override;
    void setString(const char* text) override;
    void setString(const wchar_t* text) override;
    void setBinary(const void* data, int32_t size) override;

private:
    bool m_wide;
    std::wstring m_text;
};

class CBinaryAttribute final : public CStringAttribute {
public:
    CBinaryAttribute(const char* name, bool flag) : CStringAttribute(name, flag) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_BINARY; }
};

/// A text, and the literals that give it a number. The text need not be one of them.
class CEnumAttribute final : public IAttribute {
public:
    CEnumAttribute(const char* name, bool flag) : IAttribute(name, flag) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_ENUM; }
    /// The first literal that matches, ignoring case, or -1.
    int32_t getInt() const override;
    float getFloat() const override { return static_cast<float>(getInt()); }
    bool getBool() const override { return getInt() != 0; }
    std::wstring getStringW() const override;
    const char* getEnum() const override { return m_value.c_str(); }
    const std::vector<std::string>& getLiterals() const { return m_literals; }

    using IAttribute::setString;
    void setInt(int32_t index) override;
    void setFloat(float index) override;
    void setString(const char* text) override { m_value = text ? text : ""; }
    /// The literals are added to those already held.
    void setEnum(const char* value, EnumLiterals literals) override;

private:
    std::string m_value;
    std::vector<std::string> m_literals;
};

class CStringWArrayAttribute final : public IAttribute {
public:
    CStringWArrayAttribute(const char* name, bool flag) : IAttribute(name, flag) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_STRINGW_ARRAY; }
    std::vector<std::wstring> getArray() const override { return m_texts; }
    void setArray(const std::vector<std::wstring>& texts) override { m_texts = texts; }

private:
    std::vector<std::wstring> m_texts;
};

}  // namespace kelvor::io
