/*
 * Builds the details content of a building under a host object and keeps it in step with that
 * building. BuildingDetailsViews::Create lets CreateContent choose one layout: anything not yet
 * purchased gets the construction view, otherwise the first matching building class or component
 * decides, and a plain description is the fallback. The builder functions lay out the widgets,
 * hand pointers to them to a component as its Parts, and then call Initialize, which subscribes to
 * the model and draws the first state. Components here that keep a reference to the services need
 * that object to outlive them.
 */
#include "hud/buildingviews/BuildingViews.hpp"

#include <algorithm>
#include <vector>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Minigames.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/buildingviews/DetailsPanels.hpp"
#include "hud/buildingviews/StorageViews.hpp"
#include "hud/modes/HudSignals.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "hud/production/PremiumPurchaseButton.hpp"
#include "hud/production/ProductionTemplates.hpp"
#include "hud/production/ViewParts.hpp"
#include "hud/sales/SaleViews.hpp"
#include "hud/upgrades/UpgradeViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/BuyUtilCurrencyButton.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "ui/widgets/ProgressBars.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

namespace {

using Core::PurchasableState;
using UI::Translations;
using UI::Translator;
using namespace ViewParts;

/// Shows the title bar's way to the upgrades only while the details offer that tab: upgrades open with their
/// unlock, which may come while the details are open.
class UpgradeTabFollowsItsUnlock final : public engine::Component
{
public:
    UpgradeTabFollowsItsUnlock(engine::SceneObject& tab, std::function<bool()> offered)
        : tab_(&tab), offered_(std::move(offered))
    {
        // Applied once here so that a tab whose upgrades are still locked is hidden from the
        // start, instead of showing until the first Update.
        Apply();
    }
    void Update() override { Apply(); }

private:
    // Asks offered_ again on every call and touches the tab only when the answer differs from its
    // present state, so an unchanged frame causes no SetActive. offered_ must hold a callable,
    // since calling an empty std::function throws; CreateContent adds this component only when
    // OffersTab is set.
    void Apply()
    {
        engine::SceneObject* tab = tab_.Get();
        const bool shown = offered_();
        if (tab && tab->ActiveSelf() != shown) tab->SetActive(shown);
    }

    engine::Ref<engine::SceneObject> tab_;
    std::function<bool()> offered_;
};

/// A no-break space between an amount and its icon.
constexpr const char* kNbsp = "\u00A0";
/// A product icon is 200 across; the output slot of an extractor's details is 90.
constexpr float StoredOutputIconScale = 0.45f;

std::string Text(const UI::TranslationEntry& key, std::initializer_list<engine::LogValue> args = {})
{
    return Translator::GetTranslation(key, args);
}

/// The largest stack first (the first among equals), as "x1200 🍠", and what else the buffer holds.
std::string BufferInfo(const MapObjects::StorageBuffer& buffer)
{
    // Stays null when the buffer has no stacks; the function then returns an empty string.
    const Economy::IProduct* largest = nullptr;
    int64_t total = 0;
    for (const auto& stack : buffer.CollectedProducts()) {
        total += stack->Amount();
        if (!largest || stack->Amount() > largest->Amount()) largest = stack.get();
    }
    if (!largest) return {};
    std::string text = "x" + Core::NumbersFormat::FormatNumber(static_cast<float>(largest->Amount())) + kNbsp +
                       largest->ProductDefinition().Icon();
    // Only what lies beyond the largest stack is counted as other. Stacks of 1200, 300 and 50 give
    // a total of 1550, so the first part formats 1200 and the second 1550 - 1200 = 350. With a
    // single stack both figures are equal and the second part is left out.
    if (total > largest->Amount())
        text += " " + Text(Translations::CollectButtonOtherLabel,
                           {engine::LogValue::From(
                               Core::NumbersFormat::FormatNumber(static_cast<float>(total - largest->Amount())))});
    return text;
}

} // namespace

// --- purchase decider

void PurchaseActionDeciderUI::Initialize(MapObjects::Purchasable& purchasable)
{
    watched_ = engine::Ref<MapObjects::Purchasable>(&purchasable);
    // The handlers below capture this, so their subscriptions are kept in members that OnDestroy
    // can drop. Each button is optional and is wired only if it was given.
    onState_ =
        purchasable.OnStateChanged().Subscribe([this](MapObjects::Purchasable&, PurchasableState) { UpdateDisplay(); });
    if (parts_.ClaimButton) onClaim_ = parts_.ClaimButton->OnClick.Subscribe([this] { OnClaim(); });
    if (parts_.CancelButton) onCancel_ = parts_.CancelButton->OnClick.Subscribe([this] { OnCancel(); });
    if (parts_.BoostButton)
        parts_.BoostButton->Initialize(purchasable, Text(Translations::ConstructionBoostDialogMessage)).SetTimeBased();
    // The handler above runs only on a signal, so the state the purchasable is already in has to
    // be drawn once here.
    UpdateDisplay();
}

