#pragma once

#include "game/menus/IMenuBase.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

/// The world's 21 places with their states, from which the airship takes the party to another map (screen 17); and
/// the display names of the maps, which the save slots show.
class UI_WorldMap final : public IMenuBase {
public:
    static constexpr int kPlaceCount = 21;
    /// The places in the order of the world map; a map's index is its place number.
    static const std::array<const char*, kPlaceCount> m_pMapName;
    /// How long the travel question may be, with its terminator.
    static constexpr std::size_t kQuestionSize = 500;

    /// Where the map was opened from, which is where closing it returns.
    enum Origin : std::int32_t { FromItemUse = 0, FromMiniMap = 1 };
    /// The state that marks where the party is.
    static constexpr int kHereState = 3;
    /// The place that a level lies in: the level's own name when it is a place, else the name without the number of
    /// its part ("plain1" of the plain); empty when neither is a place.
    static std::string placeOf(std::string_view levelName);
    /// The level that a flight to the place lands in: the place's own when the game knows a level of that name, else
    /// the first level of the place that the party may fly to, else the place's name.
    static std::string levelOf(std::string_view place);

    using IMenuBase::IMenuBase;

    void init(Origin from = FromItemUse);
    void setStr();
    void setOrgMapName();
    void setMapIcon(int a, int b);
    void confirmPopupOK();
    /// The answer to the travel question.
    static void selectPopupProcess(bool yes);

    void initMapUiName();
    /// A map that has a display name keeps it.
    void setUiMapName(const std::string& mapName, const std::string& displayName);
    /// Null for a map that has none.
    const char* getUiMapName(const std::string& mapName) const;
    void clearMap() { m_displayNames.clear(); }

    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = false; }
    bool isOpen() const { return m_open; }
    Origin getOrigin() const { return m_origin; }
    /// The question last asked.
    const std::string& getQuestion() const { return goToTarget; }

private:
    void close();
    void askToTravel(const char* destination);
    void travel(const char* destination);

    bool m_open = false;
    Origin m_origin = FromItemUse;
    /// The travel question, cut to fit kQuestionSize with its terminator.
    std::string goToTarget;
    std::map<std::string, std::string, std::less<>> m_displayNames;
};
