/*
 * Lets the player pick a building from cards and sends the choice on to placement. Build makes the
 * widgets once; each opening then has the visualizer fill the card list for the chosen tab. A
 * selection signal carries the picked card to the details panel, which describes it, and to the
 * confirm button, which checks the limits every frame. Confirming fires the placement signal or,
 * when the money is short, asks for a top-up. Both listeners must be initialised before the
 * visualizer, because filling the list can itself fire a selection.
 */
#include "hud/construction/ConstructionSelectionView.hpp"

#include <algorithm>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "hud/construction/ConstructionRegion.hpp"
#include "hud/modes/HudUpdateSynchronization.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/ShapeElements.hpp"
#include "ui/widgets/Tabs.hpp"
#include "ui/widgets/TutorialMark.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

using MapObjects::BuildingDefinition;

const engine::Color kPanel{0.97f, 0.96f, 0.93f, 0.97f};
const engine::Color kDark{0.1f, 0.13f, 0.2f, 1};
const engine::Color kConfirm{0.16f, 0.62f, 0.38f, 1};
const engine::Color kError{0.75f, 0.25f, 0.22f, 1};
const engine::Color kInk{0.12f, 0.14f, 0.2f, 1};

std::string Text(const UI::TranslationEntry& key)
{
    return UI::Translator::GetTranslation(key);
}

// The id is returned by reference, so an extractor without a patch or product hands out a static
// string that outlives the call.
const std::string& OutputId(const Economy::IProductExtractorDefinition& extractor)
{
    static const std::string none;
    const Economy::IResourcePatchDefinition* patch = extractor.ValidResourcePatch();
    const Economy::IProductDefinition* product = patch ? patch->ExtractableProduct() : nullptr;
    return product ? product->ProductId() : none;
}

// A processor is known by what its recipe puts out; the inputs play no part. The static string
// serves the missing recipe or output.
const std::string& OutputId(const Economy::IProductProcessorDefinition& processor)
{
    static const std::string none;
    const Economy::IRecipeDefinition* recipe = processor.CraftingRecipe();
    const Economy::IProductInspector* output = recipe ? recipe->Output() : nullptr;
    return output ? output->Product().ProductId() : none;
}

/// One card per product of the chain, lowest tier first: the first extractor making it, else the first processor.
std::vector<const BuildingDefinition*> ProductionCards(const Economy::IProductionChainDefinition& chain)
{
    std::vector<const Economy::IProductDefinition*> products = chain.ProductsInChain();
    // Stable, so products of one tier keep the chain's order: A, B, C with tiers 2, 1, 2 become B,
    // A, C.
    std::stable_sort(products.begin(), products.end(),
                     [](const auto* a, const auto* b) { return a->Tier() < b->Tier(); });
    const auto extractors = chain.ExtractorBuildingsList();
    const auto processors = chain.ProcessorBuildingsList();
    std::vector<const BuildingDefinition*> cards;
    for (const Economy::IProductDefinition* product : products) {
        const BuildingDefinition* card = nullptr;
        for (const auto* e : extractors)
            if (OutputId(*e) == product->ProductId()) {
                // The first match ends the search even if the cast gives null; the processors are
                // then tried as if no extractor had matched.
                card = dynamic_cast<const BuildingDefinition*>(e);
                break;
            }
        if (!card)
            for (const auto* p : processors)
                if (OutputId(*p) == product->ProductId()) {
                    card = dynamic_cast<const BuildingDefinition*>(p);
                    break;
                }
        // A product that no listed building makes gets no card, so there can be fewer cards than
        // products.
        if (card) cards.push_back(card);
    }
    return cards;
}

