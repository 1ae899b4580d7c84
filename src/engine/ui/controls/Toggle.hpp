#pragma once
/// An on/off control with a check graphic; toggles in a group keep at most one on.

#include <vector>

#include "engine/signals/Event.hpp"
#include "engine/ui/controls/Selectable.hpp"

namespace engine {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler
{
public:
    ~Toggle() override;
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    /// Shown while on.
    Graphic* CheckGraphic() const { return check_.Get(); }
    void SetCheckGraphic(Graphic* g);
    ToggleGroup* Group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);
    Event<bool> OnValueChanged;

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowCheck();
    bool isOn_ = false;
    Ref<Graphic> check_;
    Ref<ToggleGroup> group_;
};

class ToggleGroup final : public Component
{
public:
    /// Whether clicking the one that is on may turn it off.
    bool AllowSwitchOff = false;
    void RegisterToggle(Toggle& t);
    void UnregisterToggle(Toggle& t);
    /// Turns the others off (without their event firing twice).
    void NotifyToggleOn(Toggle& t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine
