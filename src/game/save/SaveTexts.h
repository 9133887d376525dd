#pragma once

/// The ids, in the text table, of what the save and load screens, the questions around them and the notices of a
/// failed save show the player. The screens, the game flow and the tests that read the screens all name them here.
namespace save::texts {

inline constexpr int EmptySlot = 1211;
inline constexpr int SaveQuestion = 375;
inline constexpr int LoadQuestion = 376;
/// Asked on the title, where no game runs whose play could be lost.
inline constexpr int LoadFromTitleQuestion = 2686;
inline constexpr int QuitToTitle = 2204;
inline constexpr int NewGameQuestion = 2210;
/// The pattern that names slot 0 as the automatic save, before what the slot holds.
inline constexpr int AutosaveName = 2586;
inline constexpr int Damaged = 2587;
inline constexpr int Unreadable = 2588;
inline constexpr int SaveFailed = 2589;
inline constexpr int AutosaveFailed = 2590;
inline constexpr int FolderUnwritable = 2591;
inline constexpr int LoadFailed = 2592;
inline constexpr int SaveOverDamaged = 2593;
inline constexpr int SaveIntoAutosave = 2594;
/// The options, the tutorials' record or the trophies could not be written.
inline constexpr int ProgressNotSaved = 2595;
/// Another copy of the game runs on the save folder, so this one saves nothing.
inline constexpr int FolderHeldElsewhere = 2596;

}  // namespace save::texts
