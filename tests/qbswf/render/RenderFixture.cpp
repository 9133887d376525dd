#include "RenderFixture.h"

#include "support/SampleEffects.h"

#include <gtest/gtest.h>

namespace support {

RenderFixture::RenderFixture(int w, int h) : width(w), height(h), device({w, h}) {
    std::string error;
    EXPECT_TRUE(installSampleEffects(device.data.path(), "qbswf_effects", &error)) << error;
    handler = std::make_unique<qbswf::render_handler_kelvor>(&device.driver());
    context.renderer = handler.get();
}

RenderFixture::~RenderFixture() {
    root = nullptr;
    player = nullptr;
    context.renderer = nullptr;
    handler.reset();
}

Picture RenderFixture::frame(const std::function<void()>& draw, kelvor::video::SColor background,
                             std::string_view name) {
    device.beginFrame(background);
    handler->begin_display({}, 0, 0, width, height, 0, width * 20.0f, 0, height * 20.0f);
    draw();
    handler->end_display();
    return device.endFrame(name);
}

void RenderFixture::fillRect(float x0, float y0, float x1, float y1) {
    const float strip[] = {x0 * 20, y0 * 20, x1 * 20, y0 * 20, x0 * 20, y1 * 20, x1 * 20, y1 * 20};
    handler->draw_mesh_strip(strip, 4);
}

}  // namespace support
