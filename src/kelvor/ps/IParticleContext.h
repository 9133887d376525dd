#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/ps/PSRandom.h"
#include "kelvor/ps/SParticle.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace kelvor::ps {

/// The vertices that 16-bit indices address: the most that one particle draw can hold.
inline constexpr std::uint32_t MaxParticleVertices = 65536;

template <class P>
class PForce;
struct SRenderData;
struct SGravityParameters;
struct SWindParameters;
struct SDeflectorParameters;

}  // namespace kelvor::ps

namespace kelvor::video {
class CVertexStreams;
}

namespace kelvor::ps {

/// The hash that keys parameters.
using core::hashString;

/// What the models of one particle system share: the particles, the clock and the table of named parameters, each
/// the address of a model's field. Every model derives from it virtually, and reaches the others only through the
/// operations below, each over the range [first, last) of particles.
template <class P>
class IParticleContext {
public:
    using Particle = P;

    virtual ~IParticleContext() = default;

    /// Names that no model registered are ignored (and get an empty entry).
    template <class T>
    void setParameter(std::string_view name, const T& value) {
        if (void* field = getParameter(name)) *static_cast<T*>(field) = value;
    }
    /// The field's address, or null for a name that no model registered.
    void* getParameter(std::string_view name) { return m_parameters[hashString(name)]; }
    void* getParameterByKey(std::uint32_t key) { return m_parameters[key]; }
    /// Sets an axis of the billboards for good: half of the unit vector.
    void lockAxis(int axis, const vector3df& v) {
        (axis == 0 ? m_axisAFixed : m_axisBFixed) = true;
        (axis == 0 ? m_axisA : m_axisB) = vector3df(v).normalize() * 0.5f;
    }

    /// Quads stand along the motion: axis B follows the velocity, axis A is free.
    void alignToMotion() {
        m_alignToMotion = true;
        m_axisAFixed = false;
        m_axisBFixed = true;
    }
    /// Whether the stored axes turn with the world matrix.
    void setAxesFollowWorld(bool follow) { m_axesFollowWorld = follow; }

    std::vector<P>& getParticles() { return m_particles; }
    float getTime() const { return m_time; }
    float getTimeStep() const { return m_timeStep; }

    virtual PSRandom& getPRand() = 0;
    virtual const core::matrix4* getWorldMatrixPtr() const = 0;

    virtual void initGenerationModel() = 0;
    /// Appends the particles born in this step; the index of the first.
    virtual std::size_t generateParticles() = 0;
    virtual void initPSizeModel() = 0;
    virtual void initPSize(P* first, P* last) = 0;
    virtual void applyPSize(P* first, P* last) = 0;
    virtual void initPColorModel() = 0;
    virtual void initPColor(P* first, P* last) = 0;
    virtual void applyPColor(P* first, P* last) = 0;
    virtual void initPEmitterModel() = 0;
    virtual void initPPosition(P* first, P* last) = 0;
    virtual void initPMotionModel() = 0;
    virtual void initPMotion(P* first, P* last) = 0;
    virtual void applyPMotion(P* first, P* last) = 0;
    /// Takes the entry.
    virtual void addPForce(PForce<P>* force) = 0;
    virtual void removePForce(PForce<P>* force) = 0;
    virtual void removePForce(int index) = 0;
    virtual void initPForcesModel() = 0;
    virtual void initPForces(P* first, P* last) = 0;
    virtual void applyPForces(P* first, P* last) = 0;
    virtual void initPSpinModel() = 0;
    virtual void initPSpin(P* first, P* last) = 0;
    virtual void applyPSpin(P* first, P* last) = 0;
    virtual void initPLifeModel() = 0;
    virtual void initPLife(P* first, P* last) = 0;
    virtual void applyPLife(P* first, P* last) = 0;
    virtual void initPRenderDataModel() = 0;
    virtual void initPRenderData(P* first, P* last) = 0;
    virtual void applyPRenderData(P* first, P* last) = 0;

    // What the render-data model gives the scene node; a system without one draws nothing.

    /// Bakes the particles' vertices into the render streams' buffer; null without render data.
    virtual SRenderData* getRenderData(int) { return nullptr; }
    virtual video::CVertexStreams* getRenderVertexStreams() { return nullptr; }
    virtual std::uint32_t getRenderBufferSizeNeeded() const { return 0; }
    virtual void setRenderBuffer(void* /*block*/, std::uint32_t /*size*/) {}
    virtual bool hasColorAnimationTrack() const { return false; }

protected:
    IParticleContext() { registerParameter("AnimationDatabase", &m_animationDatabase); }

    /// The first registration of a name holds.
    void registerParameter(std::string_view name, void* field) { registerParameterByKey(hashString(name), field); }
    void registerParameterByKey(std::uint32_t key, void* field) {
        void*& entry = m_parameters[key];
        if (!entry) entry = field;
    }

