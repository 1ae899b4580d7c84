#pragma once

/// The extractor panel of a building's details: its production, stored output, status, cycle progress and the
/// fill of its buffer.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/production/FeatureViewServices.hpp"
#include "ui/producticon/ProductIcon.hpp"

namespace QMX::MapObjects {
class ProductExtractor;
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

} // namespace QMX::Hud