// Derives the buttons from the state alone: cancel and boost show while a purchase or a sale is
// running, claim shows only in PurchaseClaim. Cancel and claim are therefore never offered
// together, and any other state hides all three buttons.
void PurchaseActionDeciderUI::UpdateDisplay()
{
    if (!watched_) return;
    const PurchasableState state = watched_->State();
    if (parts_.InfoLabel)
        parts_.InfoLabel->SetText(Text(state == PurchasableState::PurchaseInProgress
                                           ? Translations::ConstructionDetailsInfoWorkingLabel
                                           : Translations::ConstructionDetailsInfoClaimLabel));
    if (parts_.CancelButton)
        parts_.CancelButton->Object().SetActive(state == PurchasableState::PurchaseInProgress ||
                                                state == PurchasableState::SellInProgress);
    if (parts_.ClaimButton) parts_.ClaimButton->Object().SetActive(state == PurchasableState::PurchaseClaim);
    if (parts_.BoostButton)
        parts_.BoostButton->Object().SetActive(state == PurchasableState::PurchaseInProgress ||
                                               state == PurchasableState::SellInProgress);
}

void PurchaseActionDeciderUI::OnClaim()
{
    // The state is tested again although the button shows only in PurchaseClaim: the method is
    // public and can be called without the button, and the purchasable may be gone by then.
    if (!watched_ || watched_->State() != PurchasableState::PurchaseClaim) return;
    watched_->ClaimPurchase();
    // Fired after ClaimPurchase, so whoever reacts to the return to the map finds the claim
    // already made.
    if (services_.Bus) services_.Bus->Fire(Core::StartMapViewSignal{});
}

// Asks before cancelling, with wording for a sale or a construction according to the state at the
// moment of the press. Nothing changes until the player confirms; without a dialog system the
// press does nothing.
void PurchaseActionDeciderUI::OnCancel()
{
    if (!watched_ || !services_.Dialogs) return;
    const PurchasableState state = watched_->State();
    if (state != PurchasableState::PurchaseInProgress && state != PurchasableState::SellInProgress) return;
    const bool sale = state == PurchasableState::SellInProgress;
    // The confirmation captures this Ref and the bus pointer instead of this, because the details
    // and this component may be destroyed while the dialog is open. The Ref then tells whether the
    // purchasable itself still exists.
    engine::Ref<MapObjects::Purchasable> purchasable = watched_;
    engine::SignalBus* bus = services_.Bus;
    services_.Dialogs->ShowConfirmDialog(
        Text(sale ? Translations::ConstructionSaleDialogTitle : Translations::ConstructionCancelDialogTitle),
        Text(sale ? Translations::ConstructionSaleDialogMessage : Translations::ConstructionCancelDialogMessage),
        [purchasable, bus] {
            // The construction may have finished while the dialog stood open.
            if (!purchasable) return;
            const PurchasableState now = purchasable->State();
            if (now != PurchasableState::PurchaseInProgress && now != PurchasableState::SellInProgress) return;
            purchasable->CancelProgress();
            if (bus) bus->Fire(Core::StartMapViewSignal{});
        });
}

// Drops the three subscriptions, whose handlers would otherwise call into a destroyed component
// through the captured this.
void PurchaseActionDeciderUI::OnDestroy()
{
    onState_ = {};
    onClaim_ = {};
    onCancel_ = {};
}

// --- construction details

void BuildingConstructionDetailsView::Initialize(MapObjects::Purchasable& purchasable)
{
    watched_ = engine::Ref<MapObjects::Purchasable>(&purchasable);
    onState_ =
        purchasable.OnStateChanged().Subscribe([this](MapObjects::Purchasable&, PurchasableState) { EvalMainLabel(); });
    // The decider subscribes to the purchasable on its own, so this view only has to look after
    // the headline and the progress row.
    if (parts_.ActionDecider) parts_.ActionDecider->Initialize(purchasable);
    EvalMainLabel();
}

// Sets the headline for the running purchase, the running sale and the waiting claim; in any other
// state the previous text stays. The progress row is visible only during a purchase, so a sale
// shows its headline without it.
void BuildingConstructionDetailsView::EvalMainLabel()
{
    if (!watched_) return;
    const PurchasableState state = watched_->State();
    if (parts_.MainHeadlineLabel) {
        if (state == PurchasableState::PurchaseInProgress)
            parts_.MainHeadlineLabel->SetText(Text(Translations::BuildingConstructionDetailTitle));
        else if (state == PurchasableState::SellInProgress)
            parts_.MainHeadlineLabel->SetText(Text(Translations::BuildingSaleDetailTitle));
        else if (state == PurchasableState::PurchaseClaim)
            parts_.MainHeadlineLabel->SetText(Text(Translations::ConstructionDetailsMainLabelClaimReady));
    }
    if (parts_.ConstructionProgressHost)
        parts_.ConstructionProgressHost->SetActive(state == PurchasableState::PurchaseInProgress);
}

