#include "qbswf/base/ref_counted.h"

#include <utility>
#include <vector>

namespace qbswf {
namespace {

/// Objects whose last reference went while another was being deleted, newest first. They are deleted one after
/// another, so that freeing a long chain of objects does not nest a destructor for each link.
thread_local const ref_counted* s_waiting_deletion = nullptr;
thread_local bool s_deleting = false;
/// What waits for the deletions in progress to end.
thread_local std::vector<std::function<void()>> s_after_deletions;

}  // namespace

void weak_proxy::destroy() {
    delete this;
}

ref_counted::~ref_counted() {
    detach_weak_proxy();
}

void ref_counted::detach_weak_proxy() const {
    if (weak_proxy* proxy = std::exchange(m_weak_proxy, nullptr)) {
        proxy->m_alive = false;
        if (proxy->m_listed) ++weak_proxy::s_deaths;
        proxy->drop_ref();
    }
}

void ref_counted::destroy() const {
    // Before any destructor runs, so that nothing reaches a half-destroyed object through a weak pointer.
    detach_weak_proxy();
    if (s_deleting) {
        m_next_deletion = s_waiting_deletion;
        s_waiting_deletion = this;
        return;
    }
    s_deleting = true;
    delete this;
    while (const ref_counted* next = s_waiting_deletion) {
        s_waiting_deletion = next->m_next_deletion;
        next->m_weak_proxy = nullptr;
        delete next;
    }
    s_deleting = false;
    // A check may let go of objects in turn, which are then deleted at once.
    for (std::vector<std::function<void()>> checks; !s_after_deletions.empty();) {
        checks.swap(s_after_deletions);
        for (const std::function<void()>& check : checks) check();
        checks.clear();
    }
}

void ref_counted::after_deletions(std::function<void()> check) {
    if (s_deleting)
        s_after_deletions.push_back(std::move(check));
    else
        check();
}

}  // namespace qbswf
