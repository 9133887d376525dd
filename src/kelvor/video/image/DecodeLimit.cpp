/*
 * Keeps one pixel limit per thread, unlimited at first; a scope saves the value it replaces and
 * restores it when it ends.
 */
#include "kelvor/video/image/DecodeLimit.h"

#include <limits>

namespace kelvor::video {

namespace {

thread_local uint64_t t_limit = std::numeric_limits<uint64_t>::max();

}  // namespace

CScopedDecodeLimit::CScopedDecodeLimit(uint64_t pixels) : m_outer(t_limit) {
    t_limit = pixels;
}

CScopedDecodeLimit::~CScopedDecodeLimit() {
    t_limit = m_outer;
}

uint64_t CScopedDecodeLimit::current() {
    return t_limit;
}

}  // namespace kelvor::video
