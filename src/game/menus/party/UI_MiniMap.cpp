#include "game/menus/party/UI_MiniMap.h"

#include "game/flow/GameState.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/party/UI_WorldMap.h"
#include "platform/Numbers.h"

#include <algorithm>

using namespace screen_calls;

namespace {

enum Command : int { Close = 1, ToWorldMap = 2 };

constexpr int kTitle = 1020;
constexpr int kBack = 1059;

}  // namespace

const std::array<UI_MiniMap::Picture, UI_MiniMap::kPictureCount> UI_MiniMap::kPictures{{
    {"city1", 512, 658},         {"arena_outside", 480, 387},    {"arena_inside", 480, 387},
    {"skydock", 480, 669},       {"seekers_room", 480, 351},     {"plain", 663, 512},
    {"dry_area", 480, 474},      {"volcano_entrance", 659, 512}, {"volcano_inside", 750, 745},
    {"desert", 512, 622},        {"desert_temple", 422, 1024},   {"cave", 673, 750},
    {"prison", 693, 512},        {"ice_mountain", 750, 472},     {"ice_gorge", 432, 1024},
    {"ice_city", 480, 508},      {"holy_tower", 480, 672},       {"training_room", 480, 382},
    {"forest", 745, 750},        {"holy_forest", 480, 453},      {"chamber", 480, 466},
    {"forest_temple", 480, 596}, {"oracle_temple", 480, 410},    {"moon_final_level", 480, 293},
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
    const std::string& map = GameState::GetInstance()->level.name;
    const auto picture =
        std::find_if(kPictures.begin(), kPictures.end(), [&map](const Picture& p) { return map == p.mapName; });
    m_imageWidth = picture == kPictures.end() ? kUnlistedSide : picture->width;
    m_imageHeight = picture == kPictures.end() ? kUnlistedSide : picture->height;
    const int larger = std::max(m_width, m_height);
    callTexts(*this, "setStr", {kTitle, kBack});
    call(*this, "init", {map.c_str(), m_imageWidth, m_imageHeight, larger, minX, minY, maxX, maxY});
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
