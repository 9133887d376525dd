/*
 * Runs a stack of menus over one movie. Registering ties a state to a character and hides it;
 * SetMenu and PopMenu then move states on and off the stack, call their hooks, play their labels
 * and set the context in which characters are searched and hit. A state that leaves is marked
 * Hiding, and Update hides its character once the clip has stopped. Events go to the stacked state
 * that holds their character, commands to the top one.
 */
#include "menuqz/MenuQZ.h"

#include "qbswf/base/log.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <cstring>

namespace {

qbswf::sprite_instance* asSprite(qbswf::character* character) {
    return qbswf::cast_to<qbswf::sprite_instance>(character);
}

bool hasLabel(qbswf::character* character, const char* label) {
    qbswf::sprite_instance* sprite = asSprite(character);
    return sprite && sprite->get_frameid_from_label(label) >= 0;
}

}  // namespace

void MenuQZ::Unload() {
    RenderQZ::Unload();
    for (int c = 0; c < kControllerCount; ++c) GetController(c).Reset();
    // The states are forgotten, not deleted, and get no OnCovered or OnRemoved. Their maker must
    // keep them alive until this point.
    m_states.clear();
    m_stack.clear();
}

void MenuQZ::setSpriteEnabled(qbswf::character* character, bool enabled) {
    if (qbswf::sprite_instance* sprite = asSprite(character)) sprite->set_enabled(enabled);
}

void MenuQZ::RegisterState(State* state, const char* path) {
    if (!state) return;
    state->owner = this;
    // A state whose character is not found is registered all the same and can be stacked; the code
    // below copes with its null character.
    m_states.push_back(state);
    state->character = Find(path ? path : state->name.c_str());
    if (qbswf::character* character = state->character.get_ptr()) character->set_visible(false);
    state->OnRegistered();
}

void MenuQZ::RegisterStates(State* const* states, int count) {
    for (int i = 0; i < count; ++i) {
        RegisterState(states[i]);
        if (!states[i]->character && qbswf::get_verbose_parse())
            qbswf::log_msg("menu %s not found", states[i]->name.c_str());
    }
    for (qbswf::character* button : FindCharacters(GetContext(), "btn", 0)) setSpriteEnabled(button, true);
}

MenuQZ::State* MenuQZ::GetState(const char* name) const {
    if (!name) return nullptr;
    // Of two states with one name, the first registered wins.
    const auto found =
        std::find_if(m_states.begin(), m_states.end(), [&](State* state) { return state->name == name; });
    return found == m_states.end() ? nullptr : *found;
}

bool MenuQZ::IsStateInStack(const State* state) const {
    return std::find(m_stack.begin(), m_stack.end(), state) != m_stack.end();
}

std::optional<bool> MenuQZ::SetMenu(const char* name, bool push) {
    State* next = GetState(name);
    // An unknown name leaves the stack and the shown menu untouched.
    if (!next) return std::nullopt;
    const bool animate = (GetInputFlags() & NoAnimations) == 0;
    if (State* top = GetCurrentState()) {
        top->OnCovered(false);
        if (!push) top->OnRemoved();
        qbswf::character* character = top->character.get_ptr();
        if (animate) {
            // A push prefers "focus_out", which leaves the menu in view as Covered. A switch, or a
            // push over a menu without that label, plays "hide" and marks it Hiding. With neither
            // label the status stays as it was.
            if (push && hasLabel(character, "focus_out")) {
                PlayAnim(character, "focus_out");
                top->status = State::Covered;
            } else if (hasLabel(character, "hide")) {
                PlayAnim(character, "hide");
                top->status = State::Hiding;
            }
        }
        // Taken before the new menu sets its own focus, so that PopMenu can give it back.
        top->savedFocus = GetController(0).focus.get_ptr();
        if (GetInputFlags() & StatesEnable) setSpriteEnabled(character, false);
        if (!push) m_stack.pop_back();
    }
    m_stack.push_back(next);
    qbswf::character* character = next->character.get_ptr();
    if (character) {
        character->set_visible(true);
        if (GetInputFlags() & StatesEnable) setSpriteEnabled(character, true);
        SetContext(character);
    }
    if (animate) PlayAnim(character, "show");
    if (GetInputFlags() & FocusedTakesAll) SetFocusDefault();
    next->OnAboutToShow();
    const bool shown = next->OnShown();
    // Set after OnShown, so the hook still sees the former status. A menu reopened while it is
    // Hiding must leave that status, or Update would hide it again.
    next->status = State::Shown;
    return shown;
}

