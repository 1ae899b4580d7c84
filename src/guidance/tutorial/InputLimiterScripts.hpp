#pragma once

/// Step scripts that limit what a tap on the map may open, or switch the map's taps off, for one part.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"

namespace engine {
class Container;
}

namespace QMX::World {
class IMapCameraController;
class IObjectDetails;
class WorldMapInput;
} // namespace QMX::World

namespace QMX::Guidance {

class ITutorialGameLookup;

using SelectionPredicate = std::function<bool(const World::IObjectDetails&)>;
/// The inputs a script changed; one destroyed meanwhile is skipped at the end.
using UsedInputs = std::vector<engine::Ref<World::WorldMapInput>>;

/// Sets a limiter on every world-map input at start and clears it on those inputs at the end.
class SelectionLimiterScript : public ITutorialScript
{
public:
    /// Public for the limiters that inherit it; the class itself is abstract.
    explicit SelectionLimiterScript(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

protected:
    virtual SelectionPredicate Predicate() = 0;

    ITutorialGameLookup& lookup_;
    UsedInputs usedInputs_;
};

class BlockWorldMapInputTutorialScript final : public ITutorialScript
{
public:
    explicit BlockWorldMapInputTutorialScript(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    ITutorialGameLookup& lookup_;
    UsedInputs usedInputs_;
};

class LimitSelectionToExtractor final : public SelectionLimiterScript
{
public:
    using SelectionLimiterScript::SelectionLimiterScript;

private:
    SelectionPredicate Predicate() override;
};

/// Taps on vehicles and fortune tellers are handled before any limiter, so they still work.
class AllowOnlyVehicleTaps final : public SelectionLimiterScript
{
public:
    using SelectionLimiterScript::SelectionLimiterScript;

private:
    SelectionPredicate Predicate() override;
};

class LimitSelectionToHeadquarters final : public SelectionLimiterScript
{
public:
    using SelectionLimiterScript::SelectionLimiterScript;

private:
    SelectionPredicate Predicate() override;
};

/// Also locks the camera, and leaves it locked: a later step of the lesson releases it.
class LimitSelectionToCityWithOrder final : public SelectionLimiterScript
{
public:
    explicit LimitSelectionToCityWithOrder(engine::Container& container);
    void OnStart() override;

private:
    SelectionPredicate Predicate() override;
    World::IMapCameraController& camera_;
};

class LimitSelectionToProcessor final : public SelectionLimiterScript
{
public:
    using SelectionLimiterScript::SelectionLimiterScript;

private:
    SelectionPredicate Predicate() override;
};

class LimitSelectionToMainRegion final : public SelectionLimiterScript
{
public:
    using SelectionLimiterScript::SelectionLimiterScript;

private:
    SelectionPredicate Predicate() override;
};

class LimitSelectionToOtherThanMainRegion final : public SelectionLimiterScript
{
public:
    using SelectionLimiterScript::SelectionLimiterScript;

private:
    SelectionPredicate Predicate() override;
};

/// Sets `predicate` as the limiter of every live input given; none clears it.
void SetSelectionLimiter(const UsedInputs& inputs, const SelectionPredicate& predicate);
UsedInputs HoldInputs(const std::vector<World::WorldMapInput*>& inputs);

} // namespace QMX::Guidance
