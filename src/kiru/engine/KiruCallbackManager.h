#pragma once

#include <memory>
#include <vector>

#include "kiru/base/Memory.h"

namespace kiru {

class KiruCallback : public Allocated {
public:
    virtual ~KiruCallback() = default;
    virtual void Send() = 0;
};

/// Callbacks that wait to be sent. Those still waiting at its end are dropped unsent.
class KiruCallbackManager {
public:
    void Add(std::unique_ptr<KiruCallback> callback) {
        if (callback) m_callbacks.push_back(std::move(callback));
    }

    void SendAll() {
        for (const auto& callback : std::exchange(m_callbacks, {})) callback->Send();
    }

private:
    std::vector<std::unique_ptr<KiruCallback>> m_callbacks;
};

}  // namespace kiru
