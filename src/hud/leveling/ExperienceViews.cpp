/*
 * Shows region experience as star rows, a bar and texts, and builds the objects that carry them.
 * Build creates and wires the components once; after that they are bound to a region when the
 * current one changes, or when a city is opened in the details, and they poll its data each frame.
 * The star tracker takes experience that is still flying off what it shows, using the
 * ItemCollectionReceiver it shares with the receiver updater, while the bar and the texts use the
 * full amount. The updater listens to the star row, so it has to exist before the row is first
 * initialised, or it would miss the signal that the stars were spawned.
 */
#include "hud/leveling/ExperienceViews.hpp"

#include <cmath>

#include "core/resources/SharedResources.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "mapobjects/cities/City.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/ProgressBars.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kPlate{0.17f, 0.21f, 0.31f, 1};
const engine::Color kTrack{0.1f, 0.13f, 0.2f, 1};
const engine::Color kFill{0.98f, 0.78f, 0.2f, 1};

/// "into the level / the level's span".
std::pair<int64_t, int64_t> IntoLevel(const World::RegionLevelingData& entity)
{
    // Both numbers count from the experience at which the current level began: with a level
    // running from 100 to 250 and 130 experience, the pair is 30 and 150.
    const int64_t base = entity.RequiredExperienceForCurrentLevel();
    return {entity.CurrentExperience() - base, entity.RequiredExperienceForNextLevel() - base};
}

} // namespace

// --- stars that follow a region

void LevelingStarsEntityTrackerUI::Initialize(World::RegionLevelingData& entity, int numberOfDisplayedStars)
{
    // The old subscriptions go first, so that a row bound to another region is no longer marked
    // dirty by the previous one.
    onLevel_ = {};
    onTierProgress_ = {};
    // CalculateDisplayProgress reads entity_, so it must be set before the stars are built from
    // the result.
    entity_ = engine::Ref<World::RegionLevelingData>(&entity);
    stars_->Initialize(CalculateDisplayProgress().first, CalculateDisplayProgress().second, numberOfDisplayedStars,
                       World::RegionLevelingData::AlternatingColorStartTier, RegionTierColor);
    onLevel_ = entity.OnLevelChanged.Subscribe([this](const Core::ValueChangedArgs<int32_t>&) { isDirty_ = true; });
    onTierProgress_ = entity.OnTierProgressChanged.Subscribe([this] { isDirty_ = true; });
    // The values just drawn are remembered and the dirty flag is cleared, so the next Update does
    // not redraw a fresh row unless something changed since.
    seenExperience_ = entity.CurrentExperience();
    seenIncoming_ = receiver_ ? receiver_->IncomingAmount() : 0;
    isInitialized_ = true;
    isDirty_ = false;
}

// The incoming amount is cut to a whole number and taken off the experience: with 500 gained and
// 40.7 still flying, the stars stand where 460 would put them. Without a receiver the entity's own
// tier and progress are used, and without an entity the row is at tier 0 with no progress.
std::pair<int32_t, float> LevelingStarsEntityTrackerUI::CalculateDisplayProgress() const
{
    if (!entity_) return {0, 0};
    if (!receiver_) return {entity_->Tier(), entity_->TierProgress()};
    const auto incoming = static_cast<int64_t>(receiver_->IncomingAmount());
    return entity_->GetTierProgressFromExperienceShift(-incoming);
}

void LevelingStarsEntityTrackerUI::UpdateDisplay(std::pair<int32_t, float> progress, bool animate)
{
    stars_->UpdateStars(progress.first, progress.second, animate);
}

// The component can be enabled before Initialize has bound an entity, hence the guard. The stars
// jump to their state here, as changes made while the row was off are not worth animating one by
// one.
void LevelingStarsEntityTrackerUI::OnEnable()
{
    if (isInitialized_ && entity_) UpdateDisplay(CalculateDisplayProgress(), false);
}

void LevelingStarsEntityTrackerUI::Update()
{
    if (!isInitialized_ || !entity_) return;
    // Experience arriving or icons landing or leaving change what the row shows.
    const float incoming = receiver_ ? receiver_->IncomingAmount() : 0;
    // Landing icons lower the incoming amount without changing the experience, so both are
    // compared. Either difference alone moves the stars.
    if (entity_->CurrentExperience() != seenExperience_ || incoming != seenIncoming_) {
        seenExperience_ = entity_->CurrentExperience();
        seenIncoming_ = incoming;
        isDirty_ = true;
    }
    if (!isDirty_) return;
    // The flag is cleared before drawing, and however many signals came in since the last frame,
    // they cost one redraw.
    isDirty_ = false;
    UpdateDisplay(CalculateDisplayProgress(), true);
}

