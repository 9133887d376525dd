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

    bool operator<(const SDefaultNodeEntry& other) const {
        return key != other.key ? key > other.key : precedesByMaterial(other);
    }

    bool precedesByMaterial(const SDefaultNodeEntry& other) const {
        if (material != other.material) {
            if (!material || !other.material) return !material;
            if (*material < *other.material) return true;
            if (*other.material < *material) return false;
        }
        return tieBreak < other.tieBreak;
    }
};

struct CSceneManager::STransparentNodeEntry : SDefaultNodeEntry {
    float distance;

    bool operator<(const STransparentNodeEntry& other) const {
        if (key != other.key) return key > other.key;
        return distance != other.distance ? distance > other.distance : precedesByMaterial(other);
    }
};

/// The vectors keep their storage, so a steady frame allocates nothing.
struct CSceneManager::SRenderLists {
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
