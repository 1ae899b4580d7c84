/*
 * Switches a check graphic on and off and keeps the toggles of a group exclusive. A toggle changes
 * through Set, which may refuse to turn off, updates itself and then has the group turn the others
 * off. The group writes to its members directly instead of calling their Set, so the refusal and a
 * second round of group notices do not come into play. Membership follows the enabled state:
 * OnEnable registers and OnDisable unregisters.
 */
#include "engine/ui/controls/Toggle.hpp"

#include <algorithm>

#include "engine/ui/Graphic.hpp"

namespace engine {

Toggle::~Toggle() = default;

void Toggle::SetCheckGraphic(Graphic* g)
{
    check_ = g;
    ShowCheck();
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (auto* old = group_.Get()) old->UnregisterToggle(*this);
    group_ = group;
    if (group) {
        group->RegisterToggle(*this);
        // A toggle that joins while on wins over the one already on.
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::ShowCheck()
{
    if (Graphic* g = check_.Get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify)
{
    if (on == isOn_) return;
    ToggleGroup* g = group_.Get();
    // The last one on in a group that forbids none stays on.
    if (!on && g && !g->AllowSwitchOff && IsActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles())
            otherOn = otherOn || t != this;
        if (!otherOn) return;
    }
    // The state is set before anyone is told. Listeners of the toggles turned off hear false
    // first, then this one's hear true.
    isOn_ = on;
    ShowCheck();
    if (on && g) g->NotifyToggleOn(*this, notify);
    if (notify) OnValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e)
{
    if (e.Button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (auto* g = group_.Get()) g->RegisterToggle(*this);
    ShowCheck();
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    if (auto* g = group_.Get()) g->UnregisterToggle(*this);
}

void ToggleGroup::RegisterToggle(Toggle& t)
{
    for (auto& r : toggles_)
        if (r.Get() == &t) return;
    toggles_.emplace_back(&t);
}

void ToggleGroup::UnregisterToggle(Toggle& t)
{
    // Also clears out references whose toggle is gone.
    toggles_.erase(
        std::remove_if(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& r) { return !r || r.Get() == &t; }),
        toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify)
{
    for (auto& r : toggles_) {
        Toggle* t = r.Get();
        if (!t || t == &on || !t->isOn_) continue;
        t->isOn_ = false;
        t->ShowCheck();
        if (notify) t->OnValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const
{
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (const auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn_) out.push_back(t);
    return out;
}

// Turns off even the last one, whatever AllowSwitchOff says.
void ToggleGroup::SetAllTogglesOff(bool notify)
{
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn_) {
            t->isOn_ = false;
            t->ShowCheck();
            if (notify) t->OnValueChanged.Invoke(false);
        }
}

} // namespace engine
