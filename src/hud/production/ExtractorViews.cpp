/*
 * Shows extractors and processors in the HUD: output per time span, progress, a status notice and
 * icons of the stored output. Each view is bound to its building by Initialize. From there the
 * rate label and the progress container are polled in Update, the status view waits for the
 * extractor's state event, and the icon views empty their host and spawn one icon, so binding
 * again replaces the old one. Extend hooks the map icon into the template that makes processor
 * plates.
 */
#include "hud/production/ExtractorViews.hpp"

#include <cmath>

#include "core/util/TimeFormatter.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/production/PremiumPurchaseButton.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/shared/SharedWidgets.hpp"

namespace QMX::Hud {

using UI::Translations;
using UI::Translator;

void ProductExtractorProductionInfoUI::Initialize(MapObjects::ProductExtractor& extractor)
{
    extractor_ = engine::Ref<MapObjects::ProductExtractor>(&extractor);
    // With a clock the label is renewed at the pace of RefreshSeconds; without one, Update
    // refreshes it every frame.
    if (services_.Clock) labelUpdateAction_.emplace(*services_.Clock, RefreshSeconds);
    Refresh();
}

void ProductExtractorProductionInfoUI::Refresh()
{
    if (!label_ || !extractor_) return;
    // The running work's full time comes first, then the time in the production data, and 0 when
    // there is neither.
    const double seconds = extractor_->Work()             ? extractor_->Work()->FullProgressTime()
                           : extractor_->ProductionData() ? extractor_->ProductionData()->ProductionTime()
                                                          : 0.0;
    // The amount is rounded down, so 2.9 is shown as 2.
    label_->SetText(Translator::GetTranslation(
        Translations::EveryXLabel,
        {engine::LogValue::From(static_cast<int64_t>(std::floor(extractor_->ProductionAmount()))),
         engine::LogValue::From(Core::TimeFormatter::SecondsToTimeString(seconds))}));
}

void ProductExtractorProductionInfoUI::Update()
{
    if (labelUpdateAction_)
        labelUpdateAction_->Update([this] { Refresh(); });
    else
        Refresh();
}

void ProductExtractorProgressUI::Initialize(MapObjects::ProductExtractor& extractor)
{
    extractor_ = engine::Ref<MapObjects::ProductExtractor>(&extractor);
    RunningJobWidgets{parts_.ExtractionProgress, parts_.ExtractionTimeDisplay, parts_.BoostProductionButton}.Bind(
        extractor.Work(), extractor.Work(), extractor,
        Translator::GetTranslation(Translations::PremiumProductionBoostDialogMessage));
    isInitialized_ = true;
    // Sets the container's state at once, without waiting for the next frame.
    Update();
}

void ProductExtractorProgressUI::Update()
{
    if (!isInitialized_ || !parts_.ExtractionProgressContainer) return;
    // Shown only in the TurnedOn state; an extractor that is gone hides it as well.
    parts_.ExtractionProgressContainer->SetActive(extractor_ && extractor_->CurrentState() ==
                                                                    MapObjects::ProductExtractorState::TurnedOn);
}

void ProductExtractorStatusUI::Initialize(MapObjects::ProductExtractor& extractor)
{
    trackedExtractor_ = engine::Ref<MapObjects::ProductExtractor>(&extractor);
    // Evaluate switches this component's own object on and off, and the state event, not a
    // per-frame Update, is what switches it on again.
    onState_ = extractor.OnStateChanged().Subscribe([this](MapObjects::ProductExtractor&) { Evaluate(); });
    if (statusLabel_) Translator::ApplyText(*statusLabel_, Translations::ProductExtractorStatusLackingFreeSpace);
    // The event reports changes only, so the state at binding time has to be read here.
    Evaluate();
}

void ProductExtractorStatusUI::Evaluate()
{
    if (!trackedExtractor_) return;
    Object().SetActive(trackedExtractor_->CurrentState() == MapObjects::ProductExtractorState::TurnedOff);
}

void ProductProcessorOutputStoredIconUI::Initialize(MapObjects::ProductProcessor& processor)
{
    // Clearing comes before the checks, so a processor without a recipe or storage ends with an
    // empty host and not with the icon of an earlier one. Children already being destroyed are
    // passed over.
    for (engine::SceneObject& child : iconHost_->Children())
        if (!child.IsDestroying()) child.Destroy();
    auto* storage = processor.Object().GetComponent<MapObjects::Storage>();
    const auto* recipe = processor.CraftingRecipe();
    if (!storage || !recipe || !recipe->Output()) return;
    // The icon is given the storage's own entry for the recipe's output, looked up by product id,
    // and not the recipe's product.
    Economy::IProduct& stored = storage->GetStoredProduct(recipe->Output()->Product().ProductId());
    UI::ProductIconBuilder builder(UI::ProductIconSize::Medium, UI::ProductIconType::Output);
    builder.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly))
        .AddTooltip(UI::IconTooltipBuilder(true));
    UI::ProductIconSpawningSystem icons(services_.Tweens);
    spawnedIcon_ = engine::Ref<UI::ProductIconUI>(&icons.SpawnProductIcon(stored, *iconHost_, builder));
}

