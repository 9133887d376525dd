#include "GuiFixture.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/font/CGUIFont.h"

#include <gtest/gtest.h>

using namespace kelvor;
using namespace kelvor::gui;

TEST(BuiltInFont, HoldsTheGlyphsOfTheCharacters32To278TenPixelsHigh) {
    guitest::NullGui g;
    auto* font = static_cast<CGUIFont*>(g.gui.getBuiltInFont());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getType(), EGFT_BITMAP);
    EXPECT_EQ(font->getSpriteBank()->getSprites().size(), 247u);
    EXPECT_EQ(font->getMaxHeight(), 10);
    EXPECT_EQ(font->getDimension(L"A").height, 10);
    EXPECT_EQ(g.device.log.errors(), std::vector<std::string>{});
    // The skin draws its icons from the font's bank.
    EXPECT_EQ(g.gui.getSkin()->getSpriteBank(), font->getSpriteBank());
    EXPECT_EQ(g.gui.getSkin()->getFont(EGDF_TOOLTIP), font);
}