void MenuQZ::PopMenu() {
    State* top = GetCurrentState();
    if (!top) return;
    const bool animate = (GetInputFlags() & NoAnimations) == 0;
    top->OnCovered(true);
    top->OnRemoved();
    qbswf::character* character = top->character.get_ptr();
    if (animate) PlayAnim(character, "hide");
    top->status = State::Hiding;
    if (GetInputFlags() & StatesEnable) setSpriteEnabled(character, false);
    // When the last menu goes, searches fall back to the whole movie; otherwise the state below
    // narrows them again.
    SetContext(GetFlashRoot());
    m_stack.pop_back();

    State* below = GetCurrentState();
    if (!below) return;
    qbswf::character* shown = below->character.get_ptr();
    if (shown) {
        shown->set_visible(true);
        if (GetInputFlags() & StatesEnable) setSpriteEnabled(shown, true);
        SetContext(shown);
    }
    if (animate && !PlayAnim(shown, "focus_in")) PlayAnim(shown, "show");
    if (GetInputFlags() & FocusedTakesAll) {
        if (qbswf::character* saved = below->savedFocus.get_ptr()) {
            // SetFocus ignores a character that already has the focus, so the focus is dropped
            // first to make its focus events run again.
            ResetFocus(0);
            SetFocus(saved, 0);
        }
        below->savedFocus = nullptr;
    }
    below->OnShown();
    below->status = State::ShownAgain;
}

// Each pop shows the state below before that one goes too: with A, B and C stacked, OnShown runs
// on B and then on A.
void MenuQZ::PopAll() {
    while (!m_stack.empty()) PopMenu();
    SetContext(GetFlashRoot());
}

MenuQZ::State* MenuQZ::GetStateHandler(qbswf::character* character) const {
    // Climbs from the character through its parents for each state, top first, so a button of a
    // covered menu still reaches its own menu.
    for (auto state = m_stack.rbegin(); state != m_stack.rend(); ++state) {
        const qbswf::character* own = (*state)->character.get_ptr();
        for (qbswf::character* at = character; own && at; at = at->get_parent())
            if (at == own) return *state;
    }
    return GetCurrentState();
}

void MenuQZ::OnEvent(Event& event) {
    if (State* state = GetStateHandler(event.character)) state->OnEvent(event);
}

void MenuQZ::OnFSCommand(const char* command, const char* arguments) {
    if (State* state = GetCurrentState()) state->OnFSCommand(command, arguments);
}

bool MenuQZ::CanHandleEvent(Event& event) {
    State* state = GetStateHandler(event.character);
    return state ? state->CanHandleEvent(event) : true;
}

void MenuQZ::Update(std::uint32_t milliseconds, bool catchUp) {
    // The base goes first: it advances the clips and sends clicks that were waiting, so a menu
    // whose click ends here can be hidden in this same call.
    RenderQZ::Update(milliseconds, catchUp);
    if (m_stack.empty() && m_states.empty()) return;
    if (State* top = GetCurrentState()) top->Update(milliseconds);
    for (std::size_t i = 0; i + 1 < m_stack.size(); ++i) {
        qbswf::character* character = m_stack[i]->character.get_ptr();
        if (character && character->get_visible()) m_stack[i]->UpdateCovered(milliseconds);
    }
    // A waiting click of any controller holds back all hiding until a later update.
    bool clickPending = false;
    for (int c = 0; c < kControllerCount; ++c) clickPending = clickPending || GetController(c).clickedPending;
    for (State* state : m_states) {
        qbswf::character* character = state->character.get_ptr();
        if (state->status != State::Hiding || !character || character->get_play_state() != qbswf::character::STOP)
            continue;
        if (character->get_visible() && !clickPending) character->set_visible(false);
    }
}
