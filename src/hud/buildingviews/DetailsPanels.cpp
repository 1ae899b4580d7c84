/*
 * Fills the detail panels for an extractor, a storage buffer unloader and a radial speed booster
 * from their map objects. The extractor panel passes its objects on to child views, holding back
 * one of them until the extractor has a state. The unloader panel sets its fixed labels once and
 * then polls the unloader in Update, while the booster panel is written by Initialize and not
 * refreshed. UI parts are optional throughout: a null part is skipped.
 */
#include "hud/buildingviews/DetailsPanels.hpp"

#include <cstdio>

#include "core/util/GameUnits.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "hud/buildingviews/StorageViews.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/ProgressBars.hpp"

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
    // The stored-output icon is bound at once if the extractor already has a state, otherwise at
    // its first state change, after which the subscription is dropped.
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
    // The extractor and storage are checked here because this may run long after Initialize, when
    // either could be gone.
    if (parts_.StoredOutputIcon && extractor_ && storage_)
        parts_.StoredOutputIcon->Initialize(*extractor_, *storage_, outputIconBuilder_);
}

void ProductExtractorDetailsUI::OnDestroy()
{
    if (parts_.Status) parts_.Status->Dispose();
    onFirstState_ = {};
}

// --- automatic unloader

void StorageBufferUnloaderDetailsUI::Initialize(MapObjects::StorageBufferUnloader& unloader)
{
    unloader_ = engine::Ref<MapObjects::StorageBufferUnloader>(&unloader);
    if (parts_.AmountLabel)
        parts_.AmountLabel->SetText(UI::Translator::GetTranslation(
            UI::Translations::AmountLabel, {engine::LogValue::From(int64_t{unloader.SingleUnloadAmount()})}));
    // The full interval is the accumulator needed for one unload divided by its gain per second:
    // 60 needed at 2 per second shows 30 seconds. A zero rate would divide by zero, so the label
    // is then left as it is.
    if (parts_.TimeLabel && unloader.AccumulatorPerSecond() > 0)
        parts_.TimeLabel->SetText(Core::TimeFormatter::SecondsToTimeString(
            static_cast<double>(unloader.RequiredAccumulatorForTick() / unloader.AccumulatorPerSecond())));
    UpdateProgress();
    UpdateInstruction();
}

void StorageBufferUnloaderDetailsUI::UpdateProgress()
{
    if (!unloader_) return;
    previousIsWorking_ = unloader_->IsWorking();
    if (parts_.ProgressContainer) parts_.ProgressContainer->SetActive(previousIsWorking_);
    const float required = unloader_->RequiredAccumulatorForTick();
    // With 50 of 60 accumulated at 2 per second, the bar stands at about 0.83 and the text shows
    // the remaining (60 - 50) / 2 = 5 seconds.
    if (parts_.ProgressBar && required > 0) parts_.ProgressBar->SetProgress(unloader_->UnloadAccumulator() / required);
    if (parts_.BarText && unloader_->AccumulatorPerSecond() > 0)
        parts_.BarText->SetText(Core::TimeFormatter::SecondsToTimeString(
            static_cast<double>((required - unloader_->UnloadAccumulator()) / unloader_->AccumulatorPerSecond())));
}

void StorageBufferUnloaderDetailsUI::UpdateInstruction()
{
    if (!unloader_ || !parts_.InstructionLabel) return;
    parts_.InstructionLabel->SetText(UI::Translator::GetTranslation(
        unloader_->IsWorking() ? UI::Translations::NextUnloadLabel : UI::Translations::AutomaticUnloaderMainLabel));
}

void StorageBufferUnloaderDetailsUI::Update()
{
    if (!unloader_) return;
    // Compared before UpdateProgress, which overwrites previousIsWorking_; in the other order the
    // change would go unnoticed and the instruction would keep its old text.
    if (unloader_->IsWorking() != previousIsWorking_) UpdateInstruction();
    UpdateProgress();
}

// --- speed zone

void RadialSpeedBoosterInfoUI::Initialize(const MapObjects::IRadialSpeedBoosterDefinition& booster)
{
    if (rangeLabel_)
        rangeLabel_->SetText(
            Core::GameUnits::GetFormattedLengthString(booster.Radius(), UI::Translator::StringDatabase()));
    if (!boostLabel_) return;
    char boost[32];
    // SpeedIncrease is a fraction, so 0.125 becomes "12.50%"; the doubled percent sign prints a
    // single one.
    std::snprintf(boost, sizeof boost, "%.2f%%", static_cast<double>(booster.SpeedIncrease()) * 100.0);
    boostLabel_->SetText(boost);
}

} // namespace QMX::Hud
