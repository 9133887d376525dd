#pragma once

#include "game/menus/IMenuBase.h"

/// The end of a story chapter (screen 25), with the three party slots' buttons. Closing it posts menu event 30.
class UI_ChapterResult final : public IMenuBase {
public:
    using IMenuBase::IMenuBase;

    void init(int chapter);
    void setCharBnt();
    void OnFSCommand(const char* command, const char* arguments) override;

    /// Read by the pause handling: a host pause opens no in-game menu over it.
    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
};
