/*
 * Stores its components in one vector of doubles and presents them as scalars, vectors, colours,
 * boxes and other shapes. Getters pick components by position through `floatAt`, `intAt` and
 * `pointAt`. Setters flatten their argument in the same order and pass it to `assign`, directly or
 * through `set`, `fill` or `setPoints`. The vector's length and the float flag are fixed at
 * construction, and together they decide what is kept of a value.
 */
#pragma once

#include "kelvor/io/IAttribute.h"

#include <span>

namespace kelvor::io {

/// A fixed count of floats or of integers, which reads and writes as any type made of numbers, component by component.
/// Components that the list lacks read as 0, and those it has no room for are dropped.
class CNumbersAttribute : public IAttribute {
public:
    // All components start at 0. The count given here is final, since later writes only replace
    // values.
    CNumbersAttribute(const char* name, bool flag, size_t count, bool isFloat)
        : IAttribute(name, flag), m_values(count), m_isFloat(isFloat) {}

    // Kinds with a meaning of their own override this, while the storage stays the same.
    E_ATTRIBUTE_KIND getType() const override { return m_isFloat ? ATTRIBUTE_FLOAT_LIST : ATTRIBUTE_INT_LIST; }
    bool isNumberList() const { return true; }
    bool isFloat() const { return m_isFloat; }

    // Reads the first component only, although `setInt` writes them all.
    int32_t getInt() const override { return intAt(0); }
    float getFloat() const override { return floatAt(0); }
    // True when at least one component is not 0, so 0, 0, 3 is true even though `getInt` gives 0.
    bool getBool() const override;
    /// Channels run from 0 to 255 in a list of integers and from 0 to 1 in one of floats.
    video::SColorf getColorf() const override;
    // Goes through the float colour, so the scaling of channels is decided in `getColorf` alone.
    video::SColor getColor() const override { return getColorf().toSColor(); }
    std::string getString() const override;
    std::wstring getStringW() const override;
    core::vector2df getVector2d() const override { return {floatAt(0), floatAt(1)}; }
    core::vector3df getVector3d() const override { return pointAt(0); }
    core::vector4df getVector4d() const override { return {floatAt(0), floatAt(1), floatAt(2), floatAt(3)}; }
    core::vector2di getVector2di() const override { return {intAt(0), intAt(1)}; }
    core::vector3di getVector3di() const override { return {intAt(0), intAt(1), intAt(2)}; }
    core::vector4di getVector4di() const override { return {intAt(0), intAt(1), intAt(2), intAt(3)}; }
    core::position2di getPosition() const override { return {intAt(0), intAt(1)}; }
    core::dimension2di getDimension2d() const override { return {intAt(0), intAt(1)}; }
    /// A missing second corner is the first.
    core::recti getRect() const override;
    core::quaternion getQuaternion() const override { return {floatAt(0), floatAt(1), floatAt(2), floatAt(3)}; }
    /// Missing elements are those of the identity.
    core::matrix4 getMatrix() const override;
    // Three components for each corner. A list of six leaves the third corner at the origin.
    core::triangle3df getTriangle() const override { return {pointAt(0), pointAt(3), pointAt(6)}; }
    core::line2df getLine2d() const override { return {getVector2d(), {floatAt(2), floatAt(3)}}; }
    core::line2di getLine2di() const override { return {getVector2di(), {intAt(2), intAt(3)}}; }
    core::line3df getLine3d() const override { return {pointAt(0), pointAt(3)}; }
    // The start takes components 0 to 2 and the end 3 to 5, the order in which `setLine3d` writes
    // them.
    core::line3d<int32_t> getLine3di() const override { return {getVector3di(), {intAt(3), intAt(4), intAt(5)}}; }
    core::aabbox3df getBBox() const override { return {pointAt(0), pointAt(3)}; }
    // The normal comes first and the distance term is component 3, as in `setPlane`.
    core::plane3df getPlane() const override { return {pointAt(0), floatAt(3)}; }
    std::vector<float> getFloatArray() const;
    std::vector<int32_t> getIntArray() const;