// --- collection

void ResourceCollectionActionViewUI::Initialize(MapObjects::StorageBuffer& buffer, int32_t minigameType)
{
    buffer_ = engine::Ref<MapObjects::StorageBuffer>(&buffer);
    minigameType_ = minigameType;
    // Both signals lead to the same refresh, which reads the buffer anew. The deposit's arguments
    // can be ignored for that reason, and no running count has to be kept here.
    onTransfer_ = buffer.OnTransfer().Subscribe([this] { UpdateInfoLabel(); });
    onDeposit_ = buffer.OnDeposit().Subscribe([this](const MapObjects::DepositArgs&) { UpdateInfoLabel(); });
    if (parts_.TransferButton) {
        parts_.TransferButton->SetInteractable(CanCollect());
        onClick_ = parts_.TransferButton->OnClick.Subscribe([this] { OnCollectClicked(); });
    }
    // The caption is fixed for the life of the view because type_ does not change; only the info
    // label and the button's interactable state follow the buffer.
    if (parts_.ButtonLabel)
        parts_.ButtonLabel->SetText(Text(type_ == LabelType::Unload ? Translations::CollectUnloadButtonLabel
                                                                    : Translations::CollectButtonLabel));
    UpdateInfoLabel();
}

// True only while the buffer exists and holds something, and false before Initialize. It says
// nothing about a collection in progress, so OnCollectClicked and Update test collecting_ as well.
bool ResourceCollectionActionViewUI::CanCollect() const
{
    return buffer_ && !buffer_->IsEmpty();
}

void ResourceCollectionActionViewUI::OnCollectClicked()
{
    // One collection at a time: a second press while it runs would collect the same products twice.
    if (collecting_ || !CanCollect() || !services_.Collection) return;
    // Set before StartCollection because the launcher may call back before it returns. Set
    // afterwards, the flag would overwrite that callback's reset and the button would stay
    // disabled.
    collecting_ = true;
    // The callback may arrive after the details were closed, so it holds a Ref and does nothing
    // once this component is gone. It is the only place that clears collecting_; until it is
    // called, further presses are ignored.
    engine::Ref<ResourceCollectionActionViewUI> self(this);
    services_.Collection->StartCollection(*buffer_, minigameType_, [self] {
        if (!self) return;
        self->collecting_ = false;
        self->UpdateInfoLabel();
    });
}

void ResourceCollectionActionViewUI::UpdateInfoLabel()
{
    if (!parts_.InfoLabel || !buffer_) return;
    // The empty case has its own wording for each label type, so BufferInfo is asked only about a
    // buffer that reports content.
    if (buffer_->IsEmpty())
        parts_.InfoLabel->SetText(Text(type_ == LabelType::Unload ? Translations::CollectUnloadEmptyButtonLabel
                                                                  : Translations::CollectButtonNothingToCollectLabel));
    else
        parts_.InfoLabel->SetText(BufferInfo(*buffer_));
}

// Polled each frame because collecting_ changes without a signal. While a collection runs the
// button stays disabled, even if the buffer still holds products.
void ResourceCollectionActionViewUI::Update()
{
    if (parts_.TransferButton) parts_.TransferButton->SetInteractable(CanCollect() && !collecting_);
}

void ResourceCollectionActionViewUI::OnDestroy()
{
    onTransfer_ = {};
    onDeposit_ = {};
    onClick_ = {};
}

void ExtractorActionDeciderUI::CheckButtonsVisibility()
{
    // A running mission takes precedence: the send panel stays in view even if the buffer fills
    // again meanwhile. Otherwise the buffer decides. With 5 items stored and no mission the
    // collect button shows; once a collection has emptied the buffer, the next Update swaps in the
    // send panel.
    const bool collection = send_->State() != SendActionState::Mission && collect_->CanCollect();
    collect_->Object().SetActive(collection);
    send_->Object().SetActive(!collection);
}

// --- the contents by kind

