/*
 * Pushes particles with gravity and wind and bounces them off rectangles. Binding wraps a small
 * force struct in a PForceProxy, identified by the address of its parameter block, and hands
 * ownership to the context; PForcesModel keeps the entries and runs them by priority over a range
 * of particles. Parameters and world matrices are read through pointers on each run, so a changed
 * node takes effect at the next one. A deflector also remembers the matrix of its last run, which
 * makes its entry stateful.
 */
#pragma once

#include "kelvor/ps/IParticleContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

// The forces that act on particles. Each reads the parameter block of its force node, which begins with the address of
// the node's world matrix; the node must outlive the systems it acts on.

namespace kelvor::ps {

struct SGravityParameters {
    const core::matrix4* world;
    float strength;
    float decay;
    std::uint32_t type;  ///< Non-zero: towards a point rather than a plane.
};
struct SWindParameters {
    const core::matrix4* world;
    float strength;
    float decay;
    float turbulence;
    float frequency;
    float scale;          ///< Kept, not used.
    std::uint32_t shape;  ///< Non-zero: from a point rather than a plane.
};
struct SDeflectorParameters {
    const core::matrix4* world;
    float bounce;
    float variation;
    float chaos;
    float friction;
    float inheritVelocity;
    float width;
    float length;
};

// Here first is 0, 4 or 8 for the node's X, Y or Z axis and 12 for its position.
inline vector3df column(const core::matrix4& m, int first) {
    return {m[first], m[first + 1], m[first + 2]};
}

/// The push of a wind or gravity at x, times the step: strength in thousandths, fading with distance when it decays.
template <class Parameters>
vector3df pushAt(const Parameters& p, const vector3df& x, float step, bool spherical) {
    const core::matrix4& m = *p.world;
    const vector3df c = column(m, 12);
    vector3df d;
    float r;
    if (spherical) {
        // The spherical form aims at the node and fades with the distance to it; the planar form
        // aims along the node's Z axis and fades with the distance to its plane, on either side.
        d = (c - x).normalize();
        r = (c - x).getLength();
    } else {
        d = column(m, 8).normalize();
        r = std::fabs((x - c).dotProduct(d));
    }
    const float s = p.strength * 1000;
    // A decay of zero or less means no fading. Strength 0.01 and decay 0.1 at distance 10 give 10
    // * exp(-1), about 3.68, before the step is applied.
    const float magnitude = (p.decay > 0 ? s * std::exp(-p.decay * r) : s) * step;
    return d * magnitude;
}

struct PGravity {
    const SGravityParameters* parameters;

    template <class P>
    void apply(P* first, P* last, IParticleContext<P>& context) const {
        const float step = context.getTimeStep();
        // Changes the velocity, so the effect builds up from step to step, unlike wind.
        for (P* p = first; p != last; ++p) p->velocity += pushAt(*parameters, p->position, step, parameters->type != 0);
    }
};

struct PWind {
    const SWindParameters* parameters;

    template <class P>
    void apply(P* first, P* last, IParticleContext<P>& context) const {
        const SWindParameters& w = *parameters;
        const float step = context.getTimeStep();
        for (P* p = first; p != last; ++p) {
            vector3df v = pushAt(w, p->position, step, w.shape != 0);
            if (w.turbulence > 0) {
                // The step enters here because pushAt has already applied it to the rest of v.
                const float k = w.turbulence * w.frequency * step;
                v.x += k * uniform();
                v.y += k * uniform();
                v.z += k * uniform();
            }
            // Shifts the position and leaves the velocity alone, so the wind's push is not carried
            // into later steps.
            p->position += v * step;
        }
    }
    /// The C library's generator, not the system's, in [0, 1).
    static float uniform() { return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0); }
};

/// A rectangle in its node's XY plane that particles bounce off.
struct PDeflector {
    const SDeflectorParameters* parameters;
    // The world matrix at the end of the last run, or at creation before the first; it shows how
    // far the rectangle has moved.
    core::matrix4 previous;

    /// How much of the tangential speed survives a bounce.
    static float GetFrictionCoefficient(float friction, float normalSpeed, float tangentialLength, float time);

    template <class P>
    void apply(P* first, P* last, IParticleContext<P>& context);
};

