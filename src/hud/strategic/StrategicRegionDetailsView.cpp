/*
 * Drives the region details: StrategicRegionDetailsView holds the slot and, on a state change
 * while it is visible, discards the old content and spawns the one for the new state. The
 * inactive, active and opened contents each add their own wiring on top of a shared base
 * Initialize. Activation runs from the prompt through ConfirmActivation to the region's unlock,
 * which can replace the very view that started it. The level browser keeps a selected level and
 * rebuilds its rows from PerksOf whenever the selection moves.
 */
#include "hud/strategic/StrategicRegionDetailsView.hpp"

#include <stdexcept>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/effects/EffectDescriptionOverride.hpp"
#include "economy/levels/RegionLevelEffectsApplicator.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/actions/SetDestinationActionView.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/strategic/StrategicRegionMapView.hpp"
#include "hud/strategic/StrategicRegionProductionDetailsView.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/RegionLevelStars.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/RegionStorageTargetable.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"HUD"};
const engine::Color kText{0.12f, 0.14f, 0.2f, 1};
/// The silhouette of a building or vehicle of a level not reached yet.
const engine::Color kSilhouette{15 / 255.0f, 15 / 255.0f, 15 / 255.0f, 0.2f};
constexpr float DisabledArrowAlpha = 0.3f;

/// An arrow that cannot go further is faded as a whole, its emoji with its plate, so it reads as off.
void ShowArrow(engine::Button* button, bool usable)
{
    if (!button) return;
    button->SetInteractable(usable);
    auto* group = button->Object().GetComponent<engine::CanvasGroup>();
    if (!group) group = &button->Object().AddComponent<engine::CanvasGroup>();
    group->SetAlpha(usable ? 1.0f : DisabledArrowAlpha);
}

// Keeps a name on one line by swapping its spaces for no-break spaces, so that "Upper Austria"
// does not wrap between the words. In UTF-8 a space byte never occurs inside a longer character,
// so going byte by byte leaves other letters intact.
std::string NoBreakSpaces(std::string text)
{
    std::string out;
    for (char c : text)
        if (c == ' ')
            out += "\u00A0";
        else
            out += c;
    return out;
}

/// The stars of a level as inline text: a star and the level.
std::string InlineStars(int32_t level)
{
    return "⭐" + UI::Translator::Get(UI::Translations::LevelLabel, level);
}

// Null stands for both a missing chain and a chain without a final product, so callers need a
// single check before their fallback.
const Economy::IProductDefinition* FinalProduct(const Economy::IProductionChainDefinition* chain)
{
    return chain ? chain->FinalProduct() : nullptr;
}

void Apply(engine::Text* label, const UI::TranslationEntry& entry, std::vector<engine::LogValue> args = {})
{
    if (label) UI::Translator::ApplyText(*label, entry, std::move(args));
}

void StartMap(engine::SignalBus* bus)
{
    if (bus) bus->Fire(Core::StartMapViewSignal{});
}

/// Enters a region; the switch runs over frames, a failure is logged by the task's owner.
void Enter(World::IWorld* world, World::IStrategicRegion& region)
{
    if (!world) return;
    world->SetCurrentRegion(region, false).Forget();
}

} // namespace

// Presents a region's levels as the tier source that ShowWithTierUI is initialized with. The
// callback for the leveling data's event takes no value, so it reads the tier at that moment and
// passes it on through changed_.
class StrategicRegionStateDetailsView::RegionTier final : public UI::ITieredLevel
{
public:
    explicit RegionTier(World::RegionLevelingData& levels)
        : levels_(levels), onTier_(levels.OnTierChanged.Subscribe([this] { changed_.Invoke(levels_.Tier()); }))
    {
    }
    int32_t Tier() const override { return levels_.Tier(); }
    engine::Event<int32_t>& OnTierChanged() override { return changed_; }

private:
    World::RegionLevelingData& levels_;
    engine::Event<int32_t> changed_;
    // Declared after changed_, so it is destroyed first and its callback does not outlast the
    // event it invokes.
    engine::Subscription onTier_;
};