namespace {

/// A building's description: the longer languages' descriptions shrink to fit their lines instead of losing one.
engine::Text& DescriptionLine(engine::UiBuilder& view, float height, float size)
{
    engine::Text& text = Line(view, "Description", height, size);
    text.SetResizeTextForBestFit(true);
    // The lower bound is two thirds of the given size, cut to a whole number: size 28 may shrink
    // to 18 (from 18.67), size 30 to 20 and size 32 to 21.
    text.SetResizeTextRange(static_cast<int>(size * 2 / 3), static_cast<int>(size));
    return text;
}

// Returns the decider with its widgets but without a purchasable.
// BuildingConstructionDetailsView::Initialize supplies that, and until then the buttons are not
// wired to it.
PurchaseActionDeciderUI& PurchaseDecider(engine::UiBuilder& column, const BuildingViewServices& services)
{
    engine::UiBuilder row = column.Child("ActionDecider");
    row.LayoutSize(-1, 110).Horizontal(20, {}, engine::TextAnchor::MiddleLeft, true, false);
    engine::UiBuilder info = row.Child("Info");
    info.LayoutSize(700, 100).Label("", 32, Ink, engine::TextAnchor::MiddleLeft);
    engine::Button& cancel = ButtonIn(row, "Cancel", Text(Translations::CancelLabel), Cancel, 250);
    engine::Button& claim = ButtonIn(row, "Claim", Text(Translations::ClaimLabel), Action, 300);
    UI::MarkForTutorial(claim.Object(), Core::PointableObjectId::ClaimButton, Core::PointablePointerType::Tap,
                        services.Bus);
    // A tutorial step that waits for any claim must leave this button usable, or the player could
    // not complete the step.
    UI::KeepUsableForTutorial(claim, Core::TutorialTrigger::AnyClaim);
    PremiumPurchaseButton& boost = PremiumPurchaseButton::Build(row, "Boost", services, 300, 100);
    return row.Add<PurchaseActionDeciderUI>(
        services, PurchaseActionDeciderUI::Parts{&cancel, &claim, info.Get<engine::Text>(), &boost});
}

// Requires a building with a purchasable, which is dereferenced without a test; CreateContent
// checks for it before calling.
void ConstructionDetails(MapObjects::Building& building, engine::SceneObject& host,
                         const BuildingViewServices& services)
{
    MapObjects::Purchasable& purchasable = *building.PurchasableComponent();
    engine::UiBuilder view = Column(host, "BuildingConstructionDetailsView");
    engine::Text& headline = Line(view, "MainHeadline", 60, 44);
    ProgressParts progress = ProgressRow(view, "ConstructionProgress");
    // Work may be null, in which case the bar and the time are not bound to anything. The headline
    // and the buttons do not depend on it.
    if (MapObjects::WorkUnit* work = purchasable.Work()) {
        progress.Progress->Initialize(*work);
        progress.Time->Initialize(*work, Text(Translations::ClaimConstructionProgressLabel));
    }
    PurchaseActionDeciderUI& decider = PurchaseDecider(view, services);
    view.Add<BuildingConstructionDetailsView>(
            BuildingConstructionDetailsView::Parts{&headline, progress.Container, &decider})
        .Initialize(purchasable);
}

// Shared by the headquarters, which unload the region's buffer, and the extractor, which collects
// its own. The caller must still call Initialize with a buffer; without it CanCollect stays false
// and a press does nothing.
ResourceCollectionActionViewUI& CollectButton(engine::UiBuilder& parent, const BuildingViewServices& services,
                                              ResourceCollectionActionViewUI::LabelType type,
                                              Core::PointableObjectId tutorialId)
{
    engine::UiBuilder row = parent.Child("ResourceCollection");
    row.LayoutSize(-1, 110).Horizontal(20, {}, engine::TextAnchor::MiddleLeft, true, false);
    // Created without a caption: the text found under the button is passed on as ButtonLabel, and
    // Initialize writes the wording that fits the type.
    engine::UiBuilder button = row.AddButton("Collect", "", {}, Action);
    button.LayoutSize(320, 100);
    UI::MarkForTutorial(button.Object(), tutorialId, Core::PointablePointerType::Tap, services.Bus);
    if (tutorialId == Core::PointableObjectId::ExtractorCollectButton) {
        // The lesson asks for the tap that opens the minigame, then for the collection, which a minigame closed
        // early leaves to another tap.
        UI::KeepUsableForTutorial(*button.Get<engine::Button>(), Core::TutorialTrigger::CollectionMinigameStarted);
        UI::KeepUsableForTutorial(*button.Get<engine::Button>(), Core::TutorialTrigger::ExtractorItemsCollected);
    }
    engine::UiBuilder info = row.Child("Info");
    info.LayoutSize(700, 100).Label("", 34, Ink, engine::TextAnchor::MiddleLeft);
    return row.Add<ResourceCollectionActionViewUI>(
        services,
        ResourceCollectionActionViewUI::Parts{button.Get<engine::Button>(),
                                              button.Object().GetComponentInChildren<engine::Text>(),
                                              info.Get<engine::Text>()},
        type);
}

/// The first operating headquarters of the building's region: where an extractor sends by default.
MapObjects::Targetable* Headquarters(MapObjects::Building& building)
{
    // The region is taken to be the building's parent object, so the search covers the parent's
    // direct children and not deeper levels. Without a parent there is no default receiver.
    engine::SceneObject* parent = building.Object().Parent();
    if (!parent) return nullptr;
    for (engine::SceneObject& sibling : parent->Children()) {
        auto* hq = sibling.GetComponent<MapObjects::RegionAccessBuilding>();
        // A headquarters in any other state is passed over and the search goes on. The first
        // operating one ends it, even if it has no Targetable, and the result is then null.
        if (hq && hq->CurrentState() == MapObjects::BuildingState::Operating)
            return sibling.GetComponent<MapObjects::Targetable>();
    }
    return nullptr;
}

void ExtractorDetails(MapObjects::ProductExtractorBuilding& building, engine::SceneObject& host,
                      const BuildingViewServices& services)
{
    auto* extractor = building.GetComponent<MapObjects::ProductExtractor>();
    auto* buffer = building.GetComponent<MapObjects::StorageBuffer>();
    auto* targetable = building.GetComponent<MapObjects::Targetable>();
    const auto& definition = building.BuildingDefinitionData();
    engine::UiBuilder view = Column(host, "ExtractorBuildingDetailsView");
    DescriptionLine(view, 50, 28).SetText(definition.Description());

    // What it makes, what it has stored, how far the cycle is and how full its buffer is.
    auto* storage = building.GetComponent<MapObjects::Storage>();
    // Production takes references, so the panel is built only when all three components exist. The
    // actions below are built in either case.
    if (extractor && storage && buffer) ExtractorPanels::Production(view, *extractor, *storage, *buffer, services);

    // The minigame is a field of the extractor's own definition class. If the definition is of
    // another class the cast gives null and type 0 is passed on.
    const auto* kind = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(&definition);
    ExtractorPanels::Actions(view, buffer, targetable, Headquarters(building), kind ? kind->MinigameType : 0, services);
}

/// The automatic unloader of the region's storage: what one unload moves, how long it takes, and the next one.
void UnloaderPanel(engine::UiBuilder& view, MapObjects::StorageBufferUnloader& unloader, engine::SignalBus* bus)
{
    engine::UiBuilder panel = Row(view, "AutomaticUnloader", 90);
    UI::MarkForTutorial(panel.Object(), Core::PointableObjectId::RegionAccessBuildingUnloaderStats,
                        Core::PointablePointerType::LookAt, bus);
    engine::UiBuilder instruction = panel.Child("Instruction");
    instruction.LayoutSize(380, 90).Label("", 32, Ink, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder amount = panel.Child("Amount");
    amount.LayoutSize(240, 90).Label("", 30, Ink, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder time = panel.Child("Time");
    time.LayoutSize(160, 90).Label("", 30, Ink, engine::TextAnchor::MiddleLeft);
    ProgressParts bar = ProgressRow(panel, "Progress");
    // Gives the progress row a fixed width, because here it shares one line with three texts: 380
    // + 240 + 160 + 500 = 1280 before any spacing.
    engine::UiBuilder(*bar.Container).LayoutSize(500, 90);
    UI::MarkForTutorial(*bar.Container, Core::PointableObjectId::RegionAccessBuildingUnloaderProgress,
                        Core::PointablePointerType::LookAt, bus);
    // The children are looked up by the names ProgressRow gives them, and the results are used
    // without a null test here and for "Time" below. Renaming either child there requires the same
    // change here.
    auto* progress = bar.Container->FindChild("Bar")->GetComponent<UI::DorVaneProgressBar>();
    panel
        .Add<StorageBufferUnloaderDetailsUI>(StorageBufferUnloaderDetailsUI::Parts{
            amount.Get<engine::Text>(), time.Get<engine::Text>(), instruction.Get<engine::Text>(), progress,
            bar.Container->FindChild("Time")->GetComponent<engine::Text>(), bar.Container})
        .Initialize(unloader);
}

void HeadquartersDetails(MapObjects::Building& building, engine::SceneObject& host,
                         const BuildingViewServices& services)
{
    engine::UiBuilder view = Column(host, "RegionAccessBuildingDetailsView");
    DescriptionLine(view, 90, 30).SetText(building.BuildingDefinitionData().Description());
    Line(view, "StorageTitle", 48, 36).SetText(Text(Translations::StorageLabel));
    engine::UiBuilder grid = view.Child("Storage");
    // Seven cells of 170 with gaps of 12 take 7 * 170 + 6 * 12 = 1262 across. Two rows take 2 *
    // 130 + 12 = 272, which fits the height of 280.
    grid.LayoutSize(-1, 280).Grid({170, 130}, {12, 12}, 7);
    UI::MarkForTutorial(grid.Object(), Core::PointableObjectId::RegionAccessBuildingStorage,
                        Core::PointablePointerType::LookAt, services.Bus);
    // The provider may be unset or may return null; in both cases the building's own storage is
    // shown. If that is missing too, the grid stays empty.
    MapObjects::Storage* storage = services.RegionStorage ? services.RegionStorage() : nullptr;
    if (!storage) storage = building.GetComponent<MapObjects::Storage>();
    if (storage) {
        UI::ProductIconBuilder icons(UI::ProductIconSize::Medium, UI::ProductIconType::Normal);
        icons.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly))
            .AddTooltip(UI::IconTooltipBuilder(true));
        grid.Add<StorageViewController>(grid.Object(), services.Tweens)
            .Initialize(*storage, StorageViewController::ViewSettings(std::move(icons)));
    }
    // Unlike the storage, the buffer has no fallback: without a region buffer there is neither an
    // unload button nor an unloader panel.
    MapObjects::StorageBuffer* local = services.RegionBuffer ? services.RegionBuffer() : nullptr;
    if (local)
        CollectButton(view, services, ResourceCollectionActionViewUI::LabelType::Unload,
                      Core::PointableObjectId::RegionAccessBuildingCollectButton)
            .Initialize(*local, static_cast<int32_t>(Core::MinigameType::WarehouseUnloading));
    // The unloader is looked for on the object that carries the buffer, not on the headquarters
    // building.
    if (auto* unloader = local ? local->Object().GetComponent<MapObjects::StorageBufferUnloader>() : nullptr)
        UnloaderPanel(view, *unloader, services.Bus);
}

/// The trade centre: what a trade costs, and one buy button per utility currency.
void TradeCenterDetails(MapObjects::Building& building, engine::SceneObject& host, const BuildingViewServices& services)
{
    engine::UiBuilder view = Column(host, "TradeCenterBuildingDetailsView");
    DescriptionLine(view, 90, 30).SetText(building.BuildingDefinitionData().Description());
    // The price comes from the button class's own constant, so this label does not carry a second
    // figure that could drift from it.
    Line(view, "Cost", 60, 34)
        .SetText(UI::Translator::GetTranslation(
            Translations::TradeCenterCostLabel,
            {engine::LogValue::From(Core::NumbersFormat::FormatCurrencyPrice(
                static_cast<float>(UI::BuyUtilCurrencyButton::UtilCurrencyCost), Core::CurrencyType::Money))}));
    // The cast gives null both when no currency system is set and when it does not offer
    // manipulation. The description and the cost are already in place by then, so the view is
    // still shown, only without buttons.
    auto* currencies = dynamic_cast<Economy::ICurrencyManipulation*>(services.Currencies);
    if (!currencies || !services.Dialogs || !services.Bus) return;
    engine::UiBuilder buttons = Row(view, "Buy", 100, 24);
    for (const Core::CurrencyType currency :
         {Core::CurrencyType::BusinessPoints, Core::CurrencyType::Lands, Core::CurrencyType::Certificates}) {
        // The currency's number is part of the object name, which keeps the three buttons' names
        // distinct.
        engine::UiBuilder button = buttons.AddButton("Buy" + std::to_string(static_cast<int>(currency)), "", {}, Send);
        button.LayoutSize(360, 100);
        auto& buy = button.Add<UI::BuyUtilCurrencyButton>();
        // Set before Bind, so the currency is in place whenever Bind or a later press reads it.
        buy.PurchasedCurrencyType = currency;
        buy.Bind(*button.Get<engine::Button>(), *button.Object().FindChild("Label")->GetComponent<engine::Text>(),
                 {*currencies, *services.Dialogs, *services.Bus});
    }
}

} // namespace

