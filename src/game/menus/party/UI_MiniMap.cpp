#include "game/menus/party/UI_MiniMap.h"
#include "game/data/TextNumbers.h"

#include "game/data/GameState.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/party/UI_WorldMap.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

using namespace screen_calls;

namespace {

enum Command : int { Close = 1, ToWorldMap = 2 };

}  // namespace

const std::array<const char*, UI_MiniMap::kPictureCount> UI_MiniMap::m_pMiniMapName{
    "city1",    "arena_outside",    "arena_inside",   "skydock",       "seekers_room",  "plain",
    "dry_area", "volcano_entrance", "volcano_inside", "desert",        "desert_temple", "cave",
    "prison",   "ice_mountain",     "ice_gorge",      "ice_city",      "holy_tower",    "training_room",
    "forest",   "holy_forest",      "chamber",        "forest_temple", "oracle_temple", "moon_final_level",
};

const std::array<std::array<std::int32_t, 2>, UI_MiniMap::kPictureCount> UI_MiniMap::m_pMapWH{{
    {512, 658}, {480, 387}, {480, 387},  {480, 669}, {480, 351}, {663, 512}, {480, 474},  {659, 512},
    {750, 745}, {512, 622}, {422, 1024}, {673, 750}, {693, 512}, {750, 472}, {432, 1024}, {480, 508},
    {480, 672}, {480, 382}, {745, 750},  {480, 453}, {480, 466}, {480, 596}, {480, 410},  {480, 293},
}};

void UI_MiniMap::init(int minX, int minY, int maxX, int maxY) {
    enable(MENU_MINI_MAP, true);
    m_open = true;
    m_minX = minX;
    m_minY = minY;
    m_maxX = maxX;
    m_maxY = maxY;
    m_width = maxX - minX;
    m_height = maxY - minY;
    const std::string& map = GameState::GetInstance()->level().name;
    const auto [width, height] = PictureSize(map);
    m_imageWidth = width;
    m_imageHeight = height;
    const int larger = std::max(m_width, m_height);
    // After the texts that the screen's contract names, the label of its way to the world map, in the player's
    // language too.
    callTexts(*this, "setStr", {text_ids::kMap, text_ids::kBack, text_ids::kWorld});
    call(*this, "init", {map.c_str(), m_imageWidth, m_imageHeight, larger, minX, minY, maxX, maxY});
}

std::array<std::int32_t, 2> UI_MiniMap::PictureSize(std::string_view map) {
    const auto picture =
        std::find_if(m_pMiniMapName.begin(), m_pMiniMapName.end(), [map](const char* name) { return map == name; });
    if (picture == m_pMiniMapName.end()) return {kUnlistedSide, kUnlistedSide};
    return m_pMapWH[static_cast<std::size_t>(picture - m_pMiniMapName.begin())];
}

UI_MiniMap::Rectangle UI_MiniMap::FrameWholeMap(float width, float height, float minX, float minY, float maxX,
                                                float maxY) {
    // The picture shows the whole square across its longer side and its share of it across the shorter one, so the
    // square's side is what makes that share hold the map's extent along each.
    const float acrossX = maxX - minX;
    const float acrossY = maxY - minY;
    float side = std::max(acrossX, acrossY);
    if (width > 0 && height > 0)
        side = std::max(acrossX * std::max(1.0f, height / width), acrossY * std::max(1.0f, width / height));
    const float middleX = (minX + maxX) / 2;
    const float middleY = (minY + maxY) / 2;
    // Whole units outwards, so that the square never falls short of the extent.
    return {platform::toInt(std::floor(middleX - side / 2)), platform::toInt(std::floor(middleY - side / 2)),
            platform::toInt(std::ceil(middleX + side / 2)), platform::toInt(std::ceil(middleY + side / 2))};
}

kelvor::core::vector2df UI_MiniMap::GetImagePos(float height, float width, float minX, float minY, float maxX,
                                                float maxY, float x, float y) {
    // Both trims take the x extent: a map's rectangle is square, and the picture shows its central part.
    const float extent = maxX - minX;
    if (height < width) {
        const float margin = (extent - extent * height / width) / 2;
        minY += margin;
        maxY -= margin;
    } else if (height > width) {
        const float margin = (extent - extent * width / height) / 2;
        minX += margin;
        maxX -= margin;
    }
    const float pictureX = (x - minX) / (maxX - minX) * width;
    // The picture's top row is the rectangle's top edge.
    const float pictureY = ((maxY - minY) - (y - minY)) / (maxY - minY) * height;
    return {pictureX, pictureY};
}

void UI_MiniMap::setIcon(int kind, int x, int y, const char* text, int number, int angle) {
    const kelvor::core::vector2df at =
        GetImagePos(static_cast<float>(m_imageHeight), static_cast<float>(m_imageWidth), static_cast<float>(m_minX),
                    static_cast<float>(m_minY), static_cast<float>(m_maxX), static_cast<float>(m_maxY),
                    static_cast<float>(x), static_cast<float>(y));
    const int pictureX = platform::toInt(at.x);
    const int pictureY = platform::toInt(at.y);
    const char* shown = text ? text : "";
    switch (kind) {
    case Hero: call(*this, "setHeroIcon", {angle, pictureX, pictureY}); break;
    case MainQuest: call(*this, "setMainQuest", {shown, number, pictureX, pictureY}); break;
    case SubQuest: call(*this, "setSubQuest", {shown, number, pictureX, pictureY}); break;
    // The movie has no marker for the other objects.
    default: break;
    }
}

void UI_MiniMap::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    switch (commandNumber(command)) {
    case Close:
        enable(MENU_MINI_MAP, false);
        reopenInGameMenu();
        m_open = false;
        break;
    case ToWorldMap:
        enable(MENU_MINI_MAP, false);
        if (MenuMgr* menus = MenuMgr::getInstance())
            if (UI_WorldMap* map = menus->getWorldMap()) map->init(UI_WorldMap::FromMiniMap);
        m_open = false;
        break;
    default: reportUnhandled(command, arguments); break;
    }
}
