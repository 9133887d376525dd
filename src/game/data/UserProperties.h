#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

/// The "key=value" lines that a level's author attaches to a scene node.
class UserProperties {
public:
    /// Null gives no properties.
    explicit UserProperties(const char* text);
    virtual ~UserProperties() = default;

    /// Empty for an absent key. Valid while this object lives.
    const std::string& GetProperty(std::string_view key) const;
    /// The value's leading decimal number; 0 without one.
    int32_t GetInt(std::string_view key) const;
    void AddProperty(std::string_view key, std::string_view value);

private:
    void _ParseProperties(std::string_view text);
    void _ParseLine(std::string_view line);
    void _ParseKeyValue(std::string_view keyText, std::string_view valueText);

    std::map<std::string, std::string, std::less<>> m_properties;
};