// Gathers the non-production kinds group by group, then orders them by the level that unlocks
// them. The groups' order here still matters, since it decides between buildings of equal level.
std::vector<const BuildingDefinition*> SpecialCards(const ConstructionSelectionServices& services)
{
    std::vector<const BuildingDefinition*> cards;
    if (!services.Library) return cards;
    const MapObjects::BuildingLibrary& library = *services.Library;
    for (const auto* d : library.FuelStationBuildings())
        cards.push_back(d);
    for (const auto* d : library.RegionAccessBuildings())
        cards.push_back(d);
    for (const auto* d : library.WholesalerBuildings())
        cards.push_back(d);
    for (const auto* d : library.TradeCenterBuildings())
        cards.push_back(d);
    // Without a level system every building gets -1, so all compare equal and the stable sort
    // leaves the groups as they were added.
    auto level = [&](const BuildingDefinition* d) {
        return services.Levels ? services.Levels->GetRequiredLevelForUnlock(d->UnlockedWith()) : -1;
    };
    std::stable_sort(cards.begin(), cards.end(), [&](const auto* a, const auto* b) { return level(a) < level(b); });
    // Matched by type id, so this one access building gets no card while the others from the same
    // library list stay.
    std::erase_if(cards, [](const BuildingDefinition* d) { return d->BuildingTypeId() == "MainRegionAccessBuilding"; });
    return cards;
}

// The pointers are gathered first so that the child list is not walked while its members are being
// destroyed. Children already on their way out are passed over.
void DestroyChildren(engine::SceneObject& host)
{
    std::vector<engine::SceneObject*> children;
    for (engine::SceneObject& child : host.Children())
        if (!child.IsDestroying()) children.push_back(&child);
    for (engine::SceneObject* child : children)
        child->Destroy();
}

// Makes a line with empty text and returns it for the caller to fill; a line that is never filled
// still takes its height in the column.
engine::Text& DetailLine(engine::UiBuilder& column, const char* name, float height, float size,
                         engine::TextAnchor anchor = engine::TextAnchor::MiddleLeft)
{
    engine::UiBuilder line = column.Child(name);
    line.LayoutSize(-1, height).Label("", size, kInk, anchor);
    return *line.Get<engine::Text>();
}

} // namespace

// --- card list

void ConstructionViewBuildingSelectionsVisualizer::Initialize(
    const Economy::IProductionChainDefinition* productionChain, const ConstructionSelectionViewOpenIntent& openIntent)
{
    currentProductionChain_ = productionChain;
    ClearAllChildren();
    // The tab is chosen before this opening's handler is subscribed, and the list is then filled
    // by the direct call below.
    if (parts_.BuildingTabs) parts_.BuildingTabs->SelectHeader(openIntent.SelectedTab, false, false);
    if (parts_.ScrollBarFadeIn) parts_.ScrollBarFadeIn->SetActive(false);
    // Stored after the tab is selected, because a handler still subscribed from an earlier opening
    // would clear the id on a header change.
    preSelectId_ = openIntent.SelectedBuildingId;
    // With no tabs, or none selected, the tab named by the intent is used as it came.
    const UI::DorVaneTabHeaderUI* header = parts_.BuildingTabs ? parts_.BuildingTabs->SelectedHeader() : nullptr;
    PopulateBuildingSelection(header ? header->TabValue() : openIntent.SelectedTab);
    if (parts_.BuildingTabs)
        onHeaderChanged_ =
            parts_.BuildingTabs->OnHeaderChanged.Subscribe([this](UI::DorVaneTabUI&, UI::DorVaneTabHeaderUI& h) {
                // A tab change ends the running population before the next starts, so no card of the old tab
                // lands among the new ones; it pre-selects nothing.
                preSelectId_.reset();
                if (currentProductionChain_) PopulateBuildingSelection(h.TabValue());
                ResetDescriptionLabel();
            });
    ResetDescriptionLabel();
}

