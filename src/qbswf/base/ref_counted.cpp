#include "qbswf/base/ref_counted.h"

#include <utility>

namespace qbswf {

void weak_proxy::destroy() {
    delete this;
}

ref_counted::~ref_counted() {
    detach_weak_proxy();
}

void ref_counted::detach_weak_proxy() const {
    if (weak_proxy* proxy = std::exchange(m_weak_proxy, nullptr)) {
        proxy->m_alive = false;
        proxy->drop_ref();
    }
}

void ref_counted::destroy() const {
    // Before any destructor runs, so that nothing reaches a half-destroyed object through a weak pointer.
    detach_weak_proxy();
    delete this;
}

}  // namespace qbswf