// The caller supplies the storage and the prepared builder, so the icon's look is decided there.
// Without production data or a product the object stays empty.
void ProductExtractorStoredOutputIconUI::Initialize(MapObjects::ProductExtractor& extractor,
                                                    MapObjects::Storage& storage, UI::ProductIconBuilder& builder)
{
    for (engine::SceneObject& child : Object().Children())
        if (!child.IsDestroying()) child.Destroy();
    const auto* produced = extractor.ProductionData() ? extractor.ProductionData()->ProducedProduct() : nullptr;
    if (!produced) return;
    UI::ProductIconSpawningSystem icons(services_.Tweens);
    spawnedIcon_ = engine::Ref<UI::ProductIconUI>(
        &icons.SpawnProductIcon(storage.GetStoredProduct(produced->ProductId()), Object(), builder));
}

void ProcessorMapViewOutputIconUI::Initialize(MapObjects::Building& building)
{
    ClearIcons();
    auto* processor = building.Object().GetComponent<MapObjects::ProductProcessor>();
    auto* storage = building.Object().GetComponent<MapObjects::Storage>();
    const auto* recipe = processor ? processor->CraftingRecipe() : nullptr;
    // A missing processor leaves `recipe` null, so this one test covers it too, and `processor`
    // can be used without a check from here on.
    if (!storage || !recipe || !recipe->Output()) return;
    Economy::IProduct& stored = storage->GetStoredProduct(recipe->Output()->Product().ProductId());
    UI::ProductIconBuilder builder(UI::ProductIconSize::Medium, UI::ProductIconType::Output);
    // The progress display is added only if there is a work unit at this moment; one that appears
    // later needs a new Initialize.
    if (MapObjects::WorkUnit* work = processor->Work()) builder.AddIconProgress(*work);
    builder.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::None))
        .AddTooltip(UI::IconTooltipBuilder(true));
    UI::ProductIconSpawningSystem icons(services_.Tweens);
    spawnedIcon_ = engine::Ref<UI::ProductIconUI>(&icons.SpawnProductIcon(stored, Object(), builder));
}

void ProcessorMapViewOutputIconUI::ClearIcons()
{
    for (engine::SceneObject& child : Object().Children())
        if (!child.IsDestroying()) child.Destroy();
    spawnedIcon_ = nullptr;
}

void ProcessorMapViewOutputIconUI::OnDestroy()
{
    // While the scene unloads, its objects go with it, so clearing is left out.
    if (!Object().Scene().IsUnloading()) ClearIcons();
}

// Wraps the template that is set at the time of the call: the new one makes the plate with the old
// one and then adds the icon. Assigning a fresh template afterwards drops the icon, and calling
// this twice adds two.
void ProcessorMapViewOutputIconUI::Extend(MapObjects::BuildingViewLibrary& library, const FeatureViewServices& services)
{
    // A copy, because the library's member is overwritten next; calling through the member would
    // make the new template call itself.
    auto plate = library.ProcessorBuildingMapViewTemplate;
    // Only the address is kept, so the services must live as long as the template can be called.
    const FeatureViewServices* s = &services;
    library.ProcessorBuildingMapViewTemplate = [plate, s](engine::SceneObject* parent,
                                                          MapObjects::Building& building) -> engine::SceneObject* {
        engine::SceneObject* made = plate ? plate(parent, building) : nullptr;
        if (!made) return made;
        // Beside the plate's right end, its middle on the plate's.
        engine::UiBuilder host = engine::UiBuilder(*made).Child("OutputIcon");
        // The host's left middle sits 6 units right of the plate's right edge, so the 64-unit
        // square spans 6 to 70 beyond it.
        host.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({0, 0.5f}).Position({6, 0}).Size({64, 64});
        host.Add<ProcessorMapViewOutputIconUI>(*s).Initialize(building);
        return made;
    };
}

} // namespace QMX::Hud
