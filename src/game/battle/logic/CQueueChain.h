#pragma once

#include "game/data/Singleton.h"

#include <list>

struct SElementEffect {
    int nEffect = 0;
};

/// The element chains: queuing an action of one element behind an action of another gives the second a chain effect
/// when the ordered pair is listed in the element table.
class CQueueChain : public Singleton<CQueueChain> {
public:
    struct SElement {
        int nFirst = 0;
        int nSecond = 0;
        int nEffect = 0;
    };

    /// The first listed row of the ordered pair; without one, effect 0 and false.
    bool GetElementEffect(int first, int second, SElementEffect& result) const;

    /// Reads the element table again; a missing table leaves no chain. Tests change the table with it.
    void Load();

    const std::list<SElement>& Elements() const { return m_listElement; }

private:
    friend class Singleton<CQueueChain>;
    CQueueChain() { Load(); }

    std::list<SElement> m_listElement;
};
