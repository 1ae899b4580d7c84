#pragma once

/// Step scripts that present the lesson: highlighted region borders, a pointer from the building shadow to its
/// patch, the dialog kept clear of the shadow, the return to the map view and the step sound.

#include <optional>
#include <string>

#include "core/contracts/Tutorial.hpp"
#include "engine/scene/Ref.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"

namespace engine {
class Container;
class SignalBus;
} // namespace engine

namespace QMX::Hud {
class ConstructionPlacementMode;
class IHud;
} // namespace QMX::Hud

namespace QMX::UI {
class IAudioEmission;
}

namespace QMX::Guidance {

class IObjectPointerSystem;
class ITutorialDialogControl;
class ITutorialGameLookup;

class HighlightRegionsTutorialScript final : public ITutorialScript
{
public:
    explicit HighlightRegionsTutorialScript(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    void Highlight(bool highlight);
    ITutorialGameLookup& lookup_;
};

class PointBuildingShadowToResourcePatchTutorialScript final : public ITutorialScript
{
public:
    explicit PointBuildingShadowToResourcePatchTutorialScript(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    Hud::IHud& hud_;
    ITutorialGameLookup& lookup_;
    IObjectPointerSystem& pointers_;
    std::optional<std::string> spawnedPointerId_;
};

/// Keeps the dialog on the side of the screen away from the building shadow.
class DialogAvoidConstructionShadow final : public ITutorialScript
{
public:
    static constexpr float LeftEdge = 0.45f;
    static constexpr float RightEdge = 0.55f;
    explicit DialogAvoidConstructionShadow(engine::Container& container);
    void OnStart() override;
    void LateUpdate() override;

    /// Where the dialog goes for the shadow at viewport x; none between the edges, both included.
    static std::optional<Core::TutorialWindowPosition> DialogSideFor(float viewportX);

private:
    void Check();
    Hud::IHud& hud_;
    ITutorialGameLookup& lookup_;
    ITutorialDialogControl& dialog_;
    engine::Ref<Hud::ConstructionPlacementMode> view_;
};

class GoToMapView final : public ITutorialScript
{
public:
    explicit GoToMapView(engine::Container& container);
    void OnStart() override;

private:
    engine::SignalBus& bus_;
};

class PlaySfxOnTutorialStep final : public ITutorialScript
{
public:
    explicit PlaySfxOnTutorialStep(engine::Container& container);
    void OnStart() override;

private:
    UI::IAudioEmission& audio_;
};

} // namespace QMX::Guidance
