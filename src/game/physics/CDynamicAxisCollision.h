#pragma once

#include "game/physics/RadixSort.h"

class CAxisCollideObject;

/// The broad phase: finds the overlapping boxes by sweeping along x. It borrows its bodies, and takes any number.
class CDynamicAxisCollision {
public:
    void Register(CAxisCollideObject* body);
    void EraseObject(CAxisCollideObject* body);
    void ReleaseAll();

    /// Refills every body's overlap list, then tells each. Boxes that touch overlap.
    void Update();

    /// The endpoints by ascending x: 2i is the minimum of the i-th registered body and 2i + 1 its maximum.
    std::span<const uint32_t> Sort();

private:
    void FindPairs(std::span<const uint32_t> order);

    RadixSort m_sorter;
    std::vector<CAxisCollideObject*> m_bodies;
    std::vector<float> m_endpoints;
};
