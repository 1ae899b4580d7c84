#pragma once

/// The details content of a building in the object-details mode: the construction site's progress and claim,
/// the headquarters' storage and unloading, an extractor's production, collection and send panel, a
/// processor's recipe and jobs, a wholesaler's sales.

#include <functional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/actions/SetDestinationActionView.hpp"
#include "hud/production/FeatureViewServices.hpp"
#include "mapobjects/components/Targetable.hpp"

namespace engine {
class Button;
class UiBuilder;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine
namespace QMX::MapObjects {
class Building;
class ProductExtractor;
class Purchasable;
class Storage;
class StorageBuffer;
} // namespace QMX::MapObjects
namespace QMX::UI {
class IDialogSystem;
}

namespace QMX::Hud {

class PremiumPurchaseButton;

/// Runs the collection of a buffer; calls `done` once the products left the buffer.
class IResourceCollectionLauncher
{
public:
    virtual ~IResourceCollectionLauncher() = default;
    virtual void StartCollection(MapObjects::StorageBuffer& buffer, int32_t minigameType,
                                 std::function<void()> done) = 0;
};

/// Where the current region keeps its storage and its local buffer (the headquarters show and unload them).
class IBuildingViewRegion
{
public:
    virtual ~IBuildingViewRegion() = default;
    virtual MapObjects::Storage* RegionStorage() const = 0;
    virtual MapObjects::StorageBuffer* RegionBuffer() const = 0;
};

struct BuildingViewServices : FeatureViewServices
{
    /// The current region's storage and its local buffer (the headquarters show and unload them); none yet.
    std::function<MapObjects::Storage*()> RegionStorage;
    std::function<MapObjects::StorageBuffer*()> RegionBuffer;
    IResourceCollectionLauncher* Collection = nullptr;
    /// Shows another tab of the details (the upgrade tab); none where the details have no other tabs.
    std::function<void(const std::string&)> OpenTab;
    /// Whether the details offer that tab now (the upgrades only once they are unlocked); none offers them all.
    std::function<bool(const std::string&)> OffersTab;
};

/// Status, cancel (behind a dialog) and claim of a building under construction or being sold.
class PurchaseActionDeciderUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* CancelButton = nullptr;
        engine::Button* ClaimButton = nullptr;
        engine::Text* InfoLabel = nullptr;
        /// Finishes the construction (or sale) for diamonds while it runs.
        PremiumPurchaseButton* BoostButton = nullptr;
    };
    PurchaseActionDeciderUI(const BuildingViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::Purchasable& purchasable);
    void OnClaim();
    void OnCancel();

protected:
    void OnDestroy() override;

private:
    void UpdateDisplay();

    const BuildingViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::Purchasable> watched_;
    engine::Subscription onState_, onClaim_, onCancel_;
};

class BuildingConstructionDetailsView final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* MainHeadlineLabel = nullptr;
        engine::SceneObject* ConstructionProgressHost = nullptr;
        PurchaseActionDeciderUI* ActionDecider = nullptr;
    };
    explicit BuildingConstructionDetailsView(Parts parts) : parts_(parts) {}
    void Initialize(MapObjects::Purchasable& purchasable);
    void EvalMainLabel();

protected:
    void OnDestroy() override { onState_ = {}; }

private:
    Parts parts_;
    engine::Ref<MapObjects::Purchasable> watched_;
    engine::Subscription onState_;
};

/// The collect button of an output buffer: what it holds, and one collection at a time.
class ResourceCollectionActionViewUI final : public engine::Component
{
public:
    enum class LabelType
    {
        Collect = 0,
        Unload = 1,
    };
    struct Parts
    {
        engine::Button* TransferButton = nullptr;
        engine::Text* ButtonLabel = nullptr;
        engine::Text* InfoLabel = nullptr;
    };
    ResourceCollectionActionViewUI(const BuildingViewServices& services, Parts parts, LabelType type)
        : services_(services), parts_(parts), type_(type)
    {}
    void Initialize(MapObjects::StorageBuffer& buffer, int32_t minigameType);
    bool CanCollect() const;
    bool IsCollecting() const { return collecting_; }
    void OnCollectClicked();
    void UpdateInfoLabel();

    void Update() override;

protected:
    void OnDestroy() override;

private:
    const BuildingViewServices& services_;
    Parts parts_;
    LabelType type_;
    engine::Ref<MapObjects::StorageBuffer> buffer_;
    int32_t minigameType_ = 0;
    bool collecting_ = false;
    engine::Subscription onTransfer_, onDeposit_, onClick_;
};

/// Either the collect button or the send panel, never both.
class ExtractorActionDeciderUI final : public engine::Component
{
public:
    ExtractorActionDeciderUI(SetDestinationActionViewUI& send, ResourceCollectionActionViewUI& collect)
        : send_(&send), collect_(&collect)
    {}
    void CheckButtonsVisibility();
    void Update() override { CheckButtonsVisibility(); }

private:
    SetDestinationActionViewUI* send_;
    ResourceCollectionActionViewUI* collect_;
};

class ProductExtractorDetailsUI;

/// An extractor's panels as an extractor building's details show them: what it makes with its stored output,
/// status, cycle and buffer fill, and the collect-or-send actions of its buffer. A strategic region's
/// production shows its own extractor with the same panels.
struct ExtractorPanels
{
    /// Laid out in `view` and bound to the extractor, the storage behind its buffer and the buffer.
    static ProductExtractorDetailsUI& Production(engine::UiBuilder& view, MapObjects::ProductExtractor& extractor,
                                                 MapObjects::Storage& storage, MapObjects::StorageBuffer& buffer,
                                                 const BuildingViewServices& services);
    /// The collect button of `buffer` or, once it is empty, the send panel from `sender` to `receiver` (none
    /// leaves the far end to the sender's own target selection).
    static ExtractorActionDeciderUI& Actions(engine::UiBuilder& view, MapObjects::StorageBuffer* buffer,
                                             MapObjects::Targetable* sender, MapObjects::Targetable* receiver,
                                             int32_t minigameType, const BuildingViewServices& services);
};

/// Builds the building's details content under `host`; false when its kind has none here.
struct BuildingDetailsViews
{
    static bool Create(MapObjects::Building& building, engine::SceneObject& host, const BuildingViewServices& services);

private:
    static bool CreateContent(MapObjects::Building& building, engine::SceneObject& host,
                              const BuildingViewServices& services);
};

} // namespace QMX::Hud