ProductExtractorDetailsUI& ExtractorPanels::Production(engine::UiBuilder& view, MapObjects::ProductExtractor& extractor,
                                                       MapObjects::Storage& storage, MapObjects::StorageBuffer& buffer,
                                                       const BuildingViewServices& services)
{
    ProductionTemplates::ExtractorWidgets widgets = ProductionTemplates::ExtractorProduction(view, services);
    engine::UiBuilder fill = Row(view, "Buffer", 90);
    UI::MarkForTutorial(fill.Object(), Core::PointableObjectId::ExtractorStorage, Core::PointablePointerType::LookAt,
                        services.Bus);
    engine::UiBuilder stored = fill.Child("StoredOutput");
    stored.LayoutSize(90, 90);
    UI::MarkForTutorial(stored.Object(), Core::PointableObjectId::ExtractorStoredProductIcon,
                        Core::PointablePointerType::Point, services.Bus);
    // The output's icon is drawn at the size of its slot, not beyond the panel's edge.
    stored.Object().Transform().SetLocalScale({StoredOutputIconScale, StoredOutputIconScale, 1});
    engine::UiBuilder bufferInfo = fill.Child("Info");
    bufferInfo.LayoutSize(500, 90).Label("", 34, Ink, engine::TextAnchor::MiddleLeft);
    auto& details = view.Add<ProductExtractorDetailsUI>(ProductExtractorDetailsUI::Parts{
        widgets.ProductionInfo, &stored.Add<ProductExtractorStoredOutputIconUI>(services), widgets.Status,
        widgets.Progress, &bufferInfo.Add<StorageBufferInfoUI>(bufferInfo.Get<engine::Text>(), services.Tweens)});
    // Comes last because it binds the model to widgets that must all exist by now: those of the
    // production template, the stored icon and the buffer text.
    details.Initialize(extractor, storage, buffer);
    return details;
}

