#pragma once

#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/material/CMaterial.h"

#include <vector>

// The scene manager's own header: what nodes have registered for this frame. `a < b` means that a is drawn first.

namespace kelvor::scene {

struct CSceneManager::SUnsortedNodeEntry {
    ISceneNode* node;
    RenderData data;
};

struct CSceneManager::SRenderDataSortNodeEntry : SUnsortedNodeEntry {
    bool operator<(const SRenderDataSortNodeEntry& other) const { return data < other.data; }
};

struct CSceneManager::SDistanceNodeEntry : SUnsortedNodeEntry {
    double distance;

    bool operator<(const SDistanceNodeEntry& other) const { return distance < other.distance; }
};

struct CSceneManager::SDefaultNodeEntry : SUnsortedNodeEntry {
    boost::intrusive_ptr<video::CMaterial> material;
    std::int32_t key;
    /// The vertex count, or without a material the node's creation order. Kept here so that sorting reads no node.
    std::int32_t tieBreak;
    /// The material's place in the material order among this list's materials, 0 for none; set just before the sort.
    std::uint32_t materialRank = 0;

    bool operator<(const SDefaultNodeEntry& other) const {
        return key != other.key ? key > other.key : precedesByMaterial(other);
    }

    /// No material first, then by material, then by tie break. Equal ranks are materials that neither comes before.
    bool precedesByMaterial(const SDefaultNodeEntry& other) const {
        return materialRank != other.materialRank ? materialRank < other.materialRank : tieBreak < other.tieBreak;
    }
};

struct CSceneManager::STransparentNodeEntry : SDefaultNodeEntry {
    float distance;

    bool operator<(const STransparentNodeEntry& other) const {
        if (key != other.key) return key > other.key;
        return distance != other.distance ? distance > other.distance : precedesByMaterial(other);
    }
};

/// Ranks the materials of a list in their order, so that sorting compares numbers and reads no material. The
/// material order is a strict weak order, so ranking once decides every comparison as the materials would.
class CSceneManager::SMaterialRanks {
public:
    template <class Entry>
    void assign(std::vector<Entry>& list) {
        beginList();
        const video::CMaterial* last = nullptr;
        std::uint32_t slot = 0;
        for (Entry& entry : list) {
            const video::CMaterial* material = entry.material.get();
            if (material && material != last) slot = findSlot(*material);
            last = material;
            entry.materialRank = slot;
        }
        rankSlots();
        for (Entry& entry : list) entry.materialRank = entry.material ? m_rankOfSlot[entry.materialRank] : 0;
    }

private:
    struct SCell {
        const video::CMaterial* material = nullptr;
        std::uint32_t slot = 0;
    };

    void beginList();
    SCell& probe(const video::CMaterial& material);
    std::uint32_t findSlot(const video::CMaterial& material);
    void grow();
    void rankSlots();

    std::vector<const video::CMaterial*> m_materials;  ///< By slot, in order of first appearance.
    std::vector<SCell> m_cells;                        ///< Open addressing, a power of two long.
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_rankOfSlot;
};

/// What the solid pass sorts by, packed so that the sort moves and compares little: the same comparisons as the
/// entries' own, on a copy of their keys, which gives the same order.
struct CSceneManager::SSolidSortKey {
    std::uint64_t order;  ///< The layer, highest first, then the material's rank.
    std::uint32_t tieBreak;
    std::uint32_t index;

    explicit SSolidSortKey(const SDefaultNodeEntry& entry, std::uint32_t at)
        : order(std::uint64_t{~(static_cast<std::uint32_t>(entry.key) ^ 0x80000000u)} << 32 | entry.materialRank),
          tieBreak(static_cast<std::uint32_t>(entry.tieBreak) ^ 0x80000000u),
          index(at) {}

    bool operator<(const SSolidSortKey& other) const {
        return order != other.order ? order < other.order : tieBreak < other.tieBreak;
    }
};

/// The root's tree in pre-order, as the registration walk visits it, kept until any tree changes: read in order, it
/// tells the walk which nodes come next, so that their memory is asked for ahead, which following the links of the
/// nodes would only give one at a time.
struct CSceneManager::STreeOrder {
    struct SEntry {
        ISceneNode* node;
        std::uint32_t afterSubtree;  ///< The place of the next node that is not in this one's subtree.
    };

    /// True when the order holds the tree of root as it stands.
    bool isCurrent(const ISceneNode& root) const {
        return m_root == &root && m_version == ISceneNode::getStructureVersion();
    }
    void rebuild(ISceneNode& root);
    const std::vector<SEntry>& entries() const { return m_entries; }

private:
    std::vector<SEntry> m_entries;
    std::vector<std::uint32_t> m_open;  ///< The places of the ancestors of the node being added.
    const ISceneNode* m_root = nullptr;
    std::uint64_t m_version = 0;
};

/// The vectors keep their storage, so a steady frame allocates nothing.
struct CSceneManager::SRenderLists {
    STreeOrder treeOrder;
    SMaterialRanks materialRanks;
    std::vector<SSolidSortKey> solidKeys;
    std::vector<SDefaultNodeEntry> solidSorted;
    std::vector<SUnsortedNodeEntry> cameras;
    std::vector<SDistanceNodeEntry> lights;
    std::vector<SUnsortedNodeEntry> early;
    std::vector<SDefaultNodeEntry> solid;
    std::vector<SRenderDataSortNodeEntry> shadowVolumes;
    std::vector<SRenderDataSortNodeEntry> byRenderData;
    std::vector<SUnsortedNodeEntry> shadowCasters;
    std::vector<STransparentNodeEntry> transparent;
};

}  // namespace kelvor::scene
