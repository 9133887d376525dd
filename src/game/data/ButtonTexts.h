#pragma once

/// The ids, in the text table, of the words on the buttons of the game's questions and notices.
namespace button_texts {

inline constexpr int Yes = 377;
inline constexpr int No = 378;
inline constexpr int Ok = 1082;

}  // namespace button_texts
