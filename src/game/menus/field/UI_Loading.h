#pragma once

#include "game/data/TextNumbers.h"
#include "game/menus/IMenuBase.h"

/// The loading screen (screen 19): a progress bar, fixed labels and a tip, shown while a level is built. The movie
/// reports once that it stands ready, and later that the player has asked to go on.
class UI_Loading final : public IMenuBase {
public:
    using IMenuBase::IMenuBase;

    /// Switches the screen on for the kind of loading (the chapter shown) with a tip drawn at random.
    void init(int kind);
    void setProgress(int percent);
    void OnFSCommand(const char* command, const char* arguments) override;

    /// The text id of the tip that the last init showed.
    int tip() const { return m_tip; }

private:
    int m_tip = text_ids::kLoadingTips.first;
};