// Starts a new population. The production tab only queues its cards and leaves the rest to Update;
// the special tab spawns its cards at once and finishes before returning. A value that matches
// neither tab ends as an empty, finished list.
void ConstructionViewBuildingSelectionsVisualizer::PopulateBuildingSelection(const std::string& selectedTabValue)
{
    // Cards still queued from an interrupted population would otherwise be spawned among the new
    // ones.
    pending_.clear();
    ClearAllChildren();
    // Set before the first spawn, because SpawnBuildingCard refuses to work while no population is
    // running.
    populating_ = true;
    if (selectedTabValue == ConstructionSelectionViewTabs::ProductionTabKey) {
        // Without a chain the queue stays empty and the next Update finishes the population.
        if (currentProductionChain_)
            for (const BuildingDefinition* d : ProductionCards(*currentProductionChain_))
                pending_.push_back(d);
        return; // one card per frame, from Update
    }
    if (selectedTabValue == ConstructionSelectionViewTabs::SpecialTabKey)
        for (const BuildingDefinition* d : SpecialCards(services_))
            SpawnBuildingCard(*d);
    FinishPopulation();
}

void ConstructionViewBuildingSelectionsVisualizer::Update()
{
    if (!populating_) return;
    // The end is noticed one frame after the last card: three queued cards take three updates and
    // the fourth finishes. An empty queue finishes on its first update.
    if (pending_.empty()) {
        FinishPopulation();
        return;
    }
    const BuildingDefinition* next = pending_.front();
    pending_.pop_front();
    SpawnBuildingCard(*next);
}

// The common end of both ways of filling the list. Pre-selection waits until here because the
// wanted card may be the last one spawned.
void ConstructionViewBuildingSelectionsVisualizer::FinishPopulation()
{
    populating_ = false;
    if (parts_.ScrollBarFadeIn) parts_.ScrollBarFadeIn->SetActive(true);
    PreSelect();
}

// Picks the card asked for by the opening intent, at most once. If the card is absent or locked,
// nothing is selected and the request is still used up; without a host or a bus the request is
// kept.
void ConstructionViewBuildingSelectionsVisualizer::PreSelect()
{
    if (!preSelectId_ || !parts_.SelectableBuildingCardsHost || !services_.Bus) return;
    // Copied before the reset, which destroys the stored string.
    const std::string id = *preSelectId_;
    preSelectId_.reset();
    for (engine::SceneObject& child : parts_.SelectableBuildingCardsHost->Children()) {
        auto* card = child.GetComponent<BuildingSelectionCardUI>();
        // Children that are not cards, are being destroyed or have no definition yet cannot be
        // selected.
        if (!card || child.IsDestroying() || !card->BuildingDefinition()) continue;
        if (card->BuildingDefinition()->BuildingTypeId() != id || card->IsLocked()) continue;
        // The details panel and the confirm button listen for this signal, so a pre-selected card
        // reaches them without a direct call from here.
        services_.Bus->Fire(BuildingSelectionChangedSignal{engine::Ref<engine::Component>(card), false});
        if (parts_.ItemsScrollRect)
            if (auto* rect = child.GetComponent<engine::RectTransform>())
                parts_.ItemsScrollRect->BringChildHorizontallyIntoView(*rect);
        return;
    }
}

void ConstructionViewBuildingSelectionsVisualizer::SpawnBuildingCard(const BuildingDefinition& definition)
{
    if (!populating_ || !parts_.SelectableBuildingCardsHost) return;
    BuildingSelectionCardUI::Template(*parts_.SelectableBuildingCardsHost, services_).Initialize(definition, true);
}

// Empties the host in two passes, since moving a child to another parent changes the list being
// walked.
void ConstructionViewBuildingSelectionsVisualizer::ClearAllChildren()
{
    if (!parts_.SelectableBuildingCardsHost) return;
    std::vector<engine::SceneObject*> children;
    for (engine::SceneObject& child : parts_.SelectableBuildingCardsHost->Children())
        children.push_back(&child);
    for (engine::SceneObject* child : children) {
        // Detached first, so the host reads empty at once; destroyed at the end of the frame.
        child->SetParent(&Object(), false);
        // Hidden as well, because the card now hangs under this object until it is destroyed.
        child->SetActive(false);
        child->Destroy();
    }
}

void ConstructionViewBuildingSelectionsVisualizer::ResetDescriptionLabel()
{
    if (parts_.BuildingNameDisplayLabel)
        parts_.BuildingNameDisplayLabel->SetText(Text(UI::Translations::BuildingSelectionNotPickedLabel));
}

