#pragma once

/// The production tab of an opened region's details: what its storage holds, its extractor once the region's
/// level switched it on (until then what it will make and from which level), and the collect-or-send actions of
/// the extractor's buffer.

#include <functional>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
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
    engine::Button* backButton = nullptr;

    /// The regions that have the tab: those opened, whose extractor has its chain.
    static bool Offers(engine::SceneObject& detailed);
    /// The tab's content for the region under `host`; `back` returns to the general details.
    static StrategicRegionProductionDetailsView& Build(engine::SceneObject& host, World::StrategicRegion& region,
                                                       const BuildingViewServices& services,
                                                       std::function<void()> back);
    /// Whether the storage and the actions show: in every region opened after the first, and in the first once
    /// its extractor is switched on.
    static bool ShowsStorageAndActions(const World::StrategicRegion& region);

protected:
    void OnDestroy() override { onBack_ = {}; }

private:
    engine::Subscription onBack_;
};

} // namespace QMX::Hud
