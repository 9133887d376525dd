#include "game/data/WorldServices.h"

namespace {

IWorldServices s_neutral;
IWorldServices* s_current = &s_neutral;

}  // namespace

IWorldServices& WorldServices() {
    return *s_current;
}

void SetWorldServices(IWorldServices* services) {
    s_current = services ? services : &s_neutral;
}
