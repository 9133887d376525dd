/*
 * Keeps one vertex attribute map pointer per renderer pass in a single memory block, with the
 * table object first and the slots behind it. The basic allocate() lays out the block and leaves
 * the slots null; the other overloads and clone() build on it and then fill them. Slots follow the
 * renderer's pass order, which getSlot() relies on.
 */
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"

#include "kelvor/video/buffer/CVertexAttributeMap.h"

#include <algorithm>
#include <new>

namespace kelvor::video {

CMaterialVertexAttributeMap::CMaterialVertexAttributeMap(boost::intrusive_ptr<CMaterialRenderer> renderer,
                                                         std::span<MapPtr> maps)
    : m_renderer(std::move(renderer)), m_maps(maps) {}

CMaterialVertexAttributeMap::~CMaterialVertexAttributeMap() {
    // The span owns nothing, so the pointers must be released here; the base class then frees the
    // block.
    std::destroy(m_maps.begin(), m_maps.end());
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::allocate(
    const boost::intrusive_ptr<CMaterialRenderer>& renderer) {
    if (!renderer) return nullptr;
    detail::CBlockLayout layout(sizeof(CMaterialVertexAttributeMap));
    const auto maps = layout.add<MapPtr>(renderer->getPasses().size());
    void* block = ::operator new[](layout.getSize());
    // The slots are constructed before the object, in the space behind it, so the span it receives
    // is already valid.
    return new (block) CMaterialVertexAttributeMap(renderer, maps.constructIn(block));
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::allocate(
    const boost::intrusive_ptr<CMaterialRenderer>& renderer, const CVertexStreams* streams) {
    auto table = allocate(renderer);
    if (!table) return nullptr;
    for (MapPtr& map : table->m_maps) map = new CVertexAttributeMap(streams);
    return table;
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::allocate(
    const boost::intrusive_ptr<CMaterialRenderer>& renderer, std::span<const MapPtr> maps, bool copyMaps) {
    auto table = allocate(renderer);
    if (!table) return nullptr;
    // Surplus entries are ignored, and slots without an entry stay null.
    for (std::size_t i = 0; i < std::min(maps.size(), table->m_maps.size()); ++i) {
        // A null entry stays null even when copying.
        table->m_maps[i] = copyMaps && maps[i] ? MapPtr(new CVertexAttributeMap(*maps[i])) : maps[i];
    }
    return table;
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::clone(bool copyMaps) const {
    return allocate(m_renderer, m_maps, copyMaps);
}

void CMaterialVertexAttributeMap::set(std::uint8_t technique, std::uint8_t pass, const MapPtr& map) {
    m_maps[getSlot(technique, pass)] = map;
}

}  // namespace kelvor::video
