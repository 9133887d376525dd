#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/driver/DriverTypes.h"

#include <cstdint>

namespace kelvor::collada {

/// The number that `onPrepareBufferForRendering` answers with for a driver's result.
constexpr std::uint32_t resultCode(video::E_DRIVER_ALLOCATION_RESULT result) {
    return static_cast<std::uint32_t>(result);
}

enum class E_MESH_TYPE { Static, Morphing, Skinned, ModularSkinned };

enum class E_PREPARE_BUFFER_STEP {
    Registration,  ///< While the scene manager collects nodes.
    Drawing,       ///< Just before the buffer is drawn.
};

/// A mesh built from a scene file. One node class draws them all, by letting each prepare its own buffers.
class IMesh : public scene::IMesh {
public:
    /// The id of the record; empty for a mesh without one.
    const char* getId() const { return m_id; }
    const CColladaDatabase& getDatabase() const { return m_database; }
    /// Whether the buffer can be drawn without the Drawing step.
    bool isSelfPrepared(std::uint32_t index) const { return (m_selfPreparedMask & bitOf(index)) != 0; }

    virtual E_MESH_TYPE getType() const = 0;
    /// Once, after the materials are set. With `transientOutput`, vertices that the processor computes go to scratch
    /// memory that the driver lends for each draw; without, to memory that the buffer keeps.
    virtual void init(video::IVideoDriver*, bool /*transientOutput*/) {}
    virtual void onAnimate(std::uint32_t /*timeMs*/) {}
    /// Answers as the driver does to a request for a process buffer.
    virtual std::uint32_t onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP, video::IVideoDriver*, std::uint32_t index);
    /// After the draw, when the Drawing step took scratch memory.
    virtual void releaseProcessBuffer(video::IVideoDriver*, std::uint32_t /*index*/) {}
    /// Gives the driver the world transformation for a node placed at `world`.
    virtual void setTransform(video::IVideoDriver* driver, const core::matrix4& world);

protected:
    explicit IMesh(const CColladaDatabase& database, const char* id = "") : m_id(id), m_database(database) {}

    static std::uint32_t bitOf(std::uint32_t index) { return 1u << index % 32; }
    void setSelfPrepared(std::uint32_t index, bool on) {
        m_selfPreparedMask = on ? m_selfPreparedMask | bitOf(index) : m_selfPreparedMask & ~bitOf(index);
    }

private:
    const char* m_id;
    CColladaDatabase m_database;
    std::uint32_t m_selfPreparedMask = 0;
};

}  // namespace kelvor::collada