void LevelingStarsEntityTrackerUI::OnDestroy()
{
    onLevel_ = {};
    onTierProgress_ = {};
}

LevelingStarsItemCollectionReceiverUpdater::LevelingStarsItemCollectionReceiverUpdater(LevelingStarsUI& stars,
                                                                                       ItemCollectionReceiver& receiver,
                                                                                       std::string receiverIdPrefix)
    : stars_(&stars), receiver_(&receiver), prefix_(std::move(receiverIdPrefix))
{
    // Both signals are needed: a respawn fills the new stars without animation, which leaves
    // OnStarsUpdated silent, and an animated update does not respawn anything.
    onUpdated_ = stars.OnStarsUpdated.Subscribe([this] { PointAtCurrentStar(); });
    onRespawned_ = stars.OnStarsRespawned.Subscribe([this] { PointAtCurrentStar(); });
}

void LevelingStarsItemCollectionReceiverUpdater::Reinitialize(const std::string& receivingObjectId)
{
    receiver_->ChangeReceiverId(prefix_ + receivingObjectId);
}

void LevelingStarsItemCollectionReceiverUpdater::PointAtCurrentStar()
{
    // There is no current star when the row is completely full. The receiver then keeps the icon
    // it had.
    if (LevelingStarUI* star = stars_->CurrentLevelingStar()) receiver_->ChangeReceiverIcon(&star->Object());
}

void LevelingStarsItemCollectionReceiverUpdater::OnDestroy()
{
    onUpdated_ = {};
    onRespawned_ = {};
}

// --- bar, texts, plate

void XpBarUI::Initialize(const World::RegionLevelingData& entity)
{
    const auto [into, span] = IntoLevel(entity);
    // The fill comes from the entity's own level progress, while the label is worked out from the
    // experience bounds of the level.
    bar_->SetProgress(entity.LevelProgress());
    bar_->SetLabel(std::to_string(into) + " / " + std::to_string(span));
}

// Null is allowed and unbinds the view: Write then blanks the experience text and leaves the
// slider and the level text as they are.
void ExperienceViewController::Initialize(World::RegionLevelingData* levelingObject)
{
    object_ = engine::Ref<World::RegionLevelingData>(levelingObject);
    currentExperience_ = levelingObject ? levelingObject->CurrentExperience() : -1;
    Write();
}

void ExperienceViewController::Write()
{
    isDirty_ = false;
    World::RegionLevelingData* object = object_.Get();
    if (!object) {
        if (parts_.ExperienceText) parts_.ExperienceText->SetText("");
        return;
    }
    const auto [into, span] = IntoLevel(*object);
    if (parts_.ExperienceText)
        parts_.ExperienceText->SetText(std::to_string(into) + " / " + std::to_string(span) + " " +
                                       Core::SharedResources::GetSharedIconInTextTag(Core::InTextIcon::Experience));
    if (parts_.ExperienceSlider) {
        // The range is set before the value, so that the value is placed on the new level's span
        // and not on the last one's.
        parts_.ExperienceSlider->SetRange(0, static_cast<float>(span));
        parts_.ExperienceSlider->SetValueWithoutNotify(static_cast<float>(into));
    }
    if (parts_.LevelText) parts_.LevelText->SetText(std::to_string(object->DisplayLevel()));
}

void ExperienceViewController::Update()
{
    // Writing comes before the comparison, so a change found in this frame sets the flag and is
    // written by the next Update. Swapping the two would show it in the same frame.
    if (isDirty_) Write();
    // Shown one frame after it changed, as the experience is the only trigger.
    if (World::RegionLevelingData* object = object_.Get();
        object && object->CurrentExperience() != currentExperience_) {
        currentExperience_ = object->CurrentExperience();
        isDirty_ = true;
    }
}

PlayerLevelViewModel::PlayerLevelViewModel(engine::Text& levelText, ExperienceViewController& experience,
                                           Economy::IPlayerProgression* playerLevel, engine::SignalBus& bus,
                                           World::IWorld* world)
    : levelText_(&levelText), experience_(&experience), playerLevel_(playerLevel), bus_(bus), world_(world)
{}

void PlayerLevelViewModel::Start()
{
    onLevel_ = bus_.Subscribe<Core::PlayerLevelChangedSignal>([this](const auto&) { isDirty_ = true; });
    // The signal tells only of later changes, so the region that is already current is bound by
    // hand. Without a world the experience view stays unbound and its text empty.
    if (world_) {
        onRegion_ = world_->OnCurrentRegionChanged.Subscribe([this](World::IStrategicRegion* r) { BindRegion(r); });
        BindRegion(world_->CurrentRegion());
    }
    isDirty_ = true;
}

