#pragma once

/// Step scripts that hold or pre-set one widget for a part: the vehicle picker, the scroll views, the placement's
/// confirm button and the amount slider.

#include <vector>

#include "engine/scene/Ref.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"

namespace engine {
class Container;
class ScrollRect;
} // namespace engine

namespace QMX::Hud {
class IHud;
}

namespace QMX::Guidance {

class ITutorialGameLookup;

class PauseVehicleSelectorSelection final : public ITutorialScript
{
public:
    explicit PauseVehicleSelectorSelection(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    ITutorialGameLookup& lookup_;
};

class PauseVehicleSelectorPicking final : public ITutorialScript
{
public:
    explicit PauseVehicleSelectorPicking(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    ITutorialGameLookup& lookup_;
};

/// Keeps the picker on the first vehicle's card while the part runs.
class SelectT0OnVehiclePicker final : public ITutorialScript
{
public:
    explicit SelectT0OnVehiclePicker(engine::Container& container);
    void OnStart() override;
    void Update() override;

private:
    ITutorialGameLookup& lookup_;
};

class DisableAllScrollViews final : public ITutorialScript
{
public:
    static constexpr const char* SceneName = "MainScene";
    explicit DisableAllScrollViews(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    ITutorialGameLookup& lookup_;
    std::vector<engine::Ref<engine::ScrollRect>> scrollViews_;
};

class BlockBuildingPlacementConfirmButton final : public ITutorialScript
{
public:
    explicit BlockBuildingPlacementConfirmButton(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    void Block(bool block);
    Hud::IHud& hud_;
};

/// Caps the amount slider of the target selection; the cap stays after the part.
class LimitProductAmountSelectorTutorialScript final : public ITutorialScript
{
public:
    static constexpr int32_t MaxSelectableValue = 2;
    explicit LimitProductAmountSelectorTutorialScript(engine::Container& container);
    void OnStart() override;

private:
    Hud::IHud& hud_;
};

} // namespace QMX::Guidance
