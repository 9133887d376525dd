#pragma once

#include "menuqz/RenderQZ.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A movie that is its own listener, on which named menu states may be stacked: each state is a character of the
/// movie that shows while its state is on top. With no state its events and commands go nowhere.
class MenuQZ : public RenderQZ, public RenderQZ::EventListener {
public:
    /// One menu of the movie. A product derives from it; the owner does not own it.
    class State {
    public:
        enum Status : std::int32_t { None = 0, Shown = 1, Hiding = 2, ShownAgain = 3, Covered = 4 };

        explicit State(std::string name) : name(std::move(name)) {}
        virtual ~State() = default;

        virtual void OnRegistered() {}
        virtual void OnAboutToShow() {}
        virtual void OnRemoved() {}
        /// Its result is SetMenu's.
        virtual bool OnShown() { return true; }
        /// `popping` when the state above it goes, or it goes itself.
        virtual void OnCovered(bool /*popping*/) {}
        virtual void Update(std::uint32_t) {}
        /// While another state is on top and this one still shows.
        virtual void UpdateCovered(std::uint32_t) {}
        virtual void OnEvent(Event&) {}
        virtual void OnFSCommand(const char*, const char*) {}
        virtual bool CanHandleEvent(Event&) { return true; }

        MenuQZ* owner = nullptr;
        std::string name;
        qbswf::weak_ptr<qbswf::character> character;
        qbswf::weak_ptr<qbswf::character> savedFocus;  ///< Controller 0's, while covered.
        Status status = None;
    };

    MenuQZ() { SetEventListener(this); }

    void Unload() override;
    void Update(std::uint32_t milliseconds, bool catchUp) override;

    void OnEvent(Event& event) override;
    void OnFSCommand(const char* command, const char* arguments) override;
    bool CanHandleEvent(Event& event) override;
    virtual void SetFocusDefault() {}

    /// Finds the state's character by the path, or by its name, and hides it.
    void RegisterState(State* state, const char* path = nullptr);
    /// By their names; then every "btn" sprite under the context is enabled.
    void RegisterStates(State* const* states, int count);
    State* GetState(const char* name) const;
    State* GetCurrentState() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    bool IsStateInStack(const State* state) const;
    /// The shown state's answer; none for a name that is not registered.
    std::optional<bool> SetMenu(const char* name, bool push);
    virtual std::optional<bool> PushMenu(const char* name) { return SetMenu(name, true); }
    virtual std::optional<bool> SwitchMenu(const char* name) { return SetMenu(name, false); }
    virtual void PopMenu();
    void PopAll();
    /// The state on the stack, from the top, whose character is this one or holds it; the top state when none.
    State* GetStateHandler(qbswf::character* character) const;

private:
    void setSpriteEnabled(qbswf::character* character, bool enabled);

    std::vector<State*> m_states;
    std::vector<State*> m_stack;
};