// The derived views call this first, because it sets watchedRegion_, which their click handlers
// read. It also hands the region to the star rows and the tier to the gated widgets below this
// object.
void StrategicRegionStateDetailsView::Initialize(World::StrategicRegion& region,
                                                 World::StrategicRegionTargetable& targetable)
{
    watchedRegion_ = &region;
    watchedRegionTargetable_ = &targetable;
    for (RegionStarsUI* stars : Object().GetComponentsInChildren<RegionStarsUI>(true))
        stars->Initialize(region);
    // The gates are initialized with a reference to the tier object, so it is kept in a member
    // rather than in a local.
    tier_ = std::make_shared<RegionTier>(region.LevelInformation());
    for (UI::ShowWithTierUI* gated : Object().GetComponentsInChildren<UI::ShowWithTierUI>(true))
        gated->Initialize(*tier_);
}

// The button needs both an allowance and the player mode. Without an unlock service nothing is
// allowed; without a user mode service the user counts as a player.
bool StrategicRegionInactiveDetailsView::ActivationOffered() const
{
    const bool allowed = services_.UnlockProgress && services_.UnlockProgress->IsAllowedToUnlockRegion();
    const bool player = !services_.UserMode || services_.UserMode->UserMode() == Core::UserMode::Player;
    return allowed && player;
}

void StrategicRegionInactiveDetailsView::Initialize(World::StrategicRegion& region,
                                                    World::StrategicRegionTargetable& targetable)
{
    StrategicRegionStateDetailsView::Initialize(region, targetable);
    previousIsAllowedToUnlock_ = services_.UnlockProgress && services_.UnlockProgress->IsAllowedToUnlockRegion();
    UpdateDetails();
    if (activateButton) onActivate_ = activateButton->OnClick.Subscribe([this] { OpenActivationPrompt(); });
    if (activationActionContent) activationActionContent->SetActive(ActivationOffered());
}

// Picks one of three texts in this order: ready to expand, region limit reached, not ready yet.
// The product card is shown only for the first. Without an unlock service the last one applies,
// with a required level of 0.
void StrategicRegionInactiveDetailsView::UpdateDetails()
{
    World::IRegionUnlockProgress* unlock = services_.UnlockProgress;
    const bool allowed = unlock && unlock->IsAllowedToUnlockRegion();
    if (allowed) {
        if (specializationInfoContainer) specializationInfoContainer->SetActive(true);
        // The chain is that of the region to be unlocked next: with a last unlocked index of 2 it
        // is the chain of index 3. OpenActivationPrompt uses the same sum, so card and prompt
        // agree on the product.
        const Economy::IProductDefinition* product =
            FinalProduct(unlock->GetRegionProductionChain(unlock->LastUnlockedRegionIndex() + 1));
        Apply(instructionLabel1, UI::Translations::RegionStatusInactiveExpansionReady1);
        Apply(instructionLabel2, UI::Translations::RegionStatusInactiveExpansionReady2);
        if (specializationIcon) specializationIcon->SetText(product ? product->Icon() : std::string());
        if (specializationLabel) specializationLabel->SetText(product ? product->ProductName() : std::string());
        return;
    }
    if (specializationInfoContainer) specializationInfoContainer->SetActive(false);
    if (unlock && unlock->IsMaxRegionLimitReached()) {
        Apply(instructionLabel1, UI::Translations::RegionStatusInactiveExpansionRegionLimitReached1);
        Apply(instructionLabel2, UI::Translations::RegionStatusInactiveExpansionRegionLimitReached2);
        return;
    }
    Apply(instructionLabel1, UI::Translations::RegionStatusInactiveExpansionNotReady1);
    Apply(instructionLabel2, UI::Translations::RegionStatusInactiveExpansionNotReady2,
          {engine::LogValue::From(InlineStars(unlock ? unlock->RequiredLevelForNextRegionUnlock() : 0))});
}

