#pragma once

#include "game/menus/IMenuBase.h"
#include "kelvor/core/math/vector2d.h"

#include <array>
#include <cstdint>
#include <string_view>

/// A picture of the current map with the leader and the quests' targets on it (screen 13), opened from the in-game
/// menu; the game state places the markers. From it the player goes back or on to the world map.
class UI_MiniMap final : public IMenuBase {
public:
    static constexpr int kPictureCount = 24;
    /// The maps that have a picture of their own and, at the same index, its width and height.
    static const std::array<const char*, kPictureCount> m_pMiniMapName;
    static const std::array<std::array<std::int32_t, 2>, kPictureCount> m_pMapWH;
    /// The picture size of a map that has none of its own: square, so that the whole rectangle shows undistorted.
    static constexpr std::int32_t kUnlistedSide = 480;

    enum IconKind : int { Hero = 0, MainQuest = 1, SubQuest = 2, Other = 3 };

    using IMenuBase::IMenuBase;

    /// A rectangle in world units, as the screen takes it.
    struct Rectangle {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
    };

    /// The current map's rectangle in world units.
    void init(int minX, int minY, int maxX, int maxY);
    /// The picture's width and height for a map: its own, or the square of a map that has none.
    static std::array<std::int32_t, 2> PictureSize(std::string_view map);
    /// The square about the middle of a map's extent whose central part, as a picture of that width and height shows
    /// it, holds the whole extent: the rectangle to give `init`, so that every place of the map lies on the picture.
    static Rectangle FrameWholeMap(float width, float height, float minX, float minY, float maxX, float maxY);
    void setIcon(int kind, int x, int y, const char* text, int number, int angle);
    /// Where a world point lies on a picture of width W and height H that shows the central part of the rectangle.
    static kelvor::core::vector2df GetImagePos(float height, float width, float minX, float minY, float maxX,
                                               float maxY, float x, float y);

    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = false; }
    bool isOpen() const { return m_open; }
    int getImageWidth() const { return m_imageWidth; }
    int getImageHeight() const { return m_imageHeight; }
    Rectangle getRectangle() const { return {m_minX, m_minY, m_maxX, m_maxY}; }

private:
    bool m_open = false;
    std::int32_t m_minX = 0;
    std::int32_t m_minY = 0;
    std::int32_t m_maxX = 0;
    std::int32_t m_maxY = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_imageWidth = kUnlistedSide;
    std::int32_t m_imageHeight = kUnlistedSide;
};
