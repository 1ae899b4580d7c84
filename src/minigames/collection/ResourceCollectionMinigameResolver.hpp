#pragma once
/// The game's side of a building's collect button: skips the minigame by chance or starts the building's
/// minigame through the host with the per-unit chances of reward boxes and lucky units, and, on its result (or
/// at once for a skip), moves the products from the buffer into its storage, pushes the utility-currency drops,
/// grants the boxes and lucky units, fires the tutorial triggers, counts the statistics and sends the trace.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/random/IRandomnessSource.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "minigames/collection/CollectionDrops.hpp"
#include "minigames/collection/CollectionMinigameBase.hpp"
#include "minigames/core/WarehouseMinigameTypes.hpp"

namespace engine {
class AssetStore;
class ConsoleRegistry;
class FontLibrary;
class Localization;
class SignalBus;
} // namespace engine
namespace QMX::Core {
class ISharedResources;
class ITimeSystem;
} // namespace QMX::Core
namespace QMX::Economy {
class DropStashFactory;
class IDropStashQueue;
class IEffectFactory;
class IEffectSystem;
class IGameStatsSystem;
class IUtilityCurrencyDropProgress;
class RewardFactory;
enum class UtilityCurrencyPushReason : int32_t;
} // namespace QMX::Economy
namespace QMX::Online {
class IAnalyticsQueue;
}
namespace QMX::UI {
class IAudioEmission;
}

namespace QMX::Minigames {

class MinigameSystem;

struct CollectionLauncherServices
{
    MinigameSystem& Minigames;
    Economy::IEffectSystem& Effects;
    Economy::IEffectFactory& EffectFactory;
    Economy::IDropStashQueue& StashQueue;
    Economy::DropStashFactory& StashFactory;
    Economy::RewardFactory& Rewards;
    Economy::IUtilityCurrencyDropProgress& UtilityDrops;
    Economy::IGameStatsSystem& Stats;
    Core::ITimeSystem& Time;
    engine::SignalBus& Bus;
    UI::IAudioEmission& Audio;
    Online::IAnalyticsQueue& Analytics;
    Core::ISharedResources& Shared;
    const engine::AssetStore& Assets;
    engine::FontLibrary& Fonts;
    const engine::Localization* Texts = nullptr;
    /// The current region of the statistics (none: -1).
    std::function<int32_t()> CurrentRegionId;
};

class ResourceCollectionMinigameResolver final : public Hud::IResourceCollectionLauncher
{
public:
    /// Scene names by minigame type.
    static const char* SceneFor(Core::MinigameType type);
    static constexpr const char* MinigameExtractorEvent = "minigame_extractor";
    static constexpr const char* MinigameStorageEvent = "minigame_storage";

    /// Rolls from a source seeded by the clock; `console` (none in compositions without the developer console)
    /// gets "minigameseed" to make the rolls repeat.
    ResourceCollectionMinigameResolver(CollectionLauncherServices services, engine::ConsoleRegistry* console);
    ~ResourceCollectionMinigameResolver() override;

    /// The collect button's action: `done` once the products left the buffer (or nothing will move).
    void StartCollection(MapObjects::StorageBuffer& buffer, int32_t minigameType, std::function<void()> done) override;
    /// The rolls from now on repeat for the same seed.
    void Reseed(int32_t seed);
    /// A value in [0, 1): every roll of a collection.
    float NextRoll();

    /// The two reward boxes a collection rolls per unit, common first, their chances grown with the tier.
    std::vector<ChancedDropRef> GetChanceDropsForMinigame(int32_t productTier, const std::string& objectId) const;

private:
    struct Collection;
    struct Offered
    {
        ProductTransfer Transfer;
        std::optional<engine::Sprite> Icon;
        std::string IconEmoji;
    };

    float Effect(Core::ApplicableGameProperty property, const std::string& objectId) const;
    CollectionDrops Drops() const;
    std::string RarityHex(Core::Rarity rarity) const;
    engine::Color RarityColor(Core::Rarity rarity) const;
    void Start(std::shared_ptr<Collection> c);
    engine::Task<> StartCollectionMinigame(std::shared_ptr<Collection> c, ResourcelikeMinigameInput input);
    /// Every buffered product as crates; what the player delivers moves into the storage.
    engine::Task<> StartWarehouseUnloadMinigame(std::shared_ptr<Collection> c);
    void OnCollectionResult(Collection& c, const ResourcelikeMinigameOutput& result);
    void SkipCollectionMinigame(Collection& c);
    void MinigameFinishTransfer(Collection& c, const std::vector<ProductTransfer>& transfers);
    void SimulateChancedDrops(Collection& c);
    void SimulateLuckyCollections(Collection& c);
    void GrantAdditionalDrops(Collection& c, const std::map<ChancedDropRef, int>& drops);
    void GrantLuckyCollectionDrops(Collection& c, const Offered& product, int count);
    void GrantStashes(Collection& c, Core::DropStashType type, int count);

    CollectionLauncherServices services_;
    engine::ConsoleRegistry* console_;
    std::unique_ptr<Core::IRandomnessSource> random_;
    engine::Subscription onResult_;
};

} // namespace QMX::Minigames