// Follows changes that come while the view is open. The button depends on the allowance and the
// user mode, while the texts are rewritten only when the allowance flips. Both compare with the
// previous state first, so an unchanged one touches no widget.
void StrategicRegionInactiveDetailsView::Update()
{
    if (activationActionContent) {
        const bool offered = ActivationOffered();
        if (activationActionContent->ActiveSelf() != offered) activationActionContent->SetActive(offered);
    }
    const bool allowed = services_.UnlockProgress && services_.UnlockProgress->IsAllowedToUnlockRegion();
    if (allowed != previousIsAllowedToUnlock_) UpdateDetails();
    previousIsAllowedToUnlock_ = allowed;
}

void StrategicRegionInactiveDetailsView::OpenActivationPrompt()
{
    if (!watchedRegion_ || !services_.Dialogs || !services_.UnlockProgress) return;
    World::IRegionUnlockProgress& unlock = *services_.UnlockProgress;
    const Economy::IProductDefinition* product =
        FinalProduct(unlock.GetRegionProductionChain(unlock.LastUnlockedRegionIndex() + 1));
    const std::string title = UI::Translator::Get(UI::Translations::RegionUnlockPromptTitle);
    const std::string text =
        UI::Translator::Get(UI::Translations::RegionUnlockPrompt, product ? product->Icon() : std::string(),
                            NoBreakSpaces(watchedRegion_->Info().RegionName()));
    // The dialog may be answered after this view is gone, so the callback holds a reference it can
    // test instead of a bare this.
    engine::Ref<StrategicRegionInactiveDetailsView> self(this);
    services_.Dialogs->ShowConfirmDialog(title, text, [self] {
        if (self) self->ConfirmActivation();
    });
}

void StrategicRegionInactiveDetailsView::ConfirmActivation()
{
    World::StrategicRegion* region = watchedRegion_;
    // The dialog may be answered after the allowance or the region changed: the region would throw.
    if (!region || region->State() != World::RegionState::Inactive || !services_.UnlockProgress ||
        !services_.UnlockProgress->IsAllowedToUnlockRegion()) {
        kLog.Warning("Activation of region {RegionId} confirmed while no longer possible; nothing done",
                     region ? region->Info().RegionId() : -1);
        return;
    }
    // Bus and world are copied to locals, like the region pointer above, because no member may be
    // read after UnlockRegion.
    engine::SignalBus* bus = services_.Bus;
    World::IWorld* world = services_.World;
    region->UnlockRegion(false);
    // This view may be gone now: the state change replaced it.
    if (region->RegionActivationOrderIndex() == 0) {
        // The region activated first, with index 0, is entered at once and the map view is
        // started; for a later one only the tutorial trigger is fired.
        Enter(world, *region);
        StartMap(bus);
    } else if (bus) {
        bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::RegionActivation});
    }
}

void StrategicRegionActiveDetailsView::Initialize(World::StrategicRegion& region,
                                                  World::StrategicRegionTargetable& targetable)
{
    StrategicRegionStateDetailsView::Initialize(region, targetable);
    // The fulfilment widget gets its region here; the template has already given it its services.
    if (fullfillmentUI) fullfillmentUI->Initialize(region);
}

