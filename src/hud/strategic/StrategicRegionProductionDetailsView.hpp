#pragma once

/// The production tab of an opened region's details: what its storage holds, its extractor once the region's
/// level switched it on (until then what it will make and from which level), and the collect-or-send actions of
/// the extractor's buffer.

#include "engine/scene/Component.hpp"

namespace engine {
class SceneObject;
class Text;
} // namespace engine

namespace QMX::World {
class StrategicRegion;
}

namespace QMX::Hud {

class ExtractorActionDeciderUI;
class ProductExtractorDetailsUI;
struct BuildingViewServices;

class StrategicRegionProductionDetailsView final : public engine::Component
{
public:
    engine::SceneObject* storageViewController = nullptr;
    ProductExtractorDetailsUI* extractorDetailsUI = nullptr;
    engine::SceneObject* extractorDetailsNoticeContent = nullptr;
    engine::Text* extractorDetailsNotice = nullptr;
    ExtractorActionDeciderUI* extractorActionDeciderUI = nullptr;

    /// The regions that have the tab: those opened, whose extractor has its chain.
    static bool Offers(engine::SceneObject& detailed);
    /// The tab's content for the region under `host`; the details' tab strip leads back to the general tab.
    static StrategicRegionProductionDetailsView& Build(engine::SceneObject& host, World::StrategicRegion& region,
                                                       const BuildingViewServices& services);
    /// Whether the storage and the actions show: in every region opened after the first, and in the first once
    /// its extractor is switched on.
    static bool ShowsStorageAndActions(const World::StrategicRegion& region);
};

} // namespace QMX::Hud
