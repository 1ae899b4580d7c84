#pragma once
/// The crop field's minigame: the units stand in the field's cells, and a pressed finger dragged across the field
/// clears every cell it passes over, each yielding its share.

#include <cstdint>
#include <deque>
#include <optional>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/ui/events/EventInterfaces.hpp"
#include "minigames/collection/CollectionMinigameBase.hpp"

namespace engine {
class Input;
}
namespace QMX::MapObjects {
class CropsRenderer;
}

namespace QMX::Minigames {

class SwipeGestureExplainer;

struct CropsCollectedArgs
{
    /// Where the finger touched the field.
    engine::Vec3 Position;
    /// The units of the cleared cell.
    int Amount = 0;
};

/// The field's touch: lays the units out over its cells, and clears the cells a pressed finger passes over.
class CropsAreaInteractions final : public engine::Component, public engine::IPointerMoveHandler
{
public:
    CropsAreaInteractions(MapObjects::CropsRenderer& renderer, const engine::Input& input)
        : renderer_(renderer), input_(input)
    {}

    engine::Event<const CropsCollectedArgs&> OnCollected;

    /// The units over the cells in clearing order; with fewer units than cells the last cells carry nothing.
    void SetAmount(int32_t amountToSpawn);
    int ResourcesLeft() const { return static_cast<int>(amountsToRemove_.size()); }
    /// Clears the cell under a point of the field (and those on the way from the last point of this press).
    void TouchAt(engine::Vec3 worldPoint);

    void OnPointerMove(engine::PointerEventData& e) override;

protected:
    void Update() override;

private:
    void Clear(engine::Vec3 worldPoint);

    MapObjects::CropsRenderer& renderer_;
    const engine::Input& input_;
    std::deque<int> amountsToRemove_;
    std::optional<engine::Vec3> lastTouch_;
};

class CropFarmMinigame final : public CollectionMinigameBase
{
public:
    struct Parts
    {
        SwipeGestureExplainer* Explainer = nullptr;
        engine::Vec3 ExplainerDragStartPreferred, ExplainerDragEndPreferred;
        Minigames::CropsAreaInteractions* CropsAreaInteractions = nullptr;
        MapObjects::CropsRenderer* CropsRenderer = nullptr;
    };
    explicit CropFarmMinigame(Parts parts) : parts_(parts) {}

    void Init(const ResourcelikeMinigameInput& input) override;
    void UpdateExplainerAnchors();
    bool IsInitialized() const { return isInitialized_; }

protected:
    void OnDestroy() override;

private:
    void OnCollected(const CropsCollectedArgs& args);
    engine::Task<> ExitDelayed();

    Parts parts_;
    engine::Subscription onCollected_, onWillDisplay_;
    engine::Task<> exiting_;
    bool isInitialized_ = false;
};

} // namespace QMX::Minigames