void PlayerLevelViewModel::BindRegion(World::IStrategicRegion* region)
{
    // A null region is passed on as null, which clears the experience text instead of leaving the
    // last region's numbers.
    experience_->Initialize(region ? &region->LevelInformation() : nullptr);
}

void PlayerLevelViewModel::Update()
{
    // The player's level is the highest region level, cached by the progression: a rise shows a frame later.
    const int32_t level = playerLevel_ ? playerLevel_->PlayerLevel() + 1 : 1;
    const engine::Localization* texts = UI::Translator::StringDatabase();
    // The level is shown one higher than the progression counts it, so a PlayerLevel() of 4 reads
    // as 5, and a missing progression reads as 1. The locale is compared as well, because the
    // label must be written again when only the language changed.
    if (level != shownLevel_ || (texts && texts->CurrentLocale() != shownLocale_)) isDirty_ = true;
    if (!isDirty_) return;
    isDirty_ = false;
    shownLevel_ = level;
    if (texts) shownLocale_ = texts->CurrentLocale();
    levelText_->SetText(UI::Translator::Get(UI::Translations::LevelLabel, level));
}

void PlayerLevelViewModel::OnDestroy()
{
    onLevel_ = {};
    onRegion_ = {};
}

// --- the current region's display

void RegionLevelingProgressUI::Start()
{
    // A change to no region is ignored here, so the display keeps the last region it was given.
    onRegion_ = world_.OnCurrentRegionChanged.Subscribe([this](World::IStrategicRegion* region) {
        if (region) Initialize(*region);
    });
    if (World::IStrategicRegion* region = world_.CurrentRegion()) Initialize(*region);
}

void RegionLevelingProgressUI::Initialize(World::IStrategicRegion& region)
{
    region_ = &region;
    // The receiver takes the region's id before the stars are initialised, because the tracker
    // asks that same receiver for its incoming amount straight away.
    receiver_->Reinitialize(region.Id());
    stars_->Initialize(region.LevelInformation(), World::RegionLevelingData::StarsInTier);
    bar_->Initialize(region.LevelInformation());
    level_->SetText(UI::Translator::Get(UI::Translations::LevelLabel, region.LevelInformation().DisplayLevel()));
}

void RegionLevelingProgressUI::Update()
{
    if (!region_) return;
    // The bar is refreshed each frame without a check, but the label is set only when its text
    // differs. As the text is translated anew each time, this also catches a change of language.
    bar_->Initialize(region_->LevelInformation());
    const std::string text =
        UI::Translator::Get(UI::Translations::LevelLabel, region_->LevelInformation().DisplayLevel());
    if (level_->GetText() != text) level_->SetText(text);
}

void ObjectDetailsStarsUI::LateUpdate()
{
    // The work below runs only when another object is detailed. The stored pointer serves for this
    // comparison alone and is not followed.
    const engine::SceneObject* detailed = view_.DetailedObject().Get();
    if (detailed == detailed_) return;
    detailed_ = detailed;
    // A city's stars are its region's: the city's map is the current region's.
    World::IStrategicRegion* region =
        detailed && detailed->GetComponent<MapObjects::City>() && world_ ? world_->CurrentRegion() : nullptr;
    // Anything but a city, and having no object at all, ends with a null region: shown_ is emptied
    // and the container hidden, while the tracker stays bound to its last region.
    shown_ = engine::Ref<World::RegionLevelingData>(region ? &region->LevelInformation() : nullptr);
    container_->SetActive(region != nullptr);
    if (!region) return;
    receiver_->Reinitialize(region->Id());
    // The count of stars has to be one that LevelingStarUI::GetStarSizeModifier accepts, which is
    // 1, 3 or 5; another value throws.
    stars_->Initialize(region->LevelInformation(), region->LevelInformation().LevelsInTier);
}

// --- templates

LevelingStarsEntityTrackerUI& LevelingViews::RegionStars(engine::SceneObject& host, float starSize,
                                                         ItemCollectionReceiver** receiver)
{
    engine::UiBuilder row = engine::UiBuilder(host).Child("LevelingStars");
    row.Stretch().Horizontal(2, {}, engine::TextAnchor::MiddleCenter, false, false);
    auto& target = row.Add<ItemCollectionReceiver>(DefinedReceiverIds::RegionExperienceReceiver);
    if (receiver) *receiver = &target;
    // The size is captured by value because the row keeps this function and calls it again at each
    // respawn, long after RegionStars has returned.
    auto& stars = row.Add<LevelingStarsUI>(row.Object(), [starSize](engine::SceneObject& parent) -> LevelingStarUI& {
        return LevelingStarTemplates::MakeStar(parent, starSize);
    });
    return row.Add<LevelingStarsEntityTrackerUI>(stars, &target);
}

