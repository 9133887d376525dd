#pragma once

#include "game/data/ListedName.h"

#include <array>

// The rows of the text table that the game's code names by number: each has one name here, of type `text_ids::Id`, and
// the code writes the row only through that name. A run of rows that the code reaches by an offset (the tips, the
// help's pages, the display names) is a `text_ids::Run`: its first row is named, and the rows after it are the run's.
// Every other text comes from the data (an item's, a skill's, a quest's or a script's text id).
namespace text_ids {

/// Every row that the code names, the runs by their first rows.
inline constexpr std::array<int, 219> kGameTexts = {
    375,  376,  377,  378,  379,  500,  501,  989,  990,  991,  992,  993,  994,  1005, 1006, 1008, 1009, 1010, 1012,
    1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1024, 1025, 1026, 1027, 1028, 1029, 1031, 1033, 1034,
    1036, 1037, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055,
    1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074,
    1075, 1076, 1077, 1078, 1082, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198, 1199, 1208, 1209, 1210, 1211, 1829,
    1842, 1843, 1845, 1847, 1848, 1849, 1873, 2151, 2179, 2192, 2193, 2194, 2195, 2196, 2197, 2198, 2199, 2200, 2201,
    2202, 2203, 2204, 2205, 2206, 2207, 2208, 2209, 2210, 2211, 2212, 2213, 2214, 2215, 2217, 2218, 2219, 2220, 2221,
    2223, 2224, 2225, 2226, 2227, 2229, 2230, 2231, 2244, 2257, 2271, 2272, 2273, 2274, 2275, 2277, 2278, 2314, 2315,
    2316, 2321, 2322, 2328, 2329, 2330, 2374, 2375, 2376, 2377, 2399, 2404, 2508, 2509, 2512, 2579, 2580, 2584, 2586,
    2587, 2588, 2589, 2590, 2591, 2592, 2593, 2594, 2595, 2596, 2597, 2600, 2601, 2602, 2603, 2604, 2605, 2606, 2607,
    2608, 2609, 2610, 2611, 2612, 2613, 2614, 2615, 2670, 2671, 2672, 2673, 2674, 2675, 2676, 2677, 2678, 2679, 2680,
    2681, 2682, 2683, 2684, 2685, 2686, 2687, 2690, 2691, 2692};

/// A row that the code names.
using Id = names::ListedNumber<kGameTexts>;

/// Rows that follow one another from a named first: the code reaches `first + i` for `i` below `count`.
struct Run {
    Id first;
    int count;
    constexpr int at(int i) const { return first + i; }
    constexpr int last() const { return first + count - 1; }
};

// The words of the questions' and notices' buttons.
inline constexpr Id kYes = 377;
inline constexpr Id kNo = 378;
inline constexpr Id kOk = 1082;
inline constexpr Id kBack = 1059;

// The title.
inline constexpr Id kTouchPrompt = 1209;
inline constexpr Id kNewGameButton = 989;
inline constexpr Id kContinueButton = 990;
inline constexpr Id kSettingsButton = 991;
inline constexpr Id kHelpButton = 1208;
inline constexpr Id kQuitButton = 2226;
inline constexpr Id kMenuHeading = 2227;
/// The labels that the title's movie takes in its eighth to tenth places, of pages the sample's title does not have.
inline constexpr Id kTitleLabel8 = 2376;
inline constexpr Id kTitleLabel9 = 2229;
inline constexpr Id kTitleLabel10 = 2230;
inline constexpr Id kQuitQuestion = 2584;
/// The help's pages: a title, a text and a picture's name each.
inline constexpr int kHelpPages = 13;
inline constexpr Run kHelpTitles{2231, kHelpPages};
inline constexpr Run kHelpTexts{2257, kHelpPages};
inline constexpr Run kHelpPictures{2244, kHelpPages};
/// The lines of the about page, joined in order.
inline constexpr Run kAboutLines{2404, 47};

// The settings.
inline constexpr Id kMusicLabel = 1041;
inline constexpr Id kEffectsLabel = 1042;
inline constexpr Id kVoicesLabel = 1043;
inline constexpr Id kPartyControlLabel = 1044;
inline constexpr Id kJoystickLabel = 2271;
inline constexpr Id kVibrationLabel = 1045;
inline constexpr Id kLanguageLabel = 1046;
inline constexpr Id kSettingsHeading = 1024;
/// Each language's own name, by the settings' language codes 0 to 8.
inline constexpr std::array<Id, 9> kLanguageNames = {1191, 1192, 1194, 1193, 1195, 1196, 1198, 1197, 1199};

// Saving and loading.
inline constexpr Id kSaveHeading = 1025;
inline constexpr Id kLoadHeading = 1210;
/// An empty slot; also the label that the chapter's close gives each member's card.
inline constexpr Id kEmptySlot = 1211;
inline constexpr Id kSaveTimeLabel = 1040;
inline constexpr Id kSaveLevelLabel = 1039;
/// The pattern that names a slot by its chapter.
inline constexpr Id kSlotChapter = 2375;
inline constexpr Id kSaveQuestion = 375;
inline constexpr Id kLoadQuestion = 376;
/// Asked on the title, where no game runs whose play could be lost.
inline constexpr Id kLoadFromTitleQuestion = 2686;
inline constexpr Id kQuitToTitleQuestion = 2204;
inline constexpr Id kNewGameQuestion = 2210;
/// The pattern that names slot 0 as the automatic save, before what the slot holds.
inline constexpr Id kAutosaveName = 2586;
inline constexpr Id kSlotDamaged = 2587;
inline constexpr Id kSlotUnreadable = 2588;
inline constexpr Id kSaveFailed = 2589;
inline constexpr Id kAutosaveFailed = 2590;
inline constexpr Id kSaveFolderUnwritable = 2591;
inline constexpr Id kLoadFailed = 2592;
inline constexpr Id kSaveOverDamagedQuestion = 2593;
inline constexpr Id kSaveIntoAutosaveQuestion = 2594;
/// The options, the tutorials' record or the trophies could not be written.
inline constexpr Id kProgressNotSaved = 2595;
/// Another copy of the game runs on the save folder, so this one saves nothing.
inline constexpr Id kSaveFolderHeldElsewhere = 2596;
/// The game's data lacks a file that it needs: "%s" stands for the file.
inline constexpr Id kDataMissing = 2597;

// The loading screen.
inline constexpr Id kLoadingTitle = 992;
inline constexpr Id kLoadingContinue = 993;
inline constexpr Id kLoadingProgress = 994;
inline constexpr Run kLoadingTips{2151, 26};

// The field: conversations, notices and questions.
inline constexpr Id kSkip = 1060;
inline constexpr Id kNext = 2215;
/// The two developer's lines that its dialog keys show.
inline constexpr Id kDeveloperDialog = 500;
inline constexpr Id kDeveloperDialogOther = 501;
inline constexpr Id kSwitchRefused = 2508;
inline constexpr Id kBagFull = 2207;
inline constexpr Id kTrophyTitle = 2580;
inline constexpr Id kContinueQuestion = 2329;
inline constexpr Id kItemCount = 2606;
inline constexpr Id kReceivedItem = 2608;
inline constexpr Id kReceivedGold = 2607;
inline constexpr Id kGainedExperience = 2609;
inline constexpr Id kReachedLevel = 2610;
inline constexpr Id kNoRoomFor = 2611;
inline constexpr Id kSkillLearnt = 2199;

// A member and the mount.
/// Each character's display name, by its row of the character table, which is its place on the roster for the
/// heroes.
inline constexpr Id kDisplayNames = 1873;
inline constexpr Id kOnlyVuvodudRides = 2192;
inline constexpr Id kOnlyTheLeaderRides = 2193;
inline constexpr Id kNoRidingHere = 2194;
inline constexpr Id kRideQuestion = 2195;
inline constexpr Id kRideWithdrawn = 2196;
inline constexpr Id kMountCannotCome = 2605;
inline constexpr Id kItemUsed = 2200;
inline constexpr Id kItemFailed = 2201;
inline constexpr Id kSkillItemFailed = 2208;
inline constexpr Id kPercentSkillFailed = 2330;
inline constexpr Id kKeepsakeFailed = 2209;

// The in-game menu.
inline constexpr Id kStatus = 1015;
inline constexpr Id kMount = 1016;
inline constexpr Id kShards = 1017;
inline constexpr Id kUseItem = 1018;
inline constexpr Id kLeader = 1019;
inline constexpr Id kMap = 1020;
inline constexpr Id kQuests = 1021;
inline constexpr Id kEquipment = 1022;
inline constexpr Id kLoad = 1026;
inline constexpr Id kHelp = 1027;
inline constexpr Id kQuitToTitle = 1014;
inline constexpr Id kGiveUpRace = 2217;
inline constexpr Id kGiveUpRaceQuestion = 2205;
inline constexpr Id kLevel = 1071;

// The party's pages: a member's figures, the equipment's tabs and kinds.
inline constexpr Id kExperience = 1072;
inline constexpr Id kNextLevel = 1073;
inline constexpr Id kGold = 1074;
inline constexpr Id kWeaponTab = 1075;
inline constexpr Id kArmorTab = 1076;
inline constexpr Id kHelmetTab = 1077;
inline constexpr Id kAccessoryTab = 1078;
inline constexpr Id kSpecialTab = 2272;
inline constexpr Id kItemsTab = 1055;
inline constexpr Id kWeapons = 2218;
inline constexpr Id kArmors = 2219;
inline constexpr Id kHelmets = 2220;
inline constexpr Id kAccessories = 2221;
inline constexpr Id kSkills = 2579;
/// The label of a member's hit points.
inline constexpr Id kHealth = 1061;
inline constexpr Id kMagicPoints = 1062;
inline constexpr Id kAttack = 1063;
inline constexpr Id kDefence = 1064;
inline constexpr Id kMagic = 1065;
inline constexpr Id kSpirit = 1066;
inline constexpr Id kCritical = 1067;
inline constexpr Id kCriticalDamage = 1068;
inline constexpr Id kAccuracy = 1069;
inline constexpr Id kEvade = 1070;
inline constexpr Id kBestEquipment = 2202;
inline constexpr Id kBestEquipmentQuestion = 2197;
inline constexpr Id kNothingWornName = 1028;
inline constexpr Id kNothingWornDescription = 1029;
inline constexpr Id kNothingFits = 2602;
inline constexpr Id kNothingBetter = 2615;
/// A piece's kind as a notice names it, by the equipment's classes in their order: helmet, armour, weapon,
/// accessory.
inline constexpr Run kSlotNames{2316, 4};
inline constexpr Id kEquipped = 2315;

// The shards.
inline constexpr Id kShardsTitle = 1031;
inline constexpr Id kShardMounted = 2198;
inline constexpr Id kChooseAShardFirst = 2603;
inline constexpr Id kNoShardSet = 2604;
inline constexpr Id kNothingWornTakesAShard = 2613;

// The words that the party's pages draw beside the texts their contracts name: a line's button, a count's unit, a
// label.
inline constexpr Id kChoose = 2670;
inline constexpr Id kRemove = 2671;
inline constexpr Id kTake = 2672;
inline constexpr Id kPage = 2673;
inline constexpr Id kSlot = 2674;
inline constexpr Id kShardsCount = 2675;
inline constexpr Id kEmpty = 2676;
inline constexpr Id kOf = 2677;
inline constexpr Id kAirship = 2678;
inline constexpr Id kGoldUnit = 2679;
inline constexpr Id kNothingHere = 2680;
inline constexpr Id kUse = 2681;
inline constexpr Id kMove = 2682;
/// The unit of a count of one: "1 shard in the bag", where more read `kShardsCount`.
inline constexpr Id kShardCount = 2683;
/// The label of what a piece would change in the member's figures.
inline constexpr Id kChange = 2684;

// The shop and the use of items.
inline constexpr Id kShopTitle = 1057;
inline constexpr Id kBuy = 1054;
inline constexpr Id kSell = 2273;
inline constexpr Id kRide = 2274;
inline constexpr Id kUseItemTitle = 1056;
inline constexpr Id kShopOk = 1033;
inline constexpr Id kShopCancel = 1034;
inline constexpr Id kBuyQuestion = 2203;
inline constexpr Id kSellQuestion = 2206;
inline constexpr Id kCannotSell = 2399;
inline constexpr Id kAirshipQuestion = 2512;
inline constexpr Id kEmptyMember = 2277;
inline constexpr Id kTooLittleGold = 2314;
inline constexpr Id kChooseAWareFirst = 2612;
inline constexpr Id kChooseAnItemFirst = 2614;
inline constexpr Id kBought = 2600;
inline constexpr Id kSold = 2601;

// The leader's page, the quests and the maps.
inline constexpr Id kLeaderTitle = 2223;
inline constexpr Id kLeaderHint = 2224;
inline constexpr Id kLeaderLabel = 2225;
inline constexpr Id kLeaderCancel = 379;
inline constexpr Id kQuestDescription = 1036;
inline constexpr Id kFollowQuest = 1037;
inline constexpr Id kWorld = 1058;
/// The world map's places, in its order.
inline constexpr Run kPlaceNames{2278, 20};
inline constexpr Id kTravelQuestion = 2509;

// The battle.
/// The commands and labels of the battle's screen, in the order its movie takes them.
inline constexpr Run kBattleCommands{1829, 12};
inline constexpr Id kPause = 2328;
inline constexpr Id kAllAllies = 2211;
inline constexpr Id kAllFoes = 2212;
inline constexpr Id kEveryone = 2213;
inline constexpr Id kNoBattleItems = 2687;
inline constexpr Id kQueueFull = 1842;
inline constexpr Id kRunFailed = 1843;
inline constexpr Id kStealFailed = 1845;
inline constexpr Id kAmbushed = 1847;
inline constexpr Id kMorphFailed = 1848;
inline constexpr Id kMorphResisted = 1849;
/// Said when a skill is ordered, or comes to its turn, that the hero has not the magic points for.
inline constexpr Id kNotEnoughMagic = 2690;
/// Said when an item ordered comes to its turn with none of it left.
inline constexpr Id kNoneLeft = 2691;
/// What a combatant does, with his name: "%s: %s", the name and the skill's or item's.
inline constexpr Id kActionBy = 2692;
inline constexpr Id kVictory = 1005;
inline constexpr Id kExp = 1006;
inline constexpr Id kResultGold = 2214;
inline constexpr Id kResultItems = 1008;
inline constexpr Id kResultNext = 1009;
inline constexpr Id kTime = 1010;
inline constexpr Id kDamage = 1012;
inline constexpr Id kDefeated = 2275;
inline constexpr Id kResultOk = 1013;
inline constexpr Id kLevelUp = 2685;

// The chapter's close.
inline constexpr Id kChapterHeading = 2374;
/// A title and a text for each chapter before the last, two rows a chapter.
inline constexpr Run kChapterTexts{2179, 12};
/// The ending's title and text, which the last chapter shows.
inline constexpr Run kEndingTexts{2377, 2};

// The race.
inline constexpr Id kReady = 1047;
inline constexpr Id kSet = 1048;
inline constexpr Id kGo = 1049;
inline constexpr Id kFinish = 1050;
inline constexpr Id kRaceTime = 1051;
inline constexpr Id kBestTime = 1052;
inline constexpr Id kRaceReward = 1053;
inline constexpr Id kNewRecord = 2321;
inline constexpr Id kTimeIsUp = 2322;

/// Every run, for the sweeps that hold them to the tables.
inline constexpr std::array<Run, 10> kRuns = {kHelpTitles, kHelpTexts,  kHelpPictures,   kAboutLines,   kLoadingTips,
                                              kSlotNames,  kPlaceNames, kBattleCommands, kChapterTexts, kEndingTexts};

}  // namespace text_ids