ExtractorActionDeciderUI& ExtractorPanels::Actions(engine::UiBuilder& view, MapObjects::StorageBuffer* buffer,
                                                   MapObjects::Targetable* sender, MapObjects::Targetable* receiver,
                                                   int32_t minigameType, const BuildingViewServices& services)
{
    engine::UiBuilder actions = view.Child("ExtractorActionDecider");
    actions.LayoutSize(-1, 110);
    SetDestinationActionViewUI& send = SetDestinationActionViewUI::Build(actions, Send);
    // If the ready state has no button, only the tutorial marking is skipped; the send panel is
    // initialized all the same.
    if (auto* button = send.GetParts().ReadyStateContent->GetComponentInChildren<engine::Button>(true)) {
        UI::MarkForTutorial(button->Object(), Core::PointableObjectId::ExtractorSendButton,
                            Core::PointablePointerType::Tap, services.Bus);
        UI::KeepUsableForTutorial(*button, Core::TutorialTrigger::TargetSelectionViewStarted);
    }
    ResourceCollectionActionViewUI& collect =
        CollectButton(actions, services, ResourceCollectionActionViewUI::LabelType::Collect,
                      Core::PointableObjectId::ExtractorCollectButton);
    // The actions object has no layout group, so the collect row is stretched over it. It may
    // cover the send panel's area because the decider shows only one of the two.
    engine::UiBuilder(collect.Object()).Stretch();
    send.Initialize(sender, receiver, Text(Translations::SendLabel), MapObjects::MissionDirection::Push);
    // Without a buffer the collect view stays uninitialized, CanCollect remains false, and the
    // decider therefore keeps the send panel visible.
    if (buffer) collect.Initialize(*buffer, minigameType);
    // Added to the parent of both panels and not to one of them, so its Update does not depend on
    // a panel it has itself switched off.
    auto& decider = actions.Add<ExtractorActionDeciderUI>(send, collect);
    // Run at once so that the two overlapping panels are not both visible until the first Update.
    decider.CheckButtonsVisibility();
    return decider;
}

