#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/ps/PSRandom.h"

#include <memory>

namespace kelvor::ps {

using core::vector3df;

/// A region that particles are born in, and that points can be tested against.
class PDomain {
public:
    enum Type : std::int32_t { Box, Sphere, Cylinder, Point, Line, Cone, Blob };

    virtual ~PDomain() = default;
    virtual bool within(const vector3df& p) const = 0;
    /// Draws from the generator in an order that is part of the behaviour.
    virtual vector3df generate(PSRandom& random) const = 0;
    virtual void transform(const core::matrix4& m) = 0;
    /// Length, area or volume, by the kind.
    virtual float size() const = 0;
    virtual std::int32_t getType() const = 0;
    [[nodiscard]] virtual std::unique_ptr<PDomain> copy() const = 0;
};

class PDPoint final : public PDomain {
public:
    explicit PDPoint(const vector3df& p) : point(p) {}
    bool within(const vector3df& p) const override { return p == point; }
    vector3df generate(PSRandom&) const override { return point; }
    /// Moves by the translation alone.
    void transform(const core::matrix4& m) override { point += m.getTranslation(); }
    float size() const override { return 1; }
    std::int32_t getType() const override { return Point; }
    std::unique_ptr<PDomain> copy() const override { return std::make_unique<PDPoint>(*this); }

    vector3df point;
};

class PDLine final : public PDomain {
public:
    PDLine(const vector3df& p0, const vector3df& p1);
    bool within(const vector3df& p) const override;
    vector3df generate(PSRandom& random) const override { return start + direction * random.Rand(); }
    void transform(const core::matrix4& m) override;
    float size() const override { return length; }
    std::int32_t getType() const override { return Line; }
    std::unique_ptr<PDomain> copy() const override { return std::make_unique<PDLine>(*this); }

    vector3df start, direction, unitDirection;
    float length;
};

class PDBox final : public PDomain {
public:
    PDBox(const vector3df& p0, const vector3df& p1);
    /// Centred at the origin.
    PDBox(float a, float b, float c);
    bool within(const vector3df& p) const override;
    vector3df generate(PSRandom& random) const override;
    /// Rebuilt about the origin from its edges first, so that transforms do not accumulate.
    void transform(const core::matrix4& m) override;
    float size() const override { return m_size; }
    std::int32_t getType() const override { return Box; }
    std::unique_ptr<PDomain> copy() const override { return std::make_unique<PDBox>(*this); }

    vector3df min, max, extent, ex, ey, ez, edges;

private:
    void setCorners(const vector3df& low, const vector3df& high);
    float m_size;
};

class PDSphere final : public PDomain {
public:
    PDSphere(const vector3df& centre, float radius0, float radius1 = 0);
    bool within(const vector3df& p) const override;
    vector3df generate(PSRandom& random) const override;
    /// Moves to the translation; turns and scales do not apply.
    void transform(const core::matrix4& m) override { centre = m.getTranslation(); }
    float size() const override { return m_size; }
    std::int32_t getType() const override { return Sphere; }
    std::unique_ptr<PDomain> copy() const override { return std::make_unique<PDSphere>(*this); }

    vector3df centre;
    float outer, inner, outerSquared, innerSquared, thickness;
    bool shell;

private:
    float m_size;
};

/// The two unit vectors across an axis.
void basisAcross(const vector3df& axis, vector3df& u, vector3df& v);

class PDCylinder final : public PDomain {
public:
    PDCylinder(const vector3df& p0, const vector3df& p1, float radius0, float radius1 = 0);
    /// Upright, centred at the origin.
    PDCylinder(float height, float radius);
    bool within(const vector3df& p) const override;
    vector3df generate(PSRandom& random) const override;
    /// Rebuilt from its height first; the radii stay.
    void transform(const core::matrix4& m) override;
    float size() const override { return m_size; }
    std::int32_t getType() const override { return Cylinder; }
    std::unique_ptr<PDomain> copy() const override { return std::make_unique<PDCylinder>(*this); }

    vector3df base, axis, u, v;
    float outer, inner, outerSquared, innerSquared, thickness, inverseAxisSquared;
    float height = 0;
    bool shell;

private:
    void setAxis(const vector3df& from, const vector3df& along);
    float m_size;
};

class PDCone final : public PDomain {
public:
    PDCone(const vector3df& apex, const vector3df& p1, float radius0, float radius1 = 0);
    bool within(const vector3df& p) const override;
    vector3df generate(PSRandom& random) const override;
    /// A cone stays where it is.
    void transform(const core::matrix4&) override {}
    float size() const override { return m_size; }
    std::int32_t getType() const override { return Cone; }
    std::unique_ptr<PDomain> copy() const override { return std::make_unique<PDCone>(*this); }

    vector3df apex, axis, u, v;
    float outer, inner, outerSquared, innerSquared, thickness, inverseAxisSquared;
    bool shell;

private:
    float m_size;
};

/// A normal distribution about a centre.
class PDBlob final : public PDomain {
public:
    PDBlob(const vector3df& centre, float deviation);
    /// Probabilistic: compares the density with a draw of the process's generator.
    bool within(const vector3df& p) const override;
    vector3df generate(PSRandom& random) const override { return centre + random.NRandVec(deviation); }
    void transform(const core::matrix4& m) override { centre = m.getTranslation(); }
    float size() const override { return 1; }
    std::int32_t getType() const override { return Blob; }
    std::unique_ptr<PDomain> copy() const override { return std::make_unique<PDBlob>(*this); }

    vector3df centre;
    float deviation, k1, k2;
};

}  // namespace kelvor::ps
