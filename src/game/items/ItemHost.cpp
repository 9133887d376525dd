/*
 * Holds the installed game host without owning it; null restores the neutral one.
 */
#include "game/items/ItemHost.h"

namespace {

ItemHost s_outsideAGame;
ItemHost* s_current = &s_outsideAGame;

}  // namespace

ItemHost& ItemHost::current() {
    return *s_current;
}

void ItemHost::install(ItemHost* host) {
    s_current = host ? host : &s_outsideAGame;
}
