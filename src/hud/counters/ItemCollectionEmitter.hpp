#pragma once

/// The HUD's flying collection icons: a collected value flies from where it came from to the element that
/// counts it, split over at most a quality-dependent number of icons.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/ObjectPool.hpp"

namespace engine {
class AssetStore;
class SceneObject;
class SignalBus;
} // namespace engine

namespace QMX::Economy {
class CurrencyDefinitions;
}

namespace QMX::Hud {

class ItemCollectionReceiver;

/// A currency's icon as the wallet, the counters and the prices show it: its definition's; none without them.
std::string CurrencyIcon(Core::CurrencyType currency, const Economy::CurrencyDefinitions* definitions);

class ItemCollectionEmitter final : public engine::Component
{
public:
    static constexpr int MaxParticlesInSingleEmissionBaseline = 20;
    static constexpr std::size_t MaxParticlePoolSize = 1000;
    static constexpr float FlightSeconds = 0.8f;

    using WorldToScreen = std::function<std::optional<engine::Vec2>(engine::Vec3)>;

    /// Icons are created under `iconHost` (a stretched layer of the HUD canvas).
    ItemCollectionEmitter(engine::SignalBus& bus, engine::TweenManager& tweens, engine::SceneObject& iconHost,
                          WorldToScreen worldToScreen);

    void RegisterItemCollectionReceiver(ItemCollectionReceiver& receiver);
    void UnregisterItemCollectionReceiver(ItemCollectionReceiver& receiver);

    /// The cap for an engine quality level of `levelCount` levels: 20 x (0.25 to 1.5), toward zero.
    static int CapForQuality(int qualityLevel, int levelCount);
    void SetQuality(int qualityLevel, int levelCount) { cap_ = CapForQuality(qualityLevel, levelCount); }
    /// Where currency icons take their pictures from.
    void SetCurrencyDefinitions(const Economy::CurrencyDefinitions* definitions) { currencies_ = definitions; }
    /// Where the drops' pictures (a box's, named by its path) are read from.
    void SetAssets(const engine::AssetStore* assets) { assets_ = assets; }
    int MaxParticlesInSingleEmission() const { return cap_; }

    /// Flies `amount` to the first active receiver of `receiverId` from a screen point; returns the icons
    /// launched (each icon's amount is in the receiver's incoming amount until it lands).
    int EmitIcons(const std::string& receiverId, float amount, const std::string& icon, engine::Vec2 screenStart);
    /// The amounts of the icons now in flight, in launch order.
    std::vector<float> AmountsInFlight() const;

    static constexpr float DropSpacingSeconds = 0.25f;
    static constexpr float DropSeconds = 1.0f;
    /// A picture (a box, a ticket) that pops up where it was won and fades; one every 0.25 s at most.
    void EnqueueDrop(std::string picture, engine::Vec2 screenPosition, float scale);
    std::size_t QueuedDrops() const { return drops_.size(); }
    /// The drops on screen now.
    int DropsShown() const;

    void Start() override;
    void OnDestroy() override;

private:
    struct Flight
    {
        std::string Guid;
        float Amount = 0;
        std::string ReceiverId;
        engine::Ref<ItemCollectionReceiver> RegisteredOn; // the one to unregister from, whatever happens
        engine::Ref<engine::SceneObject> Icon;
        engine::TweenHandle Tween;
    };

    ItemCollectionReceiver* FirstActive(const std::string& receiverId) const;
    void Land(const std::string& guid);
    void CancelAll();
    std::optional<engine::Vec2> ScreenStart(engine::Vec3 point, bool inWorldSpace) const;
    engine::SceneObject& TakeIcon();

    engine::SignalBus& bus_;
    engine::TweenManager& tweens_;
    engine::Ref<engine::SceneObject> host_;
    WorldToScreen worldToScreen_;
    std::map<std::string, std::vector<engine::Ref<ItemCollectionReceiver>>> receivers_;
    struct Drop
    {
        std::string Picture;
        engine::Vec2 Screen;
        float Scale = 1;
    };
    void SpawnNextDrop();

    std::vector<Flight> flights_;
    std::deque<Drop> drops_;
    bool dropSpacing_ = false;
    engine::TweenHandle dropPump_;
    std::vector<engine::TweenHandle> dropTweens_;
    /// Flying icons are reused; the pool keeps at most `MaxParticlePoolSize` waiting.
    std::optional<engine::UiTemplatePool> pool_;
    engine::UiTemplatePool& Pool();
    std::vector<engine::Subscription> subscriptions_;
    int cap_ = MaxParticlesInSingleEmissionBaseline;
    const Economy::CurrencyDefinitions* currencies_ = nullptr;
    const engine::AssetStore* assets_ = nullptr;
    std::uint64_t nextGuid_ = 1;
};

} // namespace QMX::Hud
