#pragma once

/// The laid-out widgets of production: a processor's whole details content, and the extractor's production
/// info, status and progress that its panel places.

#include "hud/production/FeatureViewServices.hpp"

namespace engine {
class SceneObject;
class UiBuilder;
} // namespace engine
namespace QMX::MapObjects {
class ProductExtractor;
class ProductProcessor;
} // namespace QMX::MapObjects

namespace QMX::Hud {

class ProcessorJobQueueItemUI;
class ProductExtractorProductionInfoUI;
class ProductExtractorProgressUI;
class ProductExtractorStatusUI;

/// One slot of the job strip, under `host`.
ProcessorJobQueueItemUI& QueueSlotTemplate(engine::SceneObject& host, const FeatureViewServices& services, int index);

struct ProductionTemplates
{
    /// The recipe, status, progress, make button, stored output and job strip of a running processor.
    static void ProcessorDetails(engine::UiBuilder& column, MapObjects::ProductProcessor& processor,
                                 const FeatureViewServices& services);

    struct ExtractorWidgets
    {
        ProductExtractorProductionInfoUI* ProductionInfo = nullptr;
        ProductExtractorStatusUI* Status = nullptr;
        ProductExtractorProgressUI* Progress = nullptr;
    };
    /// The extractor's production info, status and progress, laid out in `column` and not yet bound.
    static ExtractorWidgets ExtractorProduction(engine::UiBuilder& column, const FeatureViewServices& services);
};

} // namespace QMX::Hud