// Stops a half-done population and drops the tab handler, so nothing fills the list while the view
// is closed. Initialize must run again at the next opening to bring both back.
void ConstructionViewBuildingSelectionsVisualizer::OnDisable()
{
    pending_.clear();
    populating_ = false;
    preSelectId_.reset();
    onHeaderChanged_ = {};
    ClearAllChildren();
}

// --- details panel

void ConstructionSelectionDetailsView::Initialize()
{
    // The mode calls this at every opening; the subscriptions made the first time last until
    // OnDestroy, so later calls have nothing to do.
    if (isInitialized_) return;
    isInitialized_ = true;
    if (services_.Bus)
        onSelection_ = services_.Bus->Subscribe<BuildingSelectionChangedSignal>(
            [this](const BuildingSelectionChangedSignal& s) { OnBuildingSelectionChange(s); });
    // The visualizer removes the old tab's cards on the same event, so details of a card from that
    // tab must go too.
    if (parts_.BuildingTabs)
        onHeaderChanged_ = parts_.BuildingTabs->OnHeaderChanged.Subscribe(
            [this](UI::DorVaneTabUI&, UI::DorVaneTabHeaderUI&) { Clear(); });
}

// Rebuilds the panel from nothing for each selection. A signal without a card, or a card without a
// definition, leaves it empty.
void ConstructionSelectionDetailsView::OnBuildingSelectionChange(const BuildingSelectionChangedSignal& signal)
{
    Clear();
    const BuildingDefinition* definition = SelectedCard(signal) ? SelectedCard(signal)->BuildingDefinition() : nullptr;
    if (!definition) return;
    if (parts_.BuildingNameLabel) parts_.BuildingNameLabel->SetText(definition->TranslatedName());

    MapObjects::BuildingSystem* system = services_.Region ? services_.Region->BuildingSystem() : nullptr;
    // All lines hang under one child, so Clear takes them away together.
    engine::UiBuilder view = engine::UiBuilder(Object()).Child("BuildingSelectionDetails");
    view.Stretch({30, 30, 20, 20}).Vertical(8, {}, engine::TextAnchor::UpperLeft, true, false);
    engine::Text& description = DetailLine(view, "Description", 120, 30);
    description.SetText(definition->Description());
    engine::Text& time = DetailLine(view, "BuildTime", 44, 32);
    engine::Text& price = DetailLine(view, "Price", 44, 32);
    // Time and price come from the building system as final values, so without a built region both
    // lines stay blank while the rest is still shown.
    if (system) {
        time.SetText("⏱ " + Core::TimeFormatter::SecondsToTimeString(system->GetFinalConstructionTime(*definition)) +
                     ".");
        price.SetText(Core::NumbersFormat::FormatNumber(system->GetFinalBuildingPrice(*definition)));
    }
    price.SetColor(kInk);

    // What the kind makes, by its class.
    if (const auto* extractor = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(definition)) {
        // An extractor without a product still gets its line, with the amount and interval but no
        // icon.
        const Economy::IProductDefinition* product = extractor->ProducedProduct();
        engine::Text& output = DetailLine(view, "Output", 56, 36);
        const std::string every = UI::Translator::GetTranslation(
            UI::Translations::EveryXLabelSuffix,
            {engine::LogValue::From(Core::TimeFormatter::SecondsToTimeString(extractor->ProductionTime()))});
        output.SetText((product ? product->Icon() : std::string()) + " " +
                       std::to_string(extractor->ProductionAmount()) + " " + every);
    } else if (const auto* processor =
                   dynamic_cast<const MapObjects::ProductProcessorBuildingDefinition*>(definition)) {
        // Inputs are joined by plus signs and the output follows the arrow: inputs of 2 A and 1 B
        // with an output of 1 C read "2 A + 1 B → 1 C". No recipe gives a blank line.
        std::string recipe;
        if (const Economy::IRecipeDefinition* r = processor->CraftingRecipe()) {
            for (const Economy::IProductInspector* in : r->Inputs())
                recipe += (recipe.empty() ? "" : " + ") + std::to_string(in->Amount()) + " " + in->Product().Icon();
            if (const Economy::IProductInspector* out = r->Output())
                recipe += " → " + std::to_string(out->Amount()) + " " + out->Product().Icon();
        }
        DetailLine(view, "Recipe", 56, 36).SetText(recipe);
    } else if (const auto* station = dynamic_cast<const MapObjects::FuelStationBuildingDefinition*>(definition)) {
        // The speed increase is a fraction shown as a percentage: 0.25 reads as +25 %.
        DetailLine(view, "Range", 56, 32)
            .SetText("⛽ " + Core::NumbersFormat::FormatNumber(station->Radius()) + " km, +" +
                     Core::NumbersFormat::FormatNumber(station->SpeedIncrease() * 100) + " %");
    }
}