    bool m_axisAFixed = false;
    bool m_axisBFixed = false;
    vector3df m_axisA{0.5f, 0, 0};
    vector3df m_axisB{0, 0.5f, 0};
    bool m_alignToMotion = false;
    bool m_axesFollowWorld = false;
    std::vector<P> m_particles;
    std::map<std::uint32_t, void*> m_parameters;
    float m_time = 0;
    float m_previousTime = 0;
    float m_timeStep = 0;
    const void* m_animationDatabase = nullptr;
};

/// The face of a composed system.
template <class P>
class IParticleSystem {
public:
    virtual PSRandom& getPRand() { return m_random; }
    virtual ~IParticleSystem() = default;
    virtual void init() = 0;
    /// The models' shared state: parameters, particles, render data.
    virtual IParticleContext<P>& getContext() = 0;
    /// The scene time, in seconds.
    virtual void update(float time) = 0;
    virtual const core::matrix4* getWorldMatrixPtr() const { return m_worldMatrix; }
    /// Adds to the forces an entry over a force node's parameter block (defined with the forces).
    void bindForce(const SGravityParameters* parameters);
    void bindForce(const SWindParameters* parameters);
    void bindForce(const SDeflectorParameters* parameters);
    /// Owned by the scene node.
    void setWorldMatrix(const core::matrix4* matrix) { m_worldMatrix = matrix; }

protected:
    PSRandom m_random{PSRandom::DefaultSeed};
    std::int32_t m_seed = PSRandom::DefaultSeed;
    const core::matrix4* m_worldMatrix = nullptr;
};

/// Makes systems from models. It keeps no state.
class PSManager {
public:
    static PSManager& getInstance() {
        static PSManager manager;
        return manager;
    }

    /// A system made of nine models (generation, size, colour, emitter, motion, forces, spin, life, render data), each
    /// deriving virtually from IParticleContext<P>. Not initialised yet.
    /// The classic and the KNPS systems, of billboards or of copies of a mesh. Not initialised yet.
    static IParticleSystem<SParticle>* createPCloudSystem(bool billboard);
    static IParticleSystem<KNPSParticle>* createKNPSSystem(bool billboard);

    template <class P, class... Models>
    static IParticleSystem<P>* createParticleSystem() {
        static_assert(sizeof...(Models) == 9);

        class Mixin final : public IParticleSystem<P>, public Models... {
        public:
            PSRandom& getPRand() override { return this->m_random; }
            const core::matrix4* getWorldMatrixPtr() const override { return this->m_worldMatrix; }
            IParticleContext<P>& getContext() override { return *this; }

            void init() override {
                this->m_random.setState(this->m_seed);
                this->m_time = 0;
                this->m_previousTime = 0;
                this->initGenerationModel();
                this->initPSizeModel();
                this->initPColorModel();
                this->initPEmitterModel();
                this->initPMotionModel();
                this->initPForcesModel();
                this->initPSpinModel();
                this->initPLifeModel();
                this->initPRenderDataModel();
            }

            void update(float time) override {
                if (time - this->m_time < 0) init();
                this->m_previousTime = this->m_time;
                this->m_time = time;
                this->m_timeStep = this->m_time - this->m_previousTime;
                const std::size_t born = this->generateParticles();
                std::vector<P>& all = this->m_particles;
                P* first = all.data() + born;
                P* end = all.data() + all.size();
                this->initPLife(first, end);
                this->initPColor(first, end);
                this->initPSize(first, end);
                this->initPPosition(first, end);
                this->initPForces(first, end);
                this->initPMotion(first, end);
                this->initPSpin(first, end);
                this->initPRenderData(first, end);
                this->applyPLife(all.data(), end);
                removeDead();
                first = all.data();
                end = all.data() + all.size();
                this->applyPColor(first, end);
                this->applyPSize(first, end);
                this->applyPForces(first, end);
                this->applyPMotion(first, end);
                this->applyPSpin(first, end);
                this->applyPRenderData(first, end);
            }

        private:
            /// Each dead particle, from the front, takes the place of the last live one; order is not kept.
            void removeDead() {
                std::vector<P>& all = this->m_particles;
                std::size_t live = all.size();
                for (std::size_t i = 0; i < live;) {
                    if (all[i].isAlive()) {
                        ++i;
                        continue;
                    }
                    while (live > i + 1 && !all[live - 1].isAlive()) --live;
                    if (live > i + 1) std::swap(all[i], all[live - 1]);
                    --live;
                    if (all[i].isAlive()) ++i;
                }
                all.resize(live);
            }
        };
        return new Mixin();
    }
};

}  // namespace kelvor::ps
