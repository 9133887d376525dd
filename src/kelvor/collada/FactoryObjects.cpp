// The factory's operations for the objects that other parts of the engine define.

#include "kelvor/collada/CColladaFactory.h"

#include "kelvor/collada/animation/AnimationHooks.h"
#include "kelvor/collada/mesh/CModularSkinnedMesh.h"
#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/collada/node/CCoronasSceneNode.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/IParticleSystemSceneNode.h"
#include "kelvor/collada/particles/CForceSceneNode.h"
#include "kelvor/collada/particles/CParticleSystemSceneNode.h"
#include "kelvor/collada/records/ParticleRecords.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/driver/IVideoDriver.h"

namespace kelvor::collada {

using Factory = CColladaFactory;

namespace {

// Shared by the cube, the sphere and the crossed squares. It has to include positions and normals,
// because the squares dereference both streams without a check.
constexpr std::uint32_t ShapeMask = 0x60003;

/// Three unit squares through the origin, across z, y and x, each given twice with opposite normals.
boost::intrusive_ptr<scene::CMeshBuffer> makeCrossedSquares(video::IVideoDriver* driver) {
    boost::intrusive_ptr<video::CVertexStreams> vertices = video::CVertexStreams::allocate(ShapeMask);
    boost::intrusive_ptr<video::IBuffer> buffer =
        driver->createBuffer(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly);
    // The order is fixed: the stride is known only once the streams are set up, and the buffer
    // needs its storage before the streams are mapped for writing below. Six squares of four
    // vertices make the 24.
    const std::uint32_t stride = vertices->setupStreams(buffer, ShapeMask);
    buffer->allocate(24 * stride);
    vertices->setVertexCount(24);
    const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    const video::SVertexStream::SMapBuffer<void> positions(*vertices->getStream(video::E_VERTEX_ATTRIBUTE::Position));
    const video::SVertexStream::SMapBuffer<void> normals(*vertices->getStream(video::E_VERTEX_ATTRIBUTE::Normal));
    std::uint16_t indices[36];
    // Squares 0 and 1 share the first plane, 2 and 3 the second, 4 and 5 the third; the even one
    // of a pair has the positive normal. Square 3 thus lies in plane 1 with normal (0, -1, 0) and
    // fills vertices 12 to 15.
    for (std::uint32_t square = 0; square < 6; ++square) {
        const std::uint32_t plane = square / 2;
        const float side = square % 2 == 0 ? 1.0f : -1.0f;
        core::vector3df normal(0, 0, 0);
        for (std::uint32_t k = 0; k < 4; ++k) {
            const float a = corners[k][0], b = corners[k][1];
            const core::vector3df at = plane == 0   ? core::vector3df(a, b, 0)
                                       : plane == 1 ? core::vector3df(a, 0, b)
                                                    : core::vector3df(0, a, b);
            positions.write(4 * square + k, at);
        }
        (plane == 0 ? normal.z : plane == 1 ? normal.y : normal.x) = side;
        for (std::uint32_t k = 0; k < 4; ++k) normals.write(4 * square + k, normal);
        // Each square is two triangles that share the diagonal from its first to its third corner.
        // Square 3 writes 12, 13, 14, 12, 14, 15 into index slots 18 to 23.
        const std::uint16_t first = static_cast<std::uint16_t>(4 * square);
        const std::uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) indices[6 * square + k] = static_cast<std::uint16_t>(first + pattern[k]);
    }
    return new scene::CMeshBuffer(
        vertices, video::CPrimitiveStream::indexed(
                      video::E_PRIMITIVE_TYPE::Triangles,
                      driver->createBufferCopy(video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly,
                                               sizeof indices, indices),
                      36, 24));
}

}  // namespace

// Creates the node first and then sets it up by the emitter's shape. Without an emitter or a
// driver, or with a shape that no branch handles, the node comes back with no particle system
// initialised, so a non-null result does not mean that it has one.
Factory::Ref<IParticleSystemSceneNode> Factory::createParticleSystem(Database database, Driver driver,
                                                                     SEmitter* emitter, res::vector<res::String>* names,
                                                                     CRootSceneNode* root) {
    Ref<CParticleSystemSceneNode> node = makeRef<CParticleSystemSceneNode>(database, emitter, names, root);
    if (!emitter || !driver) return node;
    // Gives null for a missing or empty mesh, and that null is passed on to setParticleMesh.
    const auto firstBuffer = [](const boost::intrusive_ptr<scene::CMesh>& mesh) {
        return mesh && mesh->getMeshBufferCount() != 0 ? mesh->getMeshBuffer(0) : nullptr;
    };
    if (emitter->shapeKind == SEmitter::ShapeKind::BuiltIn) {
        const auto* shape = static_cast<const SBuiltInParticleShape*>(emitter->shape.get());
        // A missing shape record counts as 0 and lands in the default case, so the numbered cases
        // may use the shape without a null check.
        switch (shape ? shape->shape : 0) {
        case 1:
            // The system is initialised before its mesh is set. The flag is false for the shapes
            // that are drawn with a mesh and true for cases 3 and 4, which set none.
            node->initParticleSystem(driver, false);
            node->setParticleMesh(firstBuffer(scene::createCubeMesh(ShapeMask, driver, 1)));
            break;
        case 2:
            node->initParticleSystem(driver, false);
            node->setParticleMesh(makeCrossedSquares(driver));
            break;
        case 3:
        case 4: {
            node->initParticleSystem(driver, true);
            ps::IParticleContext<ps::SParticle>* context =
                node->getParticleSystem() ? &node->getParticleSystem()->getContext() : nullptr;
            // No flags at all means that no axis is constrained, whatever the mode says.
            if (!context || shape->orientationFlags == 0) break;
            if (shape->orientationMode == 2) {
                context->lockAxis(1, shape->axisB);
            } else if (shape->orientationMode == 3) {
                context->alignToMotion();
            } else if (shape->orientationMode == 1) {
                // Only in this mode do the single bits matter: flags of 6 lock both axes, 2 only
                // the first, 4 only the second, and 1 neither. Modes 2 and 3 need just some bit to
                // be set.
                if (shape->orientationFlags & 2) context->lockAxis(0, shape->axisA);
                if (shape->orientationFlags & 4) context->lockAxis(1, shape->axisB);
            }
            break;
        }
        case 7:
            node->initParticleSystem(driver, false);
            node->setParticleMesh(firstBuffer(scene::createSphereMesh(ShapeMask, driver, 1, 15, 15)));
            break;
        default: break;
        }
    } else if (emitter->shapeKind == SEmitter::ShapeKind::Node) {
        const auto* shape = static_cast<const SNodeParticleShape*>(emitter->shape.get());
        // For emitters that name a node, this pointer is filled in by
        // CResFileManager::postLoadProcess. It stays null when the node is not found or its first
        // instance is no geometry, and then the system is not initialised.
        if (SInstanceGeometry* geometry = shape ? shape->geometry.get() : nullptr) {
            const Ref<IMesh> mesh = database.constructGeometry(driver, geometry, root);
            node->initParticleSystem(driver, false);
            // If no mesh could be built, or it has no buffers, the system stays initialised but
            // gets no particle mesh from here.
            if (mesh && mesh->getMeshBufferCount() != 0) node->setParticleMesh(mesh->getMeshBuffer(0));
        }
    }
    return node;
}

