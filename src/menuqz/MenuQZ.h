#pragma once

#include "menuqz/RenderQZ.h"

/// A movie that is its own listener. Named menu states may be stacked on it; with none, its events and commands go
/// nowhere and every event may be handled.
class MenuQZ : public RenderQZ, public RenderQZ::EventListener {
public:
    MenuQZ() { SetEventListener(this); }

    void Unload() override;
    void Update(std::uint32_t milliseconds, bool catchUp) override;

    void OnEvent(Event&) override {}
    void OnFSCommand(const char*, const char*) override {}
    bool CanHandleEvent(Event&) override { return true; }
    virtual void SetFocusDefault() {}
    virtual bool PushMenu(const char*) { return false; }
    virtual bool SwitchMenu(const char*) { return false; }
    virtual bool PopMenu() { return false; }
};
