/*
 * Holds one integer, float or boolean per attribute and converts it whenever another type is read
 * or written. Each class keeps only its native value, so whatever a setter's conversion loses
 * cannot be read back later. Text goes out through `getStringW` and comes in through `setString`.
 */
#pragma once

#include "kelvor/core/strings/Strings.h"
#include "kelvor/io/IAttribute.h"
#include "kelvor/io/attribute/AttributeText.h"
#include "platform/Numbers.h"

#include <string_view>

namespace kelvor::io {

// A fraction given to `setFloat` is lost on storing, since only the integer is kept.
class CIntAttribute final : public IAttribute {
public:
    CIntAttribute(const char* name, bool flag) : IAttribute(name, flag) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_INT; }
    int32_t getInt() const override { return m_value; }
    float getFloat() const override { return static_cast<float>(m_value); }
    bool getBool() const override { return m_value != 0; }
    std::wstring getStringW() const override { return core::int2stringw(m_value); }

    using IAttribute::setString;
    void setInt(int32_t value) override { m_value = value; }
    void setFloat(float value) override { m_value = platform::toInt(value); }
    // Null is caught here and counts as 0, so the parser is given real text only.
    void setString(const char* text) override { m_value = text ? platform::parseInt(text) : 0; }

private:
    int32_t m_value = 0;
};

class CFloatAttribute final : public IAttribute {
public:
    CFloatAttribute(const char* name, bool flag) : IAttribute(name, flag) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_FLOAT; }
    int32_t getInt() const override { return platform::toInt(m_value); }
    float getFloat() const override { return m_value; }
    bool getBool() const override { return m_value != 0; }
    // Text carries fewer digits than the value: 0.1234567 is written as "0.123457", and reading
    // that gives a slightly different float.
    std::wstring getStringW() const override { return core::stringc2stringw(formatFloat(m_value)); }

    using IAttribute::setString;
    void setInt(int32_t value) override { m_value = static_cast<float>(value); }
    void setFloat(float value) override { m_value = value; }
    // Needs no check for null, because `readFloat` returns 0 for it.
    void setString(const char* text) override { m_value = readFloat(text); }

private:
    float m_value = 0;
};

// As a number, true is 1 and false is 0.
class CBoolAttribute final : public IAttribute {
public:
    CBoolAttribute(const char* name, bool flag) : IAttribute(name, flag) {}

    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_BOOL; }
    int32_t getInt() const override { return m_value; }
    float getFloat() const override { return m_value; }
    bool getBool() const override { return m_value; }
    std::wstring getStringW() const override { return m_value ? L"true" : L"false"; }

    using IAttribute::setString;
    void setInt(int32_t value) override { m_value = value != 0; }
    // Compared with 0 before any conversion to an integer, so 0.25 gives true.
    void setFloat(float value) override { m_value = value != 0; }
    void setBool(bool value) override { m_value = value; }
    // Matches exact lower-case "true" only; "True", "1" and null all give false. The null test
    // must come first, because a `string_view` cannot be built from a null pointer.
    void setString(const char* text) override { m_value = text && std::string_view(text) == "true"; }

private:
    bool m_value = false;
};

}  // namespace kelvor::io
