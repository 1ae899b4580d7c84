#pragma once

/// The panels of buildings' details: an extractor's production, stored output, status, cycle progress and buffer
/// fill; the automatic unloader of a region's storage; the range and boost of a fuel station's speed zone.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/production/FeatureViewServices.hpp"
#include "ui/producticon/ProductIcon.hpp"

namespace engine {
class Text;
}
namespace QMX::UI {
class DorVaneProgressBar;
}
namespace QMX::MapObjects {
class IRadialSpeedBoosterDefinition;
class ProductExtractor;
class StorageBufferUnloader;
class Storage;
class StorageBuffer;
} // namespace QMX::MapObjects

namespace QMX::Hud {

class ProductExtractorProductionInfoUI;
class ProductExtractorProgressUI;
class ProductExtractorStatusUI;
class ProductExtractorStoredOutputIconUI;
class StorageBufferInfoUI;

class ProductExtractorDetailsUI final : public engine::Component
{
public:
    struct Parts
    {
        ProductExtractorProductionInfoUI* ProductionInfo = nullptr;
        ProductExtractorStoredOutputIconUI* StoredOutputIcon = nullptr;
        ProductExtractorStatusUI* Status = nullptr;
        ProductExtractorProgressUI* Progress = nullptr;
        StorageBufferInfoUI* BufferInfo = nullptr;
    };
    explicit ProductExtractorDetailsUI(Parts parts);
    void Initialize(MapObjects::ProductExtractor& extractor, MapObjects::Storage& extractorStorage,
                    MapObjects::StorageBuffer& extractorStorageBuffer);
    /// Until the extractor leaves `NotInitialized` the stored-output icon waits.
    bool WaitsForFirstState() const { return static_cast<bool>(onFirstState_); }

protected:
    void OnDestroy() override;

private:
    void BindStoredIcon();

    Parts parts_;
    engine::Ref<MapObjects::ProductExtractor> extractor_;
    engine::Ref<MapObjects::Storage> storage_;
    UI::ProductIconBuilder outputIconBuilder_;
    engine::Subscription onFirstState_;
};

/// While the unloader works: its bar and the time to the next unload; otherwise what it is.
class StorageBufferUnloaderDetailsUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* AmountLabel = nullptr;
        engine::Text* TimeLabel = nullptr;
        engine::Text* InstructionLabel = nullptr;
        UI::DorVaneProgressBar* ProgressBar = nullptr;
        engine::Text* BarText = nullptr;
        engine::SceneObject* ProgressContainer = nullptr;
    };
    explicit StorageBufferUnloaderDetailsUI(Parts parts) : parts_(parts) {}
    void Initialize(MapObjects::StorageBufferUnloader& unloader);
    void Update() override;

private:
    void UpdateProgress();
    void UpdateInstruction();

    Parts parts_;
    engine::Ref<MapObjects::StorageBufferUnloader> unloader_;
    bool previousIsWorking_ = false;
};

class RadialSpeedBoosterInfoUI final : public engine::Component
{
public:
    RadialSpeedBoosterInfoUI(engine::Text* rangeLabel, engine::Text* boostLabel)
        : rangeLabel_(rangeLabel), boostLabel_(boostLabel)
    {}
    /// The live booster, or the definition of one not yet built.
    void Initialize(const MapObjects::IRadialSpeedBoosterDefinition& booster);

private:
    engine::Text* rangeLabel_;
    engine::Text* boostLabel_;
};

} // namespace QMX::Hud
