#pragma once

/// Finds the running transport mission of one owner each frame, keeps a route indicator on the map while it runs,
/// and cancels it on request.

#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class SignalBus;
}
namespace QMX::MapObjects {
class MapObjectDecorSlot;
class MapObjectDecorSystem;
} // namespace QMX::MapObjects
namespace QMX::Transport {
class TransportManager;
class TransportMission;
} // namespace QMX::Transport

namespace QMX::Hud {

class TransportMissionTracker final : public engine::Component
{
public:
    /// The arc over the map for a flying mission: as high as the planning modes draw theirs.
    static constexpr float ParabolicIndicatorThickness = 25;
    static constexpr float ParabolicIndicatorHeight = 170;
    static constexpr float ParabolicIndicatorMaxHeightAtDistance = 100;

    /// Looks the owner's mission up at once and from then on each frame.
    void Initialize(const std::string& ownerId);
    /// The owner's mission that has not ended (a cancelling one still counts), or none.
    Transport::TransportMission* CurrentMission() const;
    /// Cancels the owner's mission: what was not picked up yet goes back to the pick place.
    void CancelMission();
    /// Drops the route indicator for good: a HUD view closed.
    void Dispose();

    const std::string& OwnerId() const { return ownerId_; }
    bool IsInitialized() const { return isInitialized_; }
    bool IsClosing() const { return isClosing_; }
    engine::SceneObject* SpawnedIndicator() const { return spawnedIndicator_.Get(); }

protected:
    void Inject(engine::Container& container) override;
    void Update() override;
    void OnDestroy() override;

private:
    void EvalIndicator();
    void SpawnMissionIndicator(Transport::TransportMission& mission);
    void DestroyIndicator();
    MapObjects::MapObjectDecorSystem* Decor() const;

    Transport::TransportManager* transportManager_ = nullptr;
    const MapObjects::MapObjectDecorSlot* decorSlot_ = nullptr;
    engine::SignalBus* signalBus_ = nullptr;
    std::string ownerId_;
    bool isInitialized_ = false;
    bool isClosing_ = false;
    engine::Ref<engine::SceneObject> spawnedIndicator_;
    engine::Subscription onViewClosing_;
};

} // namespace QMX::Hud
