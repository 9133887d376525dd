/*
 * Converts a fixed-length list of numbers to and from text, colours, rectangles, matrices and
 * arrays. Getters go through bounds-checked reads, so a short list still gives a complete result.
 * Setters gather their components as doubles and end in `assign`, which fits them to the list's
 * length and number type.
 */
#include "kelvor/io/attribute/CNumbersAttribute.h"

#include "kelvor/core/strings/Strings.h"
#include "kelvor/io/attribute/AttributeText.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace kelvor::io {
namespace {

constexpr size_t MatrixElements = 16;
constexpr float FullChannel = 255;

}  // namespace

int32_t CNumbersAttribute::intAt(size_t index) const {
    return index < m_values.size() ? platform::toInt(m_values[index]) : 0;
}

bool CNumbersAttribute::getBool() const {
    return std::any_of(m_values.begin(), m_values.end(), [](double value) { return value != 0; });
}

// Integers 255, 0, 51, 255 give 1, 0, 0.2, 1. A list of three has no alpha component, so its alpha
// is 0.
video::SColorf CNumbersAttribute::getColorf() const {
    const float full = m_isFloat ? 1 : FullChannel;
    return {floatAt(0) / full, floatAt(1) / full, floatAt(2) / full, floatAt(3) / full};
}

// Integers 1 and 2 give "1, 2", which `setString` reads back. Floats keep only the digits that
// `formatFloat` writes.
std::string CNumbersAttribute::getString() const {
    std::string text;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i > 0) text += ", ";
        text += m_isFloat ? formatFloat(floatAt(i)) : core::int2stringc(intAt(i));
    }
    return text;
}

std::wstring CNumbersAttribute::getStringW() const {
    return core::stringc2stringw(getString());
}

// Each coordinate falls back by itself: 5, 7, 9 gives the corners (5, 7) and (9, 7).
core::recti CNumbersAttribute::getRect() const {
    return {intAt(0), intAt(1), intAt(m_values.size() > 2 ? 2 : 0), intAt(m_values.size() > 3 ? 3 : 1)};
}

core::matrix4 CNumbersAttribute::getMatrix() const {
    core::matrix4 matrix;
    for (size_t i = 0; i < std::min(m_values.size(), MatrixElements); ++i) matrix[i] = floatAt(i);
    return matrix;
}

std::vector<float> CNumbersAttribute::getFloatArray() const {
    return {m_values.begin(), m_values.end()};
}

std::vector<int32_t> CNumbersAttribute::getIntArray() const {
    std::vector<int32_t> integers(m_values.size());
    for (size_t i = 0; i < integers.size(); ++i) integers[i] = intAt(i);
    return integers;
}

// Null text holds no numbers, so every component becomes 0.
void CNumbersAttribute::setString(const char* text) {
    assign(readNumbers(text));
}

void CNumbersAttribute::setColor(const video::SColorf& color) {
    const float full = m_isFloat ? 1 : FullChannel;
    set(color.r * full, color.g * full, color.b * full, color.a * full);
}

// An integer list takes the channels as they are, without a detour through the range 0 to 1.
void CNumbersAttribute::setColor(video::SColor color) {
    if (m_isFloat) {
        setColor(video::SColorf(color));
    } else {
        set(color.r, color.g, color.b, color.a);
    }
}

void CNumbersAttribute::setMatrix(const core::matrix4& matrix) {
    setFloatArray({matrix.pointer(), MatrixElements});
}

void CNumbersAttribute::setPoints(std::initializer_list<core::vector3df> points) {
    std::vector<double> components;
    for (const core::vector3df& point : points) components.insert(components.end(), {point.x, point.y, point.z});
    assign(components);
}

// The list keeps its length whatever comes in. Narrowing here is what keeps each stored double
// exactly a float or a 32-bit integer.
void CNumbersAttribute::assign(const std::vector<double>& components) {
    for (size_t i = 0; i < m_values.size(); ++i) {
        const double value = i < components.size() ? components[i] : 0;
        if (m_isFloat) {
            m_values[i] = static_cast<float>(value);
        } else {
            m_values[i] = platform::toInt(value);
        }
    }
}

}  // namespace kelvor::io