void ConstructionSelectionDetailsView::Clear()
{
    // Only the children go; the object and this component stay to take the next selection.
    DestroyChildren(Object());
}

void ConstructionSelectionDetailsView::OnDestroy()
{
    // The handlers capture this object, so they must not outlive it.
    onSelection_ = {};
    onHeaderChanged_ = {};
}

// --- confirm button

void ConstructionSelectionConfirmButton::Initialize()
{
    if (isInitialized_) return;
    isInitialized_ = true;
    // The component has to sit on the button's own object. Without a button there, clicks are not
    // heard and Update does nothing.
    confirmButton_ = Object().GetComponent<engine::Button>();
    if (confirmButton_) onClick_ = confirmButton_->OnClick.Subscribe([this] { ConfirmButtonClicked(); });
    isSomethingSelected_ = false;
    if (services_.Bus)
        onSelection_ = services_.Bus->Subscribe<BuildingSelectionChangedSignal>(
            [this](const BuildingSelectionChangedSignal& s) { SelectionChanged(s); });
}

void ConstructionSelectionConfirmButton::SelectionChanged(const BuildingSelectionChangedSignal& signal)
{
    selected_ = SelectedCard(signal) ? SelectedCard(signal)->BuildingDefinition() : nullptr;
    // Counted once per selection and kept, so Update compares against the number at that moment
    // without counting every frame.
    buildingAmountInRegion_ = selected_ && services_.Region ? CountBuildingsOfType(*services_.Region, *selected_) : 0;
    isSomethingSelected_ = selected_ != nullptr;
}

// Sets the button and the error text anew each frame, since the construction queue can change
// while a card stays selected. The full queue is tested before the building's own maximum, so its
// message is the one shown when both apply.
void ConstructionSelectionConfirmButton::Update()
{
    if (!confirmButton_) return;
    // A null error hides the label; the text is set only when there is something to say.
    auto show = [this](const UI::TranslationEntry* error) {
        if (!errorMessageLabel_) return;
        errorMessageLabel_->Object().SetActive(error != nullptr);
        if (error) errorMessageLabel_->SetText(Text(*error));
    };
    if (!isSomethingSelected_) {
        show(nullptr);
        confirmButton_->SetInteractable(false);
        return;
    }
    MapObjects::BuildingSystem* system = services_.Region ? services_.Region->BuildingSystem() : nullptr;
    // No building system counts as an empty queue; the button is then disabled further down,
    // without a message.
    const int inConstruction = system ? system->BuildingsInConstructionCount() : 0;
    if (inConstruction >= MapObjects::IBuildingSystemInformation::MaxSimultaneousBuildingConstruction) {
        confirmButton_->SetInteractable(false);
        show(&UI::Translations::ErrorConstructionQueueFull);
    } else if (buildingAmountInRegion_ < selected_->MaxInRegion()) {
        confirmButton_->SetInteractable(system != nullptr);
        show(nullptr);
    } else {
        // With a maximum of 2, a count of 1 takes the branch above and a count of 2 ends here.
        confirmButton_->SetInteractable(false);
        show(&UI::Translations::ErrorMaximumPlaced);
    }
}

