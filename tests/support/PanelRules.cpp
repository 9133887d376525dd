// What the panels show of the heroes: the battle's party panel, the in-game menu's cards, the status page, Use Item's
// member lines, the change of leader's list, the battle's result and the chapter's page give each hero's hit points,
// magic points, limit gauge, level and experience as he holds them, on every frame, whatever changed them (a blow, an
// item, a script's call). A line of any other screen that names a hero with figures after his name is a place the rule
// does not read, and breaks it: a new page that shows a hero comes with its reading here.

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

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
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

    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus) return "";
        const bool inBattle = game->getState() == GAME_BATTLE;
        if (!inBattle) m_behind.fill(0);
        if (inBattle && menus->isEnabled(MENU_BATTLE))
            if (IMenuBase* hud = menus->getScreen(MENU_BATTLE))
                if (std::string broken = battlePanel(*hud); !broken.empty()) return broken;
        if (menus->isEnabled(MENU_IN_GAME_MENU))
            if (IMenuBase* menu = menus->getScreen(MENU_IN_GAME_MENU))
                if (std::string broken = cards(*menu, *game, inBattle); !broken.empty()) return broken;
        const std::vector<Member> members = partyMembers(*game);
        if (std::string broken = pages(*menus, members); !broken.empty()) return broken;
        return unread(sight, *game, members);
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

    /// A member of the party as the pages read him: the names they give him and what he holds.
    struct Member {
        std::vector<std::string> names;
        long long level = 0, hp = 0, maxHP = 0, mp = 0, maxMP = 0, exp = 0, nextExp = 0;
        bool topLevel = false;
    };

    static std::vector<Member> partyMembers(GameFlow& game) {
        std::vector<Member> members;
        if (!game.party()) return members;
        for (const CPlayer* player : game.party()->GetSlots()) {
            if (!player) continue;
            const GameCommon::SCharStat a = player->GetAbility();
            Member member;
            if (const char* name = MenuMgr::getCharUIName(player->GetName().c_str()); name && *name)
                member.names.emplace_back(name);
            if (std::string shown = player->DisplayName(); !shown.empty()) member.names.push_back(shown);
            member.level = player->GetLevel();
            member.hp = platform::toInt(a.hp);
            member.maxHP = a.maxHP;
            member.mp = platform::toInt(a.mp);
            member.maxMP = a.maxMP;
            member.exp = a.exp;
            member.nextExp = a.nextLevelExp;
            member.topLevel = player->GetLevel() >= CPlayer::MaxLevel;
            members.push_back(std::move(member));
        }
        return members;
    }

    /// The member whose name the line begins with (after the mark of the one chosen), and the line after the name.
    static const Member* namedBy(const std::string& line, const std::vector<Member>& members, std::string& rest) {
        const std::size_t start = line.rfind("> ", 0) == 0 ? 2 : 0;
        const Member* found = nullptr;
        std::size_t longest = 0;
        for (const Member& member : members)
            for (const std::string& name : member.names)
                if (name.size() > longest && line.compare(start, name.size(), name) == 0) {
                    found = &member;
                    longest = name.size();
                }
        if (found) rest = line.substr(start + longest);
        return found;
    }

    /// The name of the character-table record whose name the line begins with, if any.
    static const std::string* namedByARecord(const std::string& line) {
        const std::size_t start = line.rfind("> ", 0) == 0 ? 2 : 0;
        for (const auto& [key, record] : CCharacterManager::GetInstance()->CharacterInfo()) {
            const std::string& name = record.m_strDisplayName;
            // A name followed by more letters is another's ("Dudo" in "Dudod").
            if (!name.empty() && line.compare(start, name.size(), name) == 0 &&
                (line.size() == start + name.size() ||
                 !std::isalpha(static_cast<unsigned char>(line[start + name.size()]))))
                return &name;
        }
        return nullptr;
    }

    /// A page's lines that each name a member and give his figures after the name.
    struct Place {
        int screen;
        const char* stem;
        int rows;
        const char* what;
        /// What the line must read, from what the member holds; empty where the line's figures are the member's.
        std::string (*judge)(const std::vector<long long>& shown, const Member& member);
    };
    static std::string expect(const std::vector<long long>& shown, const std::vector<long long>& held,
                              const char* names) {
        return shown == held ? "" : std::string(names) + " " + figures(held);
    }
    static constexpr Place kPages[] = {
        // Use Item's member lines: "Name HP hp/max".
        {MENU_VENDER, "member", 3, "Use Item's member line",
         [](const std::vector<long long>& shown, const Member& m) {
             return expect(shown, {m.hp, m.maxHP}, "hp");
         }},
        // The change of leader's list: "Name  Level l  HP hp/max".
        {MENU_LEADER_CHANGE, "member", 7, "the change of leader's line",
         [](const std::vector<long long>& shown, const Member& m) {
             return expect(shown, {m.level, m.hp, m.maxHP}, "level, hp");
         }},
        // The battle's result: "Name  EXP before -> after  (next n)": the experience after is what the hero holds,
        // below the top level, where the battle gives none.
        {MENU_BATTLE_RESULT, "line", 4, "the battle result's line",
         [](const std::vector<long long>& shown, const Member& m) -> std::string {
             if (m.topLevel || (shown.size() >= 2 && shown[1] == m.exp)) return "";
             return "experience " + std::to_string(m.exp);
         }},
        // The chapter's page: "Name  Level l  EXP exp/next".
        {MENU_CHAPTER_RESULT, "line", 8, "the chapter page's line",
         [](const std::vector<long long>& shown, const Member& m) {
             return expect(shown, {m.level, m.exp, m.nextExp}, "level, exp, next");
         }},
        // The status page: the member's name and level, with his health and experience on the lines under it.
        {MENU_INVEN, "member", 0, "the status page's name line",
         [](const std::vector<long long>& shown, const Member& m) { return expect(shown, {m.level}, "level"); }},
    };
    /// The status page's lines under the name, which give the figures of the member named above them.
    struct Under {
        const char* path;
        std::vector<long long> (*held)(const Member& member);
        const char* names;
    };
    static inline const Under kStatusLines[] = {
        {"health",
         [](const Member& m) {
             return std::vector<long long>{m.hp, m.maxHP, m.mp, m.maxMP};
         },
         "hp, mp"},
        {"experience",
         [](const Member& m) {
             return std::vector<long long>{m.exp, m.nextExp};
         },
         "exp, next"},
    };

    static std::string lineOf(const Place& place, int row) {
        return place.rows == 0 ? std::string(place.stem) : place.stem + std::to_string(row);
    }

    /// Whether a line of a screen is one that the rule reads.
    static bool read(int screen, const std::string& path) {
        const auto numbered = [&](const char* stem) {
            const std::size_t n = std::char_traits<char>::length(stem);
            if (path.compare(0, n, stem) != 0 || path.size() == n) return false;
            std::size_t i = n;
            while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i]))) ++i;
            return i > n && (i == path.size() || path[i] == '.');
        };
        if (screen == MENU_BATTLE) return numbered("hero");
        if (screen == MENU_IN_GAME_MENU) return numbered("member");
        for (const Place& place : kPages)
            if (place.screen == screen &&
                (place.rows == 0 ? path == place.stem || path.rfind(std::string(place.stem) + ".", 0) == 0
                                 : numbered(place.stem)))
                return true;
        return false;
    }

    std::string pages(MenuMgr& menus, const std::vector<Member>& members) {
        std::map<std::string, int> behind;
        std::string broken;
        for (const Place& place : kPages) {
            IMenuBase* menu = menus.isEnabled(place.screen) && !menus.isClosing(place.screen)
                                  ? menus.getScreen(place.screen)
                                  : nullptr;
            if (!menu) continue;
            for (int row = 0; row < std::max(place.rows, 1); ++row) {
                const std::string path = lineOf(place, row);
                const std::string line = memberOf(*menu, path, "text");
                std::string rest;
                const Member* member = line.empty() ? nullptr : namedBy(line, members, rest);
                std::string held;
                if (!member) {
                    // A line that names one who left the party (a page drawn before he left) is held to nobody.
                    const std::string* gone = line.empty() ? nullptr : namedByARecord(line);
                    if (!gone || place.screen == MENU_BATTLE_RESULT) continue;
                    held = "no place in the party";
                    member = &m_nobody;
                    m_nobody.names = {*gone};
                } else {
                    held = place.judge(numbersIn(rest), *member);
                }
                if (held.empty() && place.screen == MENU_INVEN)
                    for (const Under& under : kStatusLines) {
                        const std::vector<long long> shown = numbersIn(memberOf(*menu, under.path, "text"));
                        if (std::string wrong = expect(shown, under.held(*member), under.names); !wrong.empty()) {
                            held = wrong + " (its " + under.path + " line reads " + figures(shown) + ")";
                            break;
                        }
                    }
                const std::string key = std::to_string(place.screen) + path;
                if (held.empty()) continue;
                const int frames = m_pageBehind[key] + 1;
                behind[key] = frames;
                if (frames > kFollowFrames && broken.empty())
                    broken = place.what + std::string(" (screen ") + std::to_string(place.screen) + ", " + path +
                             ") reads \"" + line + "\" for " + member->names.front() + ", who holds " + held;
            }
        }
        m_pageBehind = std::move(behind);
        return broken;
    }

    /// The screens whose words are no page of the heroes' figures: what is said (a talk, a notice, the tutorial), a
    /// save's record of the game it holds, the cheats' page and the screens that come and go by themselves.
    static bool tellsRatherThanShows(int screen) {
        switch (screen) {
        case MENU_DIALOG:
        case MENU_DIALOG_DEBUG:
        case MENU_GET_ITEM:
        case MENU_TUTORIAL:
        case MENU_SAVE_LOAD:
        case MENU_CHEAT:
        case MENU_MAP_TITLE:
        case MENU_TRANSITION:
        case MENU_LOADING: return true;
        default: return false;
        }
    }

    /// A line drawn on a page that begins with a hero's name and gives figures after it, which no reading above
    /// covers.
    static std::string unread(const RuleSight& sight, GameFlow& game, const std::vector<Member>& members) {
        std::vector<std::string> names;
        for (const Member& member : members)
            for (const std::string& name : member.names) names.push_back(name);
        if (game.getState() == GAME_BATTLE) {
            const CCharacterManager& fighters = *CCharacterManager::GetInstance();
            for (unsigned short i = 0; i < fighters.PlayerNum(); ++i)
                if (const CCharacterLogic* hero = fighters.TeamMember(i, TEAM_PLAYER))
                    names.push_back(hero->Info().m_strDisplayName);
        }
        for (const ShownElement& element : sight.shown()) {
            if (element.button || element.text.empty() || tellsRatherThanShows(element.screen) ||
                read(element.screen, element.path))
                continue;
            for (const std::string& name : names) {
                // A hero's line begins with his name, after the mark of the one chosen: a piece "of" him or a
                // count beside it is no figure of his.
                const std::size_t at = element.text.rfind("> ", 0) == 0 ? 2 : 0;
                if (name.empty() || element.text.compare(at, name.size(), name) != 0) continue;
                const std::string after = element.text.substr(at + name.size());
                if (std::none_of(after.begin(), after.end(),
                                 [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                    continue;
                return "screen " + std::to_string(element.screen) + " draws \"" + element.text + "\" (" + element.path +
                       "), naming " + name +
                       " with figures that no reading of this rule holds to "
                       "what he holds";
            }
        }
        return "";
    }

    /// For each page's line, the frames it has read other figures than its member holds.
    std::map<std::string, int> m_pageBehind;
    /// The one a line names who is of the party no more.
    Member m_nobody;
};

}  // namespace

std::unique_ptr<PlayRule> panelsShowWhatTheHeroesHold() {
    return std::make_unique<PanelsShowWhatTheHeroesHold>();
}

}  // namespace support::rules
