#pragma once

/// The words that the party's pages draw beside the texts their contracts name: a line's button, a count's unit, a
/// label. Each is a text of the table, so that a page reads in the player's language throughout.
namespace page_words {

inline constexpr int kChoose = 2670;
inline constexpr int kRemove = 2671;
inline constexpr int kTake = 2672;
inline constexpr int kPage = 2673;
inline constexpr int kSlot = 2674;
inline constexpr int kShardsCount = 2675;
inline constexpr int kEmpty = 2676;
inline constexpr int kOf = 2677;
inline constexpr int kAirship = 2678;
inline constexpr int kGold = 1074;
/// The label of a member's hit points.
inline constexpr int kHealth = 1061;
inline constexpr int kGoldUnit = 2679;
inline constexpr int kNothingHere = 2680;
inline constexpr int kUse = 2681;
inline constexpr int kMove = 2682;
/// The unit of a count of one: "1 shard in the bag", where more read `kShardsCount`.
inline constexpr int kShardCount = 2683;
/// The label of what a piece would change in the member's figures.
inline constexpr int kChange = 2684;

}  // namespace page_words