template <class P>
class PForce {
public:
    // The id is only compared, never dereferenced; the factories pass the parameter block's
    // address, which lets a force be found again for removal.
    PForce(const void* id, std::int32_t priority) : m_id(id), m_priority(priority) {}
    virtual ~PForce() = default;
    virtual void apply(P* first, P* last, IParticleContext<P>& context) = 0;

    const void* getId() const { return m_id; }
    std::int32_t getPriority() const { return m_priority; }

private:
    const void* m_id;
    std::int32_t m_priority;
};

// Holds the force by value behind the virtual interface, so the force structs need no common base.
// The member is not const because a deflector updates its stored matrix.
template <class P, class F>
class PForceProxy final : public PForce<P> {
public:
    PForceProxy(const void* id, std::int32_t priority, F force) : PForce<P>(id, priority), m_force(force) {}
    void apply(P* first, P* last, IParticleContext<P>& context) override { m_force.apply(first, last, context); }

private:
    F m_force;
};

template <class P>
std::unique_ptr<PForce<P>> makeGravity(const SGravityParameters* parameters) {
    return std::make_unique<PForceProxy<P, PGravity>>(parameters, 0, PGravity{parameters});
}
template <class P>
std::unique_ptr<PForce<P>> makeWind(const SWindParameters* parameters) {
    return std::make_unique<PForceProxy<P, PWind>>(parameters, 0, PWind{parameters});
}
/// Deflectors act after the other forces.
template <class P>
std::unique_ptr<PForce<P>> makeDeflector(const SDeflectorParameters* parameters) {
    // Copies the world matrix at once, so the node's matrix must already be valid here.
    return std::make_unique<PForceProxy<P, PDeflector>>(parameters, 1, PDeflector{parameters, *parameters->world});
}

template <class P>
void IParticleSystem<P>::bindForce(const SGravityParameters* parameters) {
    getContext().addPForce(makeGravity<P>(parameters).release());
}
template <class P>
void IParticleSystem<P>::bindForce(const SWindParameters* parameters) {
    getContext().addPForce(makeWind<P>(parameters).release());
}
template <class P>
void IParticleSystem<P>::bindForce(const SDeflectorParameters* parameters) {
    // The release passes ownership through the raw pointer; PForcesModel::addPForce wraps it
    // again.
    getContext().addPForce(makeDeflector<P>(parameters).release());
}

/// Whether two entries belong to the same force node.
struct CompareForce {
    const void* id;
    template <class Entry>
    bool operator()(const Entry& entry) const {
        return entry->getId() == id;
    }
};

/// Lower priorities first.
struct SortPriorityForce {
    template <class Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        return a->getPriority() < b->getPriority();
    }
};

/// The forces of a system, applied in order of priority.
template <class P>
class PForcesModel : public virtual IParticleContext<P> {
public:
    /// Takes the entry; the count of entries.
    int add(std::unique_ptr<PForce<P>> force) {
        m_forces.push_back(std::move(force));
        // Sorting waits until the forces are next initialised or applied, so several additions
        // cost one sort.
        m_unsorted = true;
        return static_cast<int>(m_forces.size());
    }
    void addPForce(PForce<P>* force) override { add(std::unique_ptr<PForce<P>>(force)); }
    /// The first entry of the same force node.
    void removePForce(PForce<P>* force) override {
        // Matches by id, so another force built on the same parameter block removes the stored
        // one. The argument is deleted only if it is itself the stored entry.
        const auto at = std::find_if(m_forces.begin(), m_forces.end(), CompareForce{force->getId()});
        if (at == m_forces.end()) return;
        m_forces.erase(at);
        m_unsorted = true;
    }
    /// Position 0 is never removed.
    void removePForce(int position) override {
        // Positions count in the current order, which a sort may have changed since the force was
        // added.
        if (position <= 0 || position >= static_cast<int>(m_forces.size())) return;
        m_forces.erase(m_forces.begin() + position);
        m_unsorted = true;
    }
    void initPForcesModel() override { sort(); }
    void initPForces(P*, P*) override {}
    void applyPForces(P* first, P* last) override {
        // Forces may have been added since initialisation. Each force then sees the positions and
        // velocities left by those before it, so deflectors test the motion after gravity and
        // wind.
        sort();
        for (const auto& force : m_forces) force->apply(first, last, *this);
    }
    std::size_t getForceCount() const { return m_forces.size(); }

private:
    void sort() {
        if (!m_unsorted) return;
        // Stable, so that forces of equal priority keep the order in which they were added.
        std::stable_sort(m_forces.begin(), m_forces.end(), SortPriorityForce{});
        m_unsorted = false;
    }