// Follows the same pattern as createParticleSystem, with its own emitter record and particle type.
// As there, a null emitter or driver gives a node that has not been initialised.
Factory::Ref<IParticleSystemSceneNode> Factory::createKelvorNewParticleSystem(Database database, Driver driver,
                                                                              SKNPSEmitter* emitter,
                                                                              res::vector<res::String>* names,
                                                                              CRootSceneNode* root) {
    Ref<CKelvorNewParticleSystemSceneNode> node =
        makeRef<CKelvorNewParticleSystemSceneNode>(database, emitter, names, root);
    if (!emitter || !driver) return node;
    if (emitter->renderKind == SKNPSEmitter::RenderKind::Billboard) {
        node->initParticleSystem(driver, true);
        const SParticleOrientation* o = emitter->orientation.get();
        ps::IParticleContext<ps::KNPSParticle>* context =
            node->getParticleSystem() ? &node->getParticleSystem()->getContext() : nullptr;
        if (!context || !o || !o->enabled) return node;
        // The mode numbers differ from those of the built-in shapes above: motion alignment is 0
        // here and 3 there, the single locked axis 1 here and 2 there, and the separately switched
        // axes 2 here and 1 there.
        if (o->mode == 0) {
            context->alignToMotion();
        } else if (o->mode == 1) {
            context->lockAxis(1, o->axisB);
        } else if (o->mode == 2) {
            if (o->lockAxisA) context->lockAxis(0, o->axisA);
            if (o->lockAxisB) context->lockAxis(1, o->axisB);
            // Set only in this mode, and even when neither axis is locked.
            context->setAxesFollowWorld(o->axesFollowWorld != 0);
        }
    } else if (emitter->renderKind == SKNPSEmitter::RenderKind::Mesh) {
        // Only initialises the system; unlike the mesh shapes above, no particle mesh is set at
        // this point.
        node->initParticleSystem(driver, false);
    }
    return node;
}
// The three force creators differ only in the node class they build; each passes the record on
// unchanged.
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemGravityForce(Database database, SForce* force) {
    return makeRef<particle_system::CGravityForceSceneNode>(database, force);
}
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemWindForce(Database database, SForce* force) {
    return makeRef<particle_system::CWindForceSceneNode>(database, force);
}
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemDeflectorForce(Database database, SForce* force) {
    return makeRef<particle_system::CDeflectorForceSceneNode>(database, force);
}
Factory::Ref<scene::ISceneNode> Factory::createCoronas(Database database, Driver driver, SCoronas* coronas,
                                                       CRootSceneNode* root) {
    // The node's constructor takes the record by reference, so a null must be turned away before
    // it is dereferenced.
    return coronas ? makeRef<CCoronasSceneNode>(database, driver, *coronas, root) : nullptr;
}
Factory::Ref<scene::ISceneNodeAnimator> Factory::createAnimator(Database database, SLibraryAnimationClips* clips) {
    return makeSceneNodeAnimator(database, clips);
}
Factory::Ref<IMesh> Factory::createModularSkin(Database database, SInstanceModularSkin* instance,
                                               CRootSceneNode* root) {
    // Without an instance record there is no skin, and the null mesh then makes
    // createModularSkinNode return null as well.
    return instance ? makeRef<CModularSkinnedMesh>(database, instance, root, -1, true, nullptr) : nullptr;
}
Factory::Ref<scene::ISceneNode> Factory::createModularSkinNode(Database, const Ref<IMesh>& mesh, void*) {
    // The type check has to come first: the static cast below does not verify the type, and a mesh
    // of another class would be used as a skinned one.
    if (!mesh || mesh->getType() != E_MESH_TYPE::ModularSkinned) return nullptr;
    return makeRef<CModularSkinnedMeshSceneNode>(boost::static_pointer_cast<CModularSkinnedMesh>(mesh));
}

}  // namespace kelvor::collada
