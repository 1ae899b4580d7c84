#include "hud/buildingviews/DetailsPanels.hpp"

#include "hud/buildingviews/StorageViews.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"

namespace QMX::Hud {

namespace {

UI::ProductIconBuilder OutputIconBuilder()
{
    UI::ProductIconBuilder builder(UI::ProductIconSize::Medium, UI::ProductIconType::Output);
    builder.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly))
        .AddTooltip(UI::IconTooltipBuilder(true));
    return builder;
}

} // namespace

ProductExtractorDetailsUI::ProductExtractorDetailsUI(Parts parts)
    : parts_(parts), outputIconBuilder_(OutputIconBuilder())
{}

void ProductExtractorDetailsUI::Initialize(MapObjects::ProductExtractor& extractor,
                                           MapObjects::Storage& extractorStorage,
                                           MapObjects::StorageBuffer& extractorStorageBuffer)
{
    extractor_ = engine::Ref<MapObjects::ProductExtractor>(&extractor);
    storage_ = engine::Ref<MapObjects::Storage>(&extractorStorage);
    if (parts_.ProductionInfo) parts_.ProductionInfo->Initialize(extractor);
    if (parts_.BufferInfo) parts_.BufferInfo->Initialize(extractorStorageBuffer);
    if (extractor.CurrentState() != MapObjects::ProductExtractorState::NotInitialized)
        BindStoredIcon();
    else
        onFirstState_ = extractor.OnStateChanged().Subscribe([this](MapObjects::ProductExtractor&) {
            onFirstState_ = {};
            BindStoredIcon();
        });
    if (parts_.Status) parts_.Status->Initialize(extractor);
    if (parts_.Progress) parts_.Progress->Initialize(extractor);
}

void ProductExtractorDetailsUI::BindStoredIcon()
{
    if (parts_.StoredOutputIcon && extractor_ && storage_)
        parts_.StoredOutputIcon->Initialize(*extractor_, *storage_, outputIconBuilder_);
}

void ProductExtractorDetailsUI::OnDestroy()
{
    if (parts_.Status) parts_.Status->Dispose();
    onFirstState_ = {};
}

} // namespace QMX::Hud