// Buys nothing itself: it only decides whether the player goes on to placement or is offered a
// top-up.
void ConstructionSelectionConfirmButton::ConfirmButtonClicked()
{
    if (!selected_ || !services_.Bus) return;
    // Looked up again and not kept from Update, because the region's system may be gone by the
    // time of the click.
    MapObjects::BuildingSystem* system = services_.Region ? services_.Region->BuildingSystem() : nullptr;
    if (!system) return;
    if (system->CanPlayerAffordBuilding(*selected_)) {
        // Held in a local because leaving this view runs OnDisable, which clears the selection;
        // read nothing from the selected field after the first signal.
        const BuildingDefinition* definition = selected_;
        services_.Bus->Fire(StartConstructionPlacementViewSignal{definition});
        services_.Bus->Fire(
            Core::FireTutorialTriggerSignal{Core::TutorialTrigger::BuildingConstructionSelectionConfirmation});
        return;
    }
    // The dialog needs a currency, so a building without purchasable data gets none. The amount
    // passed is the whole final price, cut to an integer, not the part that is lacking.
    if (services_.Dialogs && selected_->PurchasableDataDefinition())
        services_.Dialogs->ShowTopUpDialog(static_cast<int32_t>(system->GetFinalBuildingPrice(*selected_)),
                                           selected_->PurchasableDataDefinition()->CostCurrencyType(), false);
}

// Forgets the choice, so the next opening starts with the button disabled until a card is
// selected. The subscriptions stay, since Initialize makes them only once.
void ConstructionSelectionConfirmButton::OnDisable()
{
    selected_ = nullptr;
    isSomethingSelected_ = false;
}

void ConstructionSelectionConfirmButton::OnDestroy()
{
    onSelection_ = {};
    onClick_ = {};
}

// --- the mode

void ConstructionSelectionMode::OpenConstructionSelection(const ConstructionSelectionViewOpenIntent& intent)
{
    ConstructionSelectionViewController::OpenConstructionSelection(intent);
    // Before the visualizer: the special tab fills at once and may fire its pre-selection inside
    // that call, which a listener subscribed later would miss.
    if (parts_.Confirm) parts_.Confirm->Initialize();
    if (parts_.Details) parts_.Details->Initialize();
    // Without a region the chain is null and the production tab stays empty; the special tab does
    // not depend on it.
    if (parts_.Visualizer)
        parts_.Visualizer->Initialize(services_.Region ? services_.Region->ProductionChain() : nullptr, intent);
}

// Asks for the map view by signal and does no closing of its own; without a bus it does nothing.
void ConstructionSelectionMode::CloseConstructionSelection()
{
    if (services_.Bus) services_.Bus->Fire(Core::StartMapViewSignal{});
}

