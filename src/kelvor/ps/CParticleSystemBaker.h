/*
 * Fills a vertex buffer with one copy of a template per particle, then overwrites what differs
 * between particles. Billboards get four computed corners, and the normal, texture coordinate and
 * colour bakers run for each; other templates have their copied positions turned and moved. The
 * copying must come first, because the second path reads its input from the copies, and attributes
 * that are not rewritten keep the template's values.
 */
#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/ps/BillboardGeometry.h"
#include "kelvor/ps/CBakeTarget.h"
#include "kelvor/ps/SGenericTurn.h"
#include "kelvor/ps/SInterleaved.h"
#include "kelvor/ps/SParticle.h"
#include "kelvor/video/buffer/CVertexStreams.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kelvor::video {

/// Turns the particles of a system into vertices with its four bakers. Stateless.
template <class P, class Color, class Normal, class Position, class TexCoords>
class CParticleSystemBaker {
public:
    /// `out` is mapped for `count` copies of the template's vertices.
    void bake(const P* particles, std::uint32_t count, const ps::SBillboardSettings& settings,
              const core::matrix4& view, const core::matrix4* world, CVertexStreams& out, const CVertexStreams& source,
              std::uint32_t templateVertices) const {
        if (count == 0) return;
        out.copyStreams(source, 0, templateVertices, 0, out.getAttributeMask());
        // The streams of the lent memory are interleaved in one buffer: the first copy is repeated as a block.
        if (const ps::SInterleaved block = ps::interleavedBlock(out); block.bytes) {
            // With a stride of 24 and four vertices a copy takes 96 bytes, so particle 2 starts at
            // byte 192.
            const std::size_t size = std::size_t{block.stride} * templateVertices;
            for (std::uint32_t i = 1; i < count; ++i) std::memcpy(block.bytes + i * size, block.bytes, size);
        } else {
            for (std::uint32_t i = 1; i < count; ++i)
                out.copyStreams(source, 0, templateVertices, i * templateVertices, out.getAttributeMask());
        }
        const ps::CBakeTarget target(out);
        // readPosition() below does not check its slot, so a target without usable positions must
        // end here.
        if (!target.isComplete()) return;
        if constexpr (Position::Billboard) {
            // Four corners are written per particle; with a smaller template they would run into
            // the next particle's vertices and, for the last one, past the mapped range.
            if (templateVertices < 4) return;
            const ps::SBillboardAxes axes = ps::billboardAxes(view, world, settings);
            for (std::uint32_t i = 0; i < count; ++i) {
                const P& p = particles[i];
                const core::vector3df* pivot = nullptr;
                // Compiled for KNPSParticle alone, so other particle types need no spinPivot
                // member; a null pivot leaves the offset at zero.
                if constexpr (std::is_same_v<P, ps::KNPSParticle>) pivot = &p.spinPivot;
                const ps::SBillboardCorners quad =
                    ps::billboardCorners(axes, settings.alignToMotion, p.velocity, p.spinAngle, p.spinAxis, pivot);
                const std::uint32_t first = i * templateVertices;
                for (int j = 0; j < 4; ++j) {
                    const std::uint32_t v = first + static_cast<std::uint32_t>(j);
                    // The size scales the corners but not the pivot offset. Without a pivot,
                    // position (10, 0, 0), size 2 and corner (-0.5, 0.5, 0) give (9, 1, 0).
                    target.position(v, p.position + quad.pivotOffset + quad.corners[j] * p.size);
                    Normal::bake(target, v, axes.normal);
                    TexCoords::bake(target, v, j, p);
                    Color::bake(target, v, p);
                }
            }
        } else {
            for (std::uint32_t i = 0; i < count; ++i) {
                const P& p = particles[i];
                const ps::SGenericTurn<P> turn(p);
                const std::uint32_t first = i * templateVertices;
                for (std::uint32_t j = 0; j < templateVertices; ++j) {
                    // Each vertex is read from its own copy and overwritten once, so no result
                    // feeds into another vertex.
                    core::vector3df v = target.readPosition(first + j);
                    // The world matrix acts on the template's shape before the particle's own
                    // turn; the particle's position is added last and is not transformed here.
                    if (world) v = world->transformDirection(v);
                    target.position(first + j, turn.apply(v) + p.position);
                }
            }
        }
    }
};

}  // namespace kelvor::video