bool BuildingDetailsViews::Create(MapObjects::Building& building, engine::SceneObject& host,
                                  const BuildingViewServices& services)
{
    const bool made = CreateContent(building, host, services);
    // Once the content stands: the lesson's next step points at its buttons.
    if (services.Bus) {
        const std::string& type = building.BuildingDefinitionData().BuildingTypeId();
        // Only these three building types open a tutorial step. Any other type yields the zero
        // value, which stands for no trigger: "SugarProcessingBuilding" fires
        // T1BuildingDetailsOpen, an unlisted type fires nothing.
        const auto trigger = type == "BeetrootExtractor"          ? Core::TutorialTrigger::T0BuildingDetailsOpen
                             : type == "SugarProcessingBuilding"  ? Core::TutorialTrigger::T1BuildingDetailsOpen
                             : type == "MainRegionAccessBuilding" ? Core::TutorialTrigger::MainWarehouseDetailsOpen
                                                                  : Core::TutorialTrigger{};
        if (trigger != Core::TutorialTrigger{}) services.Bus->Fire(Core::FireTutorialTriggerSignal{trigger});
    }
    return made;
}

bool BuildingDetailsViews::CreateContent(MapObjects::Building& building, engine::SceneObject& host,
                                         const BuildingViewServices& services)
{
    MapObjects::Purchasable* purchasable = building.PurchasableComponent();
    // Any state but Purchased leads to the construction view, a sale in progress included, and
    // returns before the upgrade tab is made. A building without a purchasable counts as finished.
    if (purchasable && purchasable->State() != PurchasableState::Purchased) {
        ConstructionDetails(building, host, services);
        return true;
    }
    if (services.OpenTab && building.GetComponent<MapObjects::Upgradable>()) {
        // The way to the building's levels, in the details' title bar beside the close button, clear of the
        // content; its badge is its arrow.
        engine::UiBuilder tab =
            engine::UiBuilder(host).AddButton("UpgradeTab", Text(Translations::UpgradeLabel), {}, Send);
        // Anchored to the host's top right corner with the pivot on the tab's right edge at half
        // height. The tab thus reaches from 420 to 120 left of the host's right edge, and from 55
        // to 145 above its top.
        tab.Anchors({1, 1}, {1, 1}).Pivot({1, 0.5f}).Position({-120, 100}).Size({300, 90});
        if (engine::SceneObject* label = tab.Object().FindChild("Label"))
            engine::UiBuilder(*label).Stretch({84, 10, 0, 0});
        // The function is copied so that the click handler does not refer to the services object;
        // the same holds for OffersTab below.
        std::function<void(const std::string&)> open = services.OpenTab;
        tab.OnClick([open] { open(ObjectDetailViewTabs::UpgradeTabkey); });
        UI::KeepUsableForTutorial(*tab.Get<engine::Button>(), Core::TutorialTrigger::UpgradesTabSelected);
        UpgradeStateNotificationUI::Build(tab.Object(), services.Tweens,
                                          *building.GetComponent<MapObjects::Upgradable>());
        if (services.OffersTab) {
            std::function<bool(const std::string&)> offers = services.OffersTab;
            // Placed on the host and not on the tab, so it can show the tab again without
            // depending on the tab being active. Without OffersTab no such component is added and
            // the tab stays visible.
            engine::UiBuilder(host).Add<UpgradeTabFollowsItsUnlock>(
                tab.Object(), [offers] { return offers(ObjectDetailViewTabs::UpgradeTabkey); });
        }
    }
    // The tests run from here in a fixed order and the first match wins, so a building that fits
    // several kinds gets only the earliest view. A new kind has to be placed with that in mind.
    if (auto* extractor = dynamic_cast<MapObjects::ProductExtractorBuilding*>(&building)) {
        ExtractorDetails(*extractor, host, services);
        return true;
    }
    if (dynamic_cast<MapObjects::RegionAccessBuilding*>(&building)) {
        HeadquartersDetails(building, host, services);
        return true;
    }
    // From here processors, boosters and sellers are recognised by a component, not by the
    // building's class, so any building that carries one gets the matching view.
    if (auto* processor = building.GetComponent<MapObjects::ProductProcessor>()) {
        engine::UiBuilder view = Column(host, "ProcessorBuildingDetailsView");
        DescriptionLine(view, 50, 28).SetText(building.BuildingDefinitionData().Description());
        ProductionTemplates::ProcessorDetails(view, *processor, services);
        return true;
    }
    if (auto* booster = building.GetComponent<MapObjects::RadialSpeedBooster>()) {
        engine::UiBuilder view = Column(host, "FuelStationDetailsView");
        DescriptionLine(view, 90, 30).SetText(building.BuildingDefinitionData().Description());
        engine::UiBuilder zone = Row(view, "SpeedZone", 70);
        engine::Text& range = Line(zone, "Range", 70, 34);
        // Replaces the text line's own layout size so that range and boost, 400 wide each, can
        // stand side by side in the row.
        engine::UiBuilder(range.Object()).LayoutSize(400, 70);
        engine::Text& boost = Line(zone, "Boost", 70, 34);
        engine::UiBuilder(boost.Object()).LayoutSize(400, 70);
        zone.Add<RadialSpeedBoosterInfoUI>(&range, &boost).Initialize(*booster);
        return true;
    }
    if (auto* seller = building.GetComponent<MapObjects::ProductSeller>()) {
        engine::UiBuilder view = Column(host, "WholesalerBuildingDetailsView");
        DescriptionLine(view, 90, 30).SetText(building.BuildingDefinitionData().Description());
        engine::UiBuilder slots = Row(view, "SaleSlots", 340);
        slots.Add<ProductSalesInventoryListingUI>(services, slots.Object()).Initialize(*seller);
        return true;
    }
    if (dynamic_cast<MapObjects::TradeCenterBuilding*>(&building)) {
        TradeCenterDetails(building, host, services);
        return true;
    }
    // Other kinds: their description.
    engine::UiBuilder view = Column(host, "GenericBuildingDetailsView");
    // Reached only when nothing above matched. As this branch also returns true, the function has
    // no path that returns false.
    DescriptionLine(view, 120, 32).SetText(building.BuildingDefinitionData().Description());
    return true;
}

} // namespace QMX::Hud