void StrategicRegionOpenedDetailsView::Initialize(World::StrategicRegion& region,
                                                  World::StrategicRegionTargetable& targetable)
{
    StrategicRegionStateDetailsView::Initialize(region, targetable);
    if (regionProgressLevelUnlocksDisplay) regionProgressLevelUnlocksDisplay->Initialize(region);
    if (activateButton)
        onEnter_ = activateButton->OnClick.Subscribe([this] {
            if (!watchedRegion_) return;
            // The bus is read before entering, so the handler touches no member of the view once
            // the switch has begun.
            engine::SignalBus* bus = services_.Bus;
            Enter(services_.World, *watchedRegion_);
            StartMap(bus);
        });
    // The region's storage sends; the planning picks the receiving region.
    if (sendAction)
        sendAction->Initialize(region.Object().GetComponentInChildren<World::RegionStorageTargetable>(true), nullptr,
                               UI::Translator::Get(UI::Translations::SendLabel), MapObjects::MissionDirection::Push);
    if (productionTabButton) {
        // The tab needs both a callback to open it and a region that offers production. This is
        // decided here once; the tier condition lies with the gate around the button.
        const bool offered = services_.OpenTab && StrategicRegionProductionDetailsView::Offers(region.Object());
        productionTabButton->Object().SetActive(offered);
        // The callback keeps its own copy of the opener and so does not rely on this view.
        onProductionTab_ = productionTabButton->OnClick.Subscribe([open = services_.OpenTab] {
            if (open) open(ObjectDetailViewTabs::GlobalProductionTabKey);
        });
    }
}

// The highest level to browse is the next one, not the current one: a region at level 7 can be
// browsed up to 8. Without a region it is 1.
int RegionProgressLevelUnlockDetailsUI::MaxSelectableLevel() const
{
    return region_ ? region_->LevelInformation().Level() + 1 : 1;
}

void RegionProgressLevelUnlockDetailsUI::Initialize(World::IStrategicRegion& region)
{
    region_ = &region;
    selectedLevel_ = MaxSelectableLevel();
    if (leftButton) onLeft_ = leftButton->OnClick.Subscribe([this] { SelectPrevious(); });
    if (rightButton) onRight_ = rightButton->OnClick.Subscribe([this] { SelectNext(); });
    if (totalListingButton) {
        // At level 10 the button to the listing is still hidden; a region at 11 shows it.
        totalListingButton->SetActive(region.LevelInformation().Level() > 10);
        if (auto* button = totalListingButton->GetComponent<engine::Button>())
            onTotal_ = button->OnClick.Subscribe([this] { OpenTotalListing(); });
    }
    Refresh();
}

void RegionProgressLevelUnlockDetailsUI::SelectPrevious()
{
    // The limit is checked here as well as by the arrow's state, so a call at the lowest level
    // changes nothing; SelectNext does the same at the upper end.
    if (selectedLevel_ <= MinSelectableLevel()) return;
    --selectedLevel_;
    Refresh();
}

void RegionProgressLevelUnlockDetailsUI::SelectNext()
{
    if (selectedLevel_ >= MaxSelectableLevel()) return;
    ++selectedLevel_;
    Refresh();
}

// Collects the rows of one level in display order: level-up box, buildings and vehicles, the
// region's extractor, then effects. With the region at level 9, level 10 is the future one: its
// box gets the trophy, as 10 divides by 5, and its buildings and vehicles are marked as
// silhouettes under a generic name. The other rows are not masked.
std::vector<RegionProgressLevelUnlockDetailsUI::Perk> RegionProgressLevelUnlockDetailsUI::PerksOf(int level) const
{
    std::vector<Perk> perks;
    if (!region_) return perks;
    const bool future = level == MaxSelectableLevel();
    perks.push_back({level % 5 == 0 ? "🏆" : "🎁", UI::Translator::Get(UI::Translations::LevelUpBoxGenericName)});
    if (services_.Levels) {
        const bool first = region_->RegionActivationOrderIndex() == 0;
        for (const Economy::Unlock& unlock : services_.Levels->GetUnlocksForLevel(level)) {
            // Unlocks that are not regional are listed only for the region activated first; any
            // other region skips them.
            if (!unlock.IsRegional && !first) continue;
            for (const Economy::UnlockableBuilding& building : services_.Levels->GetBuildingDefinitionsForUnlockType(
                     unlock.UnlockType, region_->RegionProductionChain()))
                perks.push_back({building.Icon,
                                 future ? UI::Translator::Get(UI::Translations::NewBuildingLabel) : building.Name,
                                 future});
            if (services_.Vehicles)
                for (const MapObjects::TransporterDefinition* vehicle :
                     services_.Vehicles->GetVehiclesDefinitionForUnlockType(unlock.UnlockType))
                    perks.push_back(
                        {vehicle->Icon(),
                         future ? UI::Translator::Get(UI::Translations::NewVehicleLabel) : vehicle->TranslatedName(),
                         future});
        }
    }
    if (level == Economy::StrategicRegionLevelProgressionSystem::ExtractorActivationLevel) {
        const Economy::IProductDefinition* product = FinalProduct(region_->RegionProductionChain());
        perks.push_back(
            {product ? product->Icon() : std::string("🏭"),
             UI::Translator::Get(UI::Translations::RegionExtractorUnlockName, region_->Info().RegionName())});
    }
    for (Perk& perk : EffectPerksOf(level, false))
        perks.push_back(std::move(perk));
    return perks;
}

