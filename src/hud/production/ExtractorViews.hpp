#pragma once

/// The widgets of an extractor's production: how much it makes and how often, the running cycle's progress,
/// the notice while its full buffer holds it back, and the icon of what it has stored.

#include <optional>

#include "core/util/CooldownedAction.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/production/FeatureViewServices.hpp"
#include "ui/producticon/ProductIcon.hpp"

namespace engine {
class SceneObject;
class Text;
} // namespace engine
namespace QMX::MapObjects {
class Building;
struct BuildingViewLibrary;
class ProductExtractor;
class ProductProcessor;
class Storage;
} // namespace QMX::MapObjects
namespace QMX::UI {
class ProgressableDisplayUI;
class TimeableDisplayUI;
} // namespace QMX::UI

namespace QMX::Hud {

class PremiumPurchaseButton;

/// "12 every 1m 30s", refreshed twice a second.
class ProductExtractorProductionInfoUI final : public engine::Component
{
public:
    static constexpr float RefreshSeconds = 0.5f;
    ProductExtractorProductionInfoUI(const FeatureViewServices& services, engine::Text* label)
        : services_(services), label_(label)
    {}
    void Initialize(MapObjects::ProductExtractor& extractor);
    void Update() override;

private:
    void Refresh();
    const FeatureViewServices& services_;
    engine::Text* label_;
    engine::Ref<MapObjects::ProductExtractor> extractor_;
    std::optional<Core::CooldownedAction> labelUpdateAction_;
};

class ProductExtractorProgressUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::SceneObject* ExtractionProgressContainer = nullptr;
        UI::ProgressableDisplayUI* ExtractionProgress = nullptr;
        UI::TimeableDisplayUI* ExtractionTimeDisplay = nullptr;
        PremiumPurchaseButton* BoostProductionButton = nullptr;
    };
    explicit ProductExtractorProgressUI(Parts parts) : parts_(parts) {}
    void Initialize(MapObjects::ProductExtractor& extractor);
    void Update() override;

private:
    Parts parts_;
    engine::Ref<MapObjects::ProductExtractor> extractor_;
    bool isInitialized_ = false;
};

/// Shown only while the extractor is turned off: its buffer has no free space.
class ProductExtractorStatusUI final : public engine::Component
{
public:
    explicit ProductExtractorStatusUI(engine::Text* statusLabel) : statusLabel_(statusLabel) {}
    void Initialize(MapObjects::ProductExtractor& extractor);
    void Dispose() { onState_ = {}; }

private:
    void Evaluate();
    engine::Text* statusLabel_;
    engine::Ref<MapObjects::ProductExtractor> trackedExtractor_;
    engine::Subscription onState_;
};

/// The stored output of a processor in its details: what has been delivered to its own storage.
class ProductProcessorOutputStoredIconUI final : public engine::Component
{
public:
    ProductProcessorOutputStoredIconUI(const FeatureViewServices& services, engine::SceneObject& iconHost)
        : services_(services), iconHost_(&iconHost)
    {}
    void Initialize(MapObjects::ProductProcessor& processor);
    UI::ProductIconUI* SpawnedIcon() const { return spawnedIcon_.Get(); }

private:
    const FeatureViewServices& services_;
    engine::SceneObject* iconHost_;
    engine::Ref<UI::ProductIconUI> spawnedIcon_;
};

/// The extractor's product in a storage, drawn with the caller's builder.
class ProductExtractorStoredOutputIconUI final : public engine::Component
{
public:
    explicit ProductExtractorStoredOutputIconUI(const FeatureViewServices& services) : services_(services) {}
    void Initialize(MapObjects::ProductExtractor& extractor, MapObjects::Storage& storage,
                    UI::ProductIconBuilder& builder);
    UI::ProductIconUI* SpawnedIcon() const { return spawnedIcon_.Get(); }

private:
    const FeatureViewServices& services_;
    engine::Ref<UI::ProductIconUI> spawnedIcon_;
};

/// The output icon on a processor's name plate: what it has stored, with the running job as a ring round it.
class ProcessorMapViewOutputIconUI final : public engine::Component
{
public:
    explicit ProcessorMapViewOutputIconUI(const FeatureViewServices& services) : services_(services) {}
    void Initialize(MapObjects::Building& building);
    void ClearIcons();
    UI::ProductIconUI* SpawnedIcon() const { return spawnedIcon_.Get(); }

    /// Gives the processors' name plates their output icon; plates made from now on show it.
    static void Extend(MapObjects::BuildingViewLibrary& library, const FeatureViewServices& services);

protected:
    void OnDestroy() override;

private:
    const FeatureViewServices& services_;
    engine::Ref<UI::ProductIconUI> spawnedIcon_;
};

} // namespace QMX::Hud
