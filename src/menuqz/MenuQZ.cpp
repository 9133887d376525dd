#include "menuqz/MenuQZ.h"

void MenuQZ::Unload() {
    RenderQZ::Unload();
    for (int c = 0; c < kControllerCount; ++c) GetController(c).Reset();
}

void MenuQZ::Update(std::uint32_t milliseconds, bool catchUp) {
    RenderQZ::Update(milliseconds, catchUp);
}