// Describes the effects of a level; totals is passed on to the describer and is set for the total
// listing. A missing service or text database, or an applicator of another type, gives an empty
// list, and the callers then simply add no rows.
std::vector<RegionProgressLevelUnlockDetailsUI::Perk>
RegionProgressLevelUnlockDetailsUI::EffectPerksOf(int level, bool totals) const
{
    std::vector<Perk> perks;
    const engine::Localization* texts = UI::Translator::StringDatabase();
    if (!region_ || !services_.Levels || !services_.EffectFactory || !services_.Effects || !texts) return perks;
    auto* applicator =
        dynamic_cast<Economy::RegionLevelEffectsApplicator*>(&services_.Levels->EffectScalingModelApplicator());
    // Effect levels count from the threshold: if it were 10, level 12 would be effect level 2,
    // while level 10 would give 0 and end at the check below.
    const int effectsLevel = level - services_.Levels->EffectModelApplicationThreshold();
    if (!applicator || effectsLevel < 1) return perks;
    MapObjects::EffectScalingModelGroupApplicator describer(*services_.EffectFactory, *services_.Effects);
    describer.Initialize(&applicator->Group());
    // The region's extraction effects name the product its extractor makes.
    std::vector<engine::LogValue> icon;
    const Economy::IProductionChainDefinition* chain = region_->RegionProductionChain();
    if (const Economy::IProductDefinition* product = FinalProduct(chain))
        icon.push_back(
            engine::LogValue::From(Economy::Product::GetProductInTextIcon(chain->ChainTier(), product->Tier())));
    using P = Core::ApplicableGameProperty;
    using V = Core::EffectValueType;
    // The two extraction effects get their own texts, with the product's icon as argument. Without
    // a final product that argument list stays empty.
    describer.SetCustomEffectDescriptions(
        {Economy::EffectDescriptionOverride(P::ExtractionSpeedIncrease, V::Percentage,
                                            {"Effects", "ExtractionSpeedIncrease"}, 1, icon),
         Economy::EffectDescriptionOverride(P::ExtractionAmountIncrease, V::Flat,
                                            {"Effects", "ExtractionAmountIncrease"}, 1, icon)});
    // A failed description is logged and costs only effect rows; PerksOf still returns the other
    // rows it has gathered.
    try {
        for (const MapObjects::PerkDescription& perk :
             describer.GetPerksForLevelDescriptions(effectsLevel, totals, *texts))
            perks.push_back({perk.Icon, perk.Description});
    } catch (const std::exception& e) {
        kLog.Warning("The effects of level {Level} cannot be described: {Reason}", level, std::string(e.what()));
    }
    return perks;
}

