#pragma once

#include "kelvor/video/material/CMaterialRenderer.h"

namespace kelvor::video {

class CVertexAttributeMap;
class CVertexStreams;

/// For each pass of each technique of one renderer: which streams of a mesh buffer feed the pass's shader.
/// Technique and pass indices are not checked.
class CMaterialVertexAttributeMap final : public ISharedMemoryBlockHeader<CMaterialVertexAttributeMap> {
public:
    using MapPtr = boost::intrusive_ptr<CVertexAttributeMap>;

    /// Every slot is null.
    static boost::intrusive_ptr<CMaterialVertexAttributeMap> allocate(
        const boost::intrusive_ptr<CMaterialRenderer>& renderer);
    /// Every slot gets its own default map of the streams.
    static boost::intrusive_ptr<CMaterialVertexAttributeMap> allocate(
        const boost::intrusive_ptr<CMaterialRenderer>& renderer, const CVertexStreams* streams);
    /// `maps` has one entry for each pass of the renderer. They are copied with `copyMaps`, otherwise shared.
    static boost::intrusive_ptr<CMaterialVertexAttributeMap> allocate(
        const boost::intrusive_ptr<CMaterialRenderer>& renderer, std::span<const MapPtr> maps, bool copyMaps);
    boost::intrusive_ptr<CMaterialVertexAttributeMap> clone(bool copyMaps) const;

    const boost::intrusive_ptr<CMaterialRenderer>& getMaterialRenderer() const { return m_renderer; }
    std::size_t totalMapCount() const { return m_maps.size(); }
    /// In the order of the renderer's passes.
    std::span<const MapPtr> getMaps() const { return m_maps; }

    /// The slots of one technique lie side by side, so the address of its pass 0 is an array over its passes.
    const MapPtr& get(std::uint8_t technique, std::uint8_t pass = 0) const { return m_maps[getSlot(technique, pass)]; }
    void set(std::uint8_t technique, std::uint8_t pass, const MapPtr& map);

private:
    friend class ISharedMemoryBlockHeader<CMaterialVertexAttributeMap>;

    CMaterialVertexAttributeMap(boost::intrusive_ptr<CMaterialRenderer> renderer, std::span<MapPtr> maps);
    ~CMaterialVertexAttributeMap();

    std::size_t getSlot(std::uint8_t technique, std::uint8_t pass) const {
        return static_cast<std::size_t>(&m_renderer->getPass(technique, pass) - m_renderer->getPasses().data());
    }

    boost::intrusive_ptr<CMaterialRenderer> m_renderer;
    std::span<MapPtr> m_maps;
};

}  // namespace kelvor::video