void LevelingViews::Build(engine::SceneObject& map, engine::Container& context, World::IWorld* world,
                          ItemCollectionEmitter& emitter, ObjectDetailsView* details)
{
    engine::UiBuilder root(map);
    auto& bus = context.Get<engine::SignalBus>();

    // The player's level plate, in the bottom-left corner over the region's display.
    engine::UiBuilder plate = root.Child("PlayerLevel");
    // The plate starts at height 210, while the region display below it runs from 40 to 190, which
    // leaves a gap of 20. Change one and the other has to follow.
    plate.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({40, 210}).Size({420, 110}).Image(kPlate);
    engine::UiBuilder level = plate.Child("Level");
    level.Anchors({0, 0.4f}, {1, 1}).Label("", 40, engine::Color::White());
    engine::UiBuilder experience = plate.Child("Experience");
    experience.Anchors({0, 0}, {1, 0.4f}).Label("", 26, engine::Color::White());
    // LevelText and the slider are left null, as PlayerLevelViewModel writes the level label
    // itself.
    auto& experienceView =
        plate.Add<ExperienceViewController>(ExperienceViewController::Parts{nullptr, experience.Get<engine::Text>()});
    plate.Add<PlayerLevelViewModel>(*level.Get<engine::Text>(), experienceView,
                                    &context.Get<Economy::IPlayerProgression>(), bus, world);

    // Without a world there is no region to follow, so only the player's plate is built and no
    // receiver is registered.
    if (!world) return;
    // The current region's stars, level and experience bar.
    engine::UiBuilder display = root.Child("RegionLevelingProgress");
    display.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({40, 40}).Size({420, 150}).Image(kPlate);
    engine::UiBuilder starsHost = display.Child("Stars");
    starsHost.Anchors({0, 0.45f}, {1, 1});
    ItemCollectionReceiver* receiver = nullptr;
    LevelingStarsEntityTrackerUI& stars = RegionStars(starsHost.Object(), 70, &receiver);
    // The updater is added before RegionLevelingProgressUI, whose Start initialises the row, so
    // its subscriptions are in place for the first spawn.
    auto& updater = display.Add<LevelingStarsItemCollectionReceiverUpdater>(stars.Stars(), *receiver, "");
    engine::UiBuilder regionLevel = display.Child("Level");
    regionLevel.Anchors({0, 0.22f}, {1, 0.45f}).Label("", 26, engine::Color::White());
    engine::UiBuilder track = display.Child("ExperienceBar");
    track.Anchors({0.05f, 0.04f}, {0.95f, 0.2f}).Image(kTrack);
    engine::UiBuilder fill = track.Child("Fill");
    fill.Stretch().Image(kFill);
    fill.Get<engine::Image>()->SetType(engine::ImageType::Filled);
    fill.Get<engine::Image>()->SetFillMethod(engine::FillMethod::Horizontal);
    engine::UiBuilder barLabel = track.Child("Label");
    barLabel.Stretch().Label("", 18, engine::Color::White());
    auto& bar = track.Add<UI::DorVaneProgressBar>();
    bar.SetParts(fill.Get<engine::Image>(), barLabel.Get<engine::Text>());
    auto& xp = track.Add<XpBarUI>(bar);
    display.Add<RegionLevelingProgressUI>(*world, stars, updater, xp, *regionLevel.Get<engine::Text>());
    emitter.RegisterItemCollectionReceiver(*receiver);

    // The details' stars, beside the object's name.
    engine::SceneObject* panel = details ? details->Object().FindChild("DetailsPanel") : nullptr;
    engine::SceneObject* basic = panel ? panel->FindChild("BasicDetailsPanel") : nullptr;
    // The panels are found by name, so renaming either one leaves the details without stars and
    // raises no error.
    if (!basic) return;
    engine::UiBuilder container = engine::UiBuilder(*basic).Child("LevelingStarsContainer");
    container.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-150, 0}).Size({360, 90});
    ItemCollectionReceiver* detailsReceiver = nullptr;
    LevelingStarsEntityTrackerUI& detailsStars = RegionStars(container.Object(), 64, &detailsReceiver);
    auto& detailsUpdater =
        container.Add<LevelingStarsItemCollectionReceiverUpdater>(detailsStars.Stars(), *detailsReceiver, "");
    emitter.RegisterItemCollectionReceiver(*detailsReceiver);
    // On the details view's own object, so that it keeps watching while the stars are hidden.
    details->Object().AddComponent<ObjectDetailsStarsUI>(*details, world, container.Object(), detailsStars,
                                                         detailsUpdater);
    // It must start hidden: ObjectDetailsStarsUI begins with no detailed object remembered, so
    // while nothing is detailed it returns early and would not hide the container itself.
    container.Object().SetActive(false);
}

} // namespace QMX::Hud