    std::vector<std::unique_ptr<PForce<P>>> m_forces;
    bool m_unsorted = false;
};

template <class P>
void PDeflector::apply(P* first, P* last, IParticleContext<P>& context) {
    const SDeflectorParameters& d = *parameters;
    const core::matrix4& m = *d.world;
    const float step = context.getTimeStep();
    const vector3df c = column(m, 12);
    const vector3df n = column(m, 8).normalize();
    const float hy = column(m, 4).getLength() * d.length / 2;
    const float hx = column(m, 0).getLength() * d.width / 2;
    const vector3df previousCentre = column(previous, 12);
    PSRandom& random = context.getPRand();
    for (P* p = first; p != last; ++p) {
        const vector3df e = p->velocity * step;
        const float across = e.dotProduct(n);
        // Motion parallel to the plane never meets it, and would divide by zero below.
        if (across == 0) continue;
        // The fraction of this step at which the path meets the plane: 2 in front and moving 4
        // towards it gives -2 / -4 = 0.5.
        const float t = n.dotProduct(c - p->position) / across;
        // Outside this range the plane is behind, already touched or beyond this step. The negated
        // form also rejects NaN.
        if (!(t > 0 && t <= 1)) continue;
        const vector3df h = p->position + e * t - c;
        // The hit as a fraction of the half sizes, -1 to 1 from edge to edge: on an unscaled node
        // of width 4, a hit 1 along X gives fx = 0.5. A size of zero gives infinity or NaN, which
        // the test below rejects.
        const float fy = (column(m, 4) * -1.0f).dotProduct(h) / hy;
        const float fx = column(m, 0).dotProduct(h) / hx;
        if (!(fy >= -1 && fy <= 1 && fx >= -1 && fx <= 1)) continue;
        const float range = d.bounce * d.variation;
        const float variation = offsetIfRange(range, random);
        // The speed against the normal, positive for a hit from the front. Adding n * k to the
        // velocity then leaves only the part along the plane.
        const float k = -p->velocity.dotProduct(n);
        const vector3df tangential = p->velocity + n * k;
        // The rebound speed: k = 4 with bounce 0.5 and no variation gives 2.
        const float q = k * (variation + d.bounce);
        // The time passed is what remains of the step after the hit.
        const float f = PDeflector::GetFrictionCoefficient(d.friction, q, tangential.getLength(), (1 - t) * step);
        vector3df velocity = n * q + tangential * f;
        if (d.chaos > 0) {
            const float angle = d.chaos * 180;
            // Each of the three turns draws its own angle, between -90 and 90 times chaos. Turns
            // do not commute, so their order matters as much as the order of the draws.
            velocity.rotateXYBy(angle * (random.Rand() - 0.5f));
            velocity.rotateYZBy(angle * (random.Rand() - 0.5f));
            velocity.rotateXZBy(angle * (random.Rand() - 0.5f));
            // A turn may point the particle back through the plane; taking away twice the normal
            // part mirrors it, so -3 along n becomes 3.
            if (velocity.dotProduct(n) < 0) velocity += n * (-2 * velocity.dotProduct(n));
        }
        if (d.inheritVelocity > 0) {
            // Where the struck spot lay under the previous matrix. The sign of fy is turned back
            // because it was measured against the negated Y axis.
            const vector3df before =
                previousCentre + column(previous, 4) * -(fy * hy) + column(previous, 0) * (fx * hx);
            velocity += ((c + h) - before) * d.inheritVelocity;
        }
        // Leaves the particle 0.3 along the normal from the hit; the rest of the step is not
        // travelled here.
        p->position = c + h + n * 0.3f;
        p->velocity = velocity;
    }
    // Updated after the loop, so that all particles of this run compare against the same earlier
    // matrix.
    previous = m;
}

}  // namespace kelvor::ps