// Makes the widgets first and the three components last, because those are handed pointers to
// widgets that must already exist.
void ConstructionSelectionMode::Build()
{
    engine::UiBuilder root(Object());
    engine::UiBuilder panel = root.Child("SelectionPanel");
    panel.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 30}).Size({2200, 900}).Image(kPanel);

    engine::UiBuilder header = panel.Child("Header");
    header.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 120}).Image(kDark);
    engine::UiBuilder title = header.Child("BuildingName");
    title.Stretch({40, 900, 0, 0}).Label("", 50, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::UiBuilder cancel = header.AddButton("Cancel", "✖", {}, kError);
    cancel.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-20, 0}).Size({100, 100});

    // A plain coloured strip with the same anchors, position and size as the tabs below; move or
    // resize the two together.
    engine::UiBuilder band = panel.Child("TabBand");
    band.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({30, -135}).Size({700, 90}).Image(kDark);
    engine::UiBuilder strip = panel.Child("Tabs");
    strip.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({30, -135}).Size({700, 90});
    engine::UiBuilder headers = strip.Child("Headers");
    headers.Stretch().Horizontal(0, {}, engine::TextAnchor::MiddleLeft, true, true);
    auto& tabs = strip.Add<UI::DorVaneTabUI>();
    tabs.SetHeadersHost(&headers.Object());
    tabs.AddHeader(ConstructionSelectionViewTabs::ProductionTabKey, Text(UI::Translations::ProductionTabHeader));
    tabs.AddHeader(ConstructionSelectionViewTabs::SpecialTabKey, Text(UI::Translations::SpecialTabHeader));

    engine::UiBuilder list = panel.Child("Cards");
    // The anchors span the panel's height, so the negative height is a reduction: 900 - 300 leaves
    // a list 600 high.
    list.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Position({30, -80}).Size({1300, -300});
    engine::UiBuilder content = list.AddScrollList("ScrollView", 20, false);
    // The builder returned above is for the content, where the cards go; the object with the
    // ScrollRect is two levels up, so this line depends on that nesting.
    engine::UiBuilder scrollView(*content.Object().Parent()->Parent());
    scrollView.Stretch();
    engine::UiBuilder fadeIn = list.Child("ScrollBar");
    fadeIn.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, -44}).Size({0, 34}).Image({0.1f, 0.13f, 0.2f, 0.4f});
    UI::MakeDorVaneScrollbar(*scrollView.Get<engine::ScrollRect>(), fadeIn.Object());
    fadeIn.Add<UI::EnabledFadeInAnimation>(); // the bar fades in once the cards are there

    engine::UiBuilder details = panel.Child("Details");
    // As with the card list, the height is relative: 900 - 260 gives 640.
    details.Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Position({-30, -40}).Size({800, -260});
    details.Image({1, 1, 1, 0.6f});
    // An object of its own for the details view, whose Clear destroys every child under it;
    // anything else placed here would vanish at the next selection.
    engine::UiBuilder detailsContent = details.Child("Content");
    detailsContent.Stretch({0, 0, 0, 0});

    engine::UiBuilder confirm = panel.AddButton("Confirm", Text(UI::Translations::ConfirmLabel), {}, kConfirm);
    confirm.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-30, 30}).Size({400, 110});
    engine::UiBuilder error = panel.Child("Error");
    error.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-450, 30}).Size({380, 110});
    error.Label("", 30, kError, engine::TextAnchor::MiddleRight);

    parts_.CancelButton = cancel.Get<engine::Button>();
    // Placed on the list and not on the content, because cleared cards are moved under the
    // visualizer's own object; on the content they would never leave the host.
    parts_.Visualizer = &list.Add<ConstructionViewBuildingSelectionsVisualizer>(
        services_, ConstructionViewBuildingSelectionsVisualizer::Parts{&tabs, &content.Object(), &fadeIn.Object(),
                                                                       scrollView.Get<engine::ScrollRect>(),
                                                                       title.Get<engine::Text>()});
    // Shares the title text and the tabs with the visualizer: both write the title, and both react
    // to a tab change.
    parts_.Details = &detailsContent.Add<ConstructionSelectionDetailsView>(
        services_, ConstructionSelectionDetailsView::Parts{title.Get<engine::Text>(), &tabs});
    // Added to the button's object, where its Initialize looks for the Button.
    parts_.Confirm = &confirm.Add<ConstructionSelectionConfirmButton>(services_, error.Get<engine::Text>());
    UI::MarkForTutorial(confirm.Object(), Core::PointableObjectId::BuildingSelectionConfirmButton,
                        Core::PointablePointerType::Tap);
    // This is the trigger that ConfirmButtonClicked fires, so a change to one has to be made in
    // the other.
    UI::KeepUsableForTutorial(*confirm.Get<engine::Button>(),
                              Core::TutorialTrigger::BuildingConstructionSelectionConfirmation);
    // Made once here and kept by the mode, so cancelling needs no renewal at each opening, unlike
    // the visualizer's tab handler.
    onCancel_ = parts_.CancelButton->OnClick.Subscribe([this] { CloseConstructionSelection(); });
}

} // namespace QMX::Hud
