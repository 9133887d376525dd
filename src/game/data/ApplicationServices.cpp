#include "game/data/ApplicationServices.h"

#include "platform/Log.h"

#include <cstdlib>

namespace {
constexpr const char* kTag = "Sollerand";
}  // namespace

ApplicationServices::ApplicationServices() : m_hidden(s_running) {
    s_running = this;
}

ApplicationServices::~ApplicationServices() {
    // A service that ends may still reach those made before it, so each leaves its slot only once it has ended.
    while (!m_made.empty()) {
        const Made last = m_made.back();
        m_made.pop_back();
        last.end(last.object);
        m_byKind[last.kind] = nullptr;
    }
    if (s_running == this) s_running = m_hidden;
}

std::size_t ApplicationServices::newKind() {
    static std::size_t kinds = 0;
    return kinds++;
}

void ApplicationServices::keep(std::size_t kind, void* object, Ender end) {
    if (m_byKind.size() <= kind) m_byKind.resize(kind + 1, nullptr);
    m_byKind[kind] = object;
    m_made.push_back({kind, object, end});
}

void ApplicationServices::end(std::size_t kind) {
    void* object = find(kind);
    if (!object) return;
    Ender ender = nullptr;
    for (auto made = m_made.begin(); made != m_made.end(); ++made) {
        if (made->kind != kind) continue;
        ender = made->end;
        m_made.erase(made);
        break;
    }
    if (ender) ender(object);
    m_byKind[kind] = nullptr;
}

ApplicationServices& ApplicationServices::outsideAnApplication(const char* service) {
#ifndef NDEBUG
    platform::log(platform::LogPriority::Error, kTag, "A game service was reached with no application running: %s",
                  service);
    std::abort();
#else
    static bool told = false;
    if (!told) {
        platform::log(platform::LogPriority::Error, kTag, "A game service was reached with no application running: %s",
                      service);
        told = true;
    }
    // Never ended: it stands below every application that starts later, which hides it.
    static ApplicationServices* const standIn = [] {
        auto* outside = new ApplicationServices();
        // It runs only while no application does.
        s_running = outside->m_hidden;
        outside->m_hidden = nullptr;
        return outside;
    }();
    return *standIn;
#endif
}