// Lists the totals for the region's current level, not the selected one: with the region at 12 and
// level 5 on screen, the window is about level 12.
void RegionProgressLevelUnlockDetailsUI::OpenTotalListing()
{
    if (!region_ || !services_.Hosts) return;
    const int level = region_->LevelInformation().Level();
    auto& window = UI::GenericItemsListingWindowUI::Create(services_.Hosts->PopupElementsTransform());
    std::vector<UI::GenericItemsListingWindowUI::Entry> entries;
    for (const Perk& perk : EffectPerksOf(level, true))
        entries.push_back({perk.Icon, perk.Text});
    window.Initialize(UI::Translator::Get(UI::Translations::RegionEffectListingTotalWindowTitle,
                                          UI::InlineColoredStarsForRegionLevel(level)),
                      entries);
}

// Brings the widgets in line with selectedLevel_, so a change of that field has to be followed by
// this call. For a region at level 3 the selection ends at 4, where the right arrow is off and the
// main label speaks of the next unlock.
void RegionProgressLevelUnlockDetailsUI::Refresh()
{
    if (!region_) return;
    if (levelLabel) levelLabel->SetText(InlineStars(selectedLevel_));
    ShowArrow(leftButton, selectedLevel_ > MinSelectableLevel());
    ShowArrow(rightButton, selectedLevel_ < MaxSelectableLevel());
    if (mainLabel)
        UI::Translator::ApplyText(*mainLabel,
                                  selectedLevel_ == MaxSelectableLevel() ? UI::Translations::UnlockedNextLabel
                                                                         : UI::Translations::PreviouslyUnlockedLabel,
                                  {engine::LogValue::From(region_->Info().RegionName())});
    if (!perksHost) return;
    // The rows are rebuilt from scratch, so the old ones go first; children already being
    // destroyed are skipped rather than destroyed twice.
    for (engine::SceneObject& child : perksHost->Children())
        if (!child.IsDestroying()) child.Destroy();
    engine::UiBuilder host(*perksHost);
    for (const Perk& perk : PerksOf(selectedLevel_)) {
        engine::UiBuilder item = host.Child("Perk");
        item.LayoutSize(-1, 64);
        item.Child("Icon")
            .Anchors({0, 0}, {0, 1})
            .Pivot({0, 0.5f})
            .Size({70, 0})
            .Label(perk.Icon, 44, perk.Silhouette ? kSilhouette : engine::Color::White());
        item.Child("Text").Stretch({84, 0, 0, 0}).Label(perk.Text, 34, kText, engine::TextAnchor::MiddleLeft);
    }
}

// The window shows no perks until this passes the region on to the browser. Closing destroys the
// window instead of hiding it, so the next opening builds a new one.
void RegionProgressLevelUnlockWindowUI::Initialize(World::IStrategicRegion& region)
{
    if (closeButton) onClose_ = closeButton->OnClick.Subscribe([this] { Object().Destroy(); });
    if (unlockDetails) unlockDetails->Initialize(region);
}

void StrategicRegionDetailsView::Initialize(World::StrategicRegion& region)
{
    watchedStrategicRegion_ = &region;
    onState_ = region.OnStateChanged.Subscribe([this](auto&, auto) {
        if (Object().ActiveInHierarchy()) SpawnStateContent();
    });
    // The first content is spawned directly, without waiting for a state change.
    SpawnStateContent();
}

// Replaces the content with one built for the region's present state. Initialize has to have run
// before, as the watched region is dereferenced without a test.
void StrategicRegionDetailsView::SpawnStateContent()
{
    for (engine::SceneObject& child : Object().Children())
        if (!child.IsDestroying()) child.Destroy();
    World::StrategicRegion& region = *watchedStrategicRegion_;
    StrategicRegionStateDetailsView& content =
        StrategicRegionDetailsTemplates::Create(Object(), region.State(), services_);
    content_ = &content;
    // The template returns a view that is laid out but not tied to a region; this call fills it
    // and connects its buttons.
    content.Initialize(region, region.Targetable());
}

} // namespace QMX::Hud