    /// These three set every component.
    void setInt(int32_t value) override { fill(value); }
    // In a list of integers the value is converted for each component by `assign`.
    void setFloat(float value) override { fill(value); }
    // True sets every component to 1, and false sets them all to 0.
    void setBool(bool value) override { setInt(value); }

    using IAttribute::setString;
    // The numbers fill the list in the order in which they stand in the text.
    void setString(const char* text) override;
    void setColor(const video::SColorf& color) override;
    void setColor(video::SColor color) override;
    void setVector2d(const core::vector2df& v) override { set(v.x, v.y); }
    void setVector2d(const core::vector2di& v) { setVector2di(v); }
    void setVector3d(const core::vector3df& v) override { set(v.x, v.y, v.z); }
    void setVector4d(const core::vector4df& v) override { set(v.x, v.y, v.z, v.w); }
    void setVector2di(const core::vector2di& v) override { set(v.x, v.y); }
    void setVector3di(const core::vector3di& v) override { set(v.x, v.y, v.z); }
    void setVector4di(const core::vector4di& v) override { set(v.x, v.y, v.z, v.w); }
    void setPosition(const core::position2di& p) override { set(p.x, p.y); }
    void setDimension2d(const core::dimension2di& d) override { set(d.width, d.height); }
    void setRect(const core::recti& r) override { set(r.x0, r.y0, r.x1, r.y1); }
    void setQuaternion(const core::quaternion& q) override { set(q.x, q.y, q.z, q.w); }
    void setMatrix(const core::matrix4& matrix) override;
    void setTriangle(const core::triangle3df& t) override { setPoints({t.pointA, t.pointB, t.pointC}); }
    void setTriangle3d(const core::triangle3df& t) { setTriangle(t); }
    void setLine2d(const core::line2df& l) override { set(l.start.x, l.start.y, l.end.x, l.end.y); }
    void setLine2d(const core::line2di& l) override { set(l.start.x, l.start.y, l.end.x, l.end.y); }
    void setLine3d(const core::line3df& l) override { setPoints({l.start, l.end}); }
    void setLine3d(const core::line3d<int32_t>& l) override {
        set(l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z);
    }
    void setBBox(const core::aabbox3df& box) override { setPoints({box.minEdge, box.maxEdge}); }
    void setBoundingBox(const core::aabbox3df& box) { setBBox(box); }
    void setPlane(const core::plane3df& p) override { set(p.normal.x, p.normal.y, p.normal.z, p.d); }
    void setFloatArray(std::span<const float> values) { assign({values.begin(), values.end()}); }
    // Integers pass through the doubles unchanged, but a list of floats then keeps the nearest
    // float: 16777217 is stored as 16777216.
    void setIntArray(std::span<const int32_t> values) { assign({values.begin(), values.end()}); }

private:
    // The bounds check lets the getters above ask for more components than the list holds.
    float floatAt(size_t index) const { return index < m_values.size() ? static_cast<float>(m_values[index]) : 0; }
    int32_t intAt(size_t index) const;
    // `first` counts components, not points: `pointAt(3)` reads components 3, 4 and 5, which form
    // the second point.
    core::vector3df pointAt(size_t first) const { return {floatAt(first), floatAt(first + 1), floatAt(first + 2)}; }

    void assign(const std::vector<double>& components);
    // Builds a list of full length, because `assign` would set components missing from a shorter
    // one to 0.
    void fill(double value) { assign(std::vector<double>(m_values.size(), value)); }
    void setPoints(std::initializer_list<core::vector3df> points);
    // Writes the whole list, not just the components given: 1 and 2 set on a list of four leave 1,
    // 2, 0, 0. The cast is needed because braces refuse the implicit conversion of an integer
    // variable to double.
    template <class... Components>
    void set(Components... components) {
        assign({static_cast<double>(components)...});
    }

    std::vector<double> m_values;  ///< Each is exactly a float, or exactly a 32-bit integer.
    // Selects the narrowing in `assign`, the number format of the text and the range of colour
    // channels.
    bool m_isFloat;
};

}  // namespace kelvor::io
