// What the panels show of the heroes: the battle's party panel and the in-game menu's cards give each hero's hit
// points, magic points, limit gauge and level as he holds them, on every frame, whatever changed them (a blow, an
// item, a script's call).

#include "support/PlayRuleSight.h"

#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace support::rules {
namespace {

std::string memberOf(IMenuBase& menu, const std::string& path, const char* member) {
    qbswf::character* clip = menu.Find(path.c_str());
    if (!clip || !clip->get_visible()) return {};
    qbswf::as_value value;
    if (!clip->get_member(qbswf::qb_string(member), &value)) return {};
    return value.to_string();
}

/// The whole numbers of a text, in their order, whatever words stand between them.
std::vector<long long> numbersIn(const std::string& text) {
    std::vector<long long> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        long long value = 0;
        // Twelve digits are more than any figure the game holds; a longer run is read no further.
        for (int digits = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
            if (digits < 12) value = value * 10 + (text[i] - '0');
        numbers.push_back(value);
    }
    return numbers;
}

std::string figures(const std::vector<long long>& numbers) {
    std::string out;
    for (long long n : numbers) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

/// The battle's party panel gives each hero of its line "HP hp/max  MP mp/max  Limit gauge%" as he holds them, and
/// the in-game menu's cards give each member's level, hit points and magic points as he holds them: in a battle the
/// heroes as they stand, in the field the party's members.
class PanelsShowWhatTheHeroesHold final : public PlayRule {
public:
    static constexpr int kPlaces = 3;
    static constexpr int kCards = 3;
    /// The frames a line may take to follow a change: the battle's step shows it, and a change made between two
    /// steps (a tap's, a script's) shows at the next one.
    static constexpr int kFollowFrames = 3;

    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus) return "";
        const bool inBattle = game->getState() == GAME_BATTLE;
        if (!inBattle) m_behind.fill(0);
        if (inBattle && menus->isEnabled(MENU_BATTLE))
            if (IMenuBase* hud = menus->getScreen(MENU_BATTLE))
                if (std::string broken = battlePanel(*hud); !broken.empty()) return broken;
        if (menus->isEnabled(MENU_IN_GAME_MENU))
            if (IMenuBase* menu = menus->getScreen(MENU_IN_GAME_MENU)) return cards(*menu, *game, inBattle);
        return "";
    }

private:
    std::string battlePanel(IMenuBase& hud) {
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        for (int place = 0; place < kPlaces; ++place) {
            const std::string line = memberOf(hud, "hero" + std::to_string(place), "text");
            const CCharacterLogic* hero = fighters.TeamMember(static_cast<unsigned short>(place), TEAM_PLAYER);
            int& behind = m_behind[static_cast<std::size_t>(place)];
            if (line.empty() || !hero) {
                behind = 0;
                continue;
            }
            const CCharacterInfo& info = hero->Info();
            // The figures follow the name, which may hold digits of its own.
            const std::size_t named = line.find(info.m_strDisplayName);
            const std::vector<long long> shown =
                numbersIn(named == std::string::npos ? line : line.substr(named + info.m_strDisplayName.size()));
            const std::vector<long long> held = {platform::toInt(info.m_Stat.hp), info.m_Stat.maxHP,
                                                 platform::toInt(info.m_Stat.mp), info.m_Stat.maxMP,
                                                 info.m_nLimitBreak};
            behind = shown == held ? 0 : behind + 1;
            if (behind > kFollowFrames)
                return "the battle's panel reads \"" + line + "\" (" + figures(shown) + ") for " +
                       info.m_strDisplayName + ", who holds hp " + std::to_string(held[0]) + "/" +
                       std::to_string(held[1]) + ", mp " + std::to_string(held[2]) + "/" + std::to_string(held[3]) +
                       ", limit " + std::to_string(held[4]);
        }
        return "";
    }

    /// For each place, the frames its line has read other figures than its hero holds.
    std::array<int, kPlaces> m_behind{};

    struct Held {
        std::string name;
        std::vector<long long> figures;  ///< level, hp, max, mp, max
    };

    static std::vector<Held> holders(GameFlow& game, bool inBattle) {
        std::vector<Held> held;
        if (inBattle) {
            const CCharacterManager& fighters = *CCharacterManager::GetInstance();
            for (unsigned short i = 0; i < fighters.PlayerNum(); ++i)
                if (const CCharacterLogic* hero = fighters.TeamMember(i, TEAM_PLAYER)) {
                    const CCharacterInfo& info = hero->Info();
                    const char* name = MenuMgr::getCharUIName(info.m_strName.c_str());
                    held.push_back({name ? name : "",
                                    {info.m_nLevel, platform::toInt(info.m_Stat.hp), info.m_Stat.maxHP,
                                     platform::toInt(info.m_Stat.mp), info.m_Stat.maxMP}});
                }
            return held;
        }
        if (!game.party()) return held;
        for (const CPlayer* member : game.party()->GetSlots()) {
            if (!member) continue;
            const GameCommon::SCharStat ability = member->GetAbility();
            const char* name = MenuMgr::getCharUIName(member->GetName().c_str());
            held.push_back({name ? name : "",
                            {member->GetLevel(), platform::toInt(ability.hp), ability.maxHP,
                             platform::toInt(ability.mp), ability.maxMP}});
        }
        return held;
    }

    static std::string cards(IMenuBase& menu, GameFlow& game, bool inBattle) {
        const std::vector<Held> held = holders(game, inBattle);
        for (int card = 0; card < kCards; ++card) {
            const std::string path = "member" + std::to_string(card);
            const std::string name = memberOf(menu, path, "name");
            if (name.empty()) continue;
            std::vector<long long> shown = numbersIn(memberOf(menu, path, "level"));
            for (const char* member : {"hpText", "mpText"})
                for (long long n : numbersIn(memberOf(menu, path, member))) shown.push_back(n);
            for (const Held& hero : held) {
                if (hero.name != name) continue;
                if (shown != hero.figures)
                    return "the in-game menu's card " + std::to_string(card) + " shows " + name + " with level, hp, " +
                           "mp " + figures(shown) + ", who holds " + figures(hero.figures);
            }
        }
        return "";
    }
};

}  // namespace

std::unique_ptr<PlayRule> panelsShowWhatTheHeroesHold() {
    return std::make_unique<PanelsShowWhatTheHeroesHold>();
}

}  // namespace support::rules
