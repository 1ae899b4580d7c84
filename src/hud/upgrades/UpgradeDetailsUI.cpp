/*
 * Drives the content of the upgrade tab: a strip of level icons around the current level, with the
 * title, perks and action row of the selected icon. Initialize builds the strip, which chooses the
 * selection, and then fills the rest from it. Later changes arrive through Select, the totals
 * switch or the level signal, and end in UpdateTitleAndPerks and, where the action can change,
 * EvalActions. The strip is a sliding window: Rebalance adds and destroys icons at its ends so
 * that icons_ stays a gapless run of rising levels with the selected icon inside it.
 */
#include <algorithm>

#include "core/shared/Errors.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectLevelScaling.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Toggle.hpp"
#include "hud/upgrades/UpgradeTemplates.hpp"
#include "hud/upgrades/UpgradeViews.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

namespace {

using UI::Translations;
using UI::Translator;

/// The tint of the perks the selected level changes, among the totals.
const engine::Color kUpgradableColor{0.98f, 0.85f, 0.45f, 1};

} // namespace

void UpgradeDetailsUI::Initialize(MapObjects::Upgradable& upgradable, const std::string& objectName)
{
    upgradable_ = engine::Ref<MapObjects::Upgradable>(&upgradable);
    (void)objectName;
    // Perk lines are read from this component later on, so an upgradable without it is refused
    // before any icon is built.
    if (!upgradable.Object().GetComponent<MapObjects::EffectScalingModelGroupApplicator>())
        throw std::logic_error("An upgradable's details need its effect applicator.");
    if (parts_.UpgradableLevelLabel)
        parts_.UpgradableLevelLabel->SetText(Translator::GetTranslation(
            Translations::UpgradableCurrentLevelLabel, {engine::LogValue::From(int64_t{upgradable.DisplayLevel()})}));
    onLevel_ = upgradable.OnLevelChanged().Subscribe(
        [this](MapObjects::Upgradable&, const Core::ValueChangedArgs<int32_t>&) { OnLevelChanged(); });
    if (parts_.TotalsSwitch)
        onTotals_ = parts_.TotalsSwitch->OnValueChanged.Subscribe([this](bool on) { SetDisplayTotals(on); });
    // The icons come first because this step sets selected_; the next two calls return without
    // doing anything while it is null.
    RespawnUpgradeLevelIcons();
    UpdateTitleAndPerks();
    EvalActions();
    if (parts_.Actions) parts_.Actions->Initialize(upgradable, objectName);
    isInitialized_ = true;
}

// Must be called before Initialize, which builds the first icons from the model and icon kept
// here; icons already standing are not redrawn.
void UpgradeDetailsUI::SetEffectsModel(std::string model, std::string objectIcon)
{
    effectsModel_ = std::move(model);
    objectIcon_ = std::move(objectIcon);
}

void UpgradeDetailsUI::OnEnable()
{
    // The level may have moved on while the view was hidden, so the choice between button and
    // notice is made again.
    if (isInitialized_) EvalActions();
}

std::vector<int32_t> UpgradeDetailsUI::IconLevels() const
{
    std::vector<int32_t> levels;
    for (const UpgradeLevelIconUI* icon : icons_)
        levels.push_back(icon->IconUpgradableLevel());
    return levels;
}

// Works out picture and grade from the scaling that applies at this level. Without a library, a
// model name or a matching group, the object's own icon and the Normal grade are used.
UpgradeLevelIconUI& UpgradeDetailsUI::AddNewIcon(int32_t level, bool atFront)
{
    std::string image = objectIcon_;
    int32_t grade = static_cast<int32_t>(Economy::EffectGradeDisplay::Normal);
    if (const auto* group = scaling_ && !effectsModel_.empty() ? scaling_->Find(effectsModel_) : nullptr) {
        const auto scalings = group->GetEffectScalingForLevel(level);
        // A group that has nothing for the level is an error, thrown before the icon object is
        // created, so no half-made icon stays in the strip.
        if (scalings.empty())
            throw Core::InvalidOperationError("No used model display for specified icon level: " +
                                              std::to_string(level));
        if (const auto* effect = scalings.front()->ApplicableEffect()) image = effect->EffectIcon();
        grade = static_cast<int32_t>(scalings.front()->EffectGrade());
    }
    UpgradeLevelIconUI& icon = UpgradeLevelIconTemplate(*parts_.LevelIconsHost, services_, level);
    // The sibling order on screen and the order of icons_ have to change together, since Rebalance
    // and SelectNext rely on the vector being sorted by level.
    if (atFront) {
        icon.Object().SetAsFirstSibling();
        icons_.insert(icons_.begin(), &icon);
    } else {
        icons_.push_back(&icon);
    }
    icon.Initialize(*this, *upgradable_, level, image, grade);
    return icon;
}

void UpgradeDetailsUI::RespawnUpgradeLevelIcons()
{
    for (UpgradeLevelIconUI* icon : icons_)
        icon->Object().Destroy();
    // The pointers are dropped along with the objects, selected_ included, because it points into
    // the same set.
    icons_.clear();
    selected_ = nullptr;
    const int32_t level = upgradable_->Level(), max = upgradable_->MaxLevel();
    // Both ends are clamped to the existing levels. With limits of 8, level 3 and maximum 20,
    // first is 3 - 3 = 0 and last is 3 + 8 = 11; level 0 is skipped below, so icons 1 to 11 are
    // made.
    const int32_t first = level - std::min(level, AmountOfPreviousIconsDisplay);
    const int32_t last = level + std::min(max - level, AmountOfFurtherIconsDisplay);
    for (int32_t k = first; k <= last; ++k)
        if (k != 0) AddNewIcon(k, false);
    // The first build keeps what stands before the current level; the first move of the strip trims it.
    const int32_t wanted = std::min(level + 1, max);
    for (UpgradeLevelIconUI* icon : icons_)
        if (icon->IconUpgradableLevel() == wanted) selected_ = icon;
}

// A level with no icon in the strip, or one already selected, changes nothing. This is also what
// stops SelectNext at either end.
void UpgradeDetailsUI::Select(int32_t level)
{
    const auto at = std::find_if(icons_.begin(), icons_.end(),
                                 [level](const UpgradeLevelIconUI* i) { return i->IconUpgradableLevel() == level; });
    if (at == icons_.end() || *at == selected_) return;
    selected_ = *at;
    UpdateTitleAndPerks();
    EvalActions();
    Rebalance();
}

void UpgradeDetailsUI::SelectNext(int direction)
{
    if (!selected_) return;
    // Any direction that is not negative, zero included, moves to the right.
    Select(selected_->IconUpgradableLevel() + (direction < 0 ? -1 : 1));
}

// Slides the window after a move. The selected icon itself is never trimmed, as the right side
// counts it and the left side counts only the icons before it.
void UpgradeDetailsUI::Rebalance()
{
    if (!selected_ || !upgradable_) return;
    const int32_t s = selected_->IconUpgradableLevel(), max = upgradable_->MaxLevel();
    // Looked up afresh on each use, because inserting or erasing at the front shifts the position
    // of the selected icon.
    auto index = [this] {
        return static_cast<int32_t>(std::find(icons_.begin(), icons_.end(), selected_) - icons_.begin());
    };
    // Right: the selected icon and up to seven after it.
    const int32_t right = s + AmountOfFurtherIconsDisplay <= max ? AmountOfFurtherIconsDisplay : max - s + 1;
    while (static_cast<int32_t>(icons_.size()) - index() < right)
        AddNewIcon(icons_.back()->IconUpgradableLevel() + 1, false);
    while (static_cast<int32_t>(icons_.size()) - index() > right) {
        icons_.back()->Object().Destroy();
        icons_.pop_back();
    }
    // Left: up to eight before it, never below level 1.
    const int32_t left = s - AmountOfPreviousIconsDisplay < 1 ? s - 1 : AmountOfPreviousIconsDisplay;
    while (index() < left && icons_.front()->IconUpgradableLevel() > 1)
        AddNewIcon(icons_.front()->IconUpgradableLevel() - 1, true);
    while (index() > left) {
        icons_.front()->Object().Destroy();
        icons_.erase(icons_.begin());
    }
}

void UpgradeDetailsUI::OnLevelChanged()
{
    if (!upgradable_) return;
    if (parts_.UpgradableLevelLabel)
        parts_.UpgradableLevelLabel->SetText(Translator::GetTranslation(
            Translations::UpgradableCurrentLevelLabel, {engine::LogValue::From(int64_t{upgradable_->DisplayLevel()})}));
    const int32_t level = upgradable_->Level(), max = upgradable_->MaxLevel();
    const int32_t far = level + std::min(max - level, AmountOfFurtherIconsDisplay);
    // The window's far end moves with the level: going from 3 to 4 with a limit of 8 and maximum
    // 20 makes far 12, so icon 12 joins a strip that ended at 11.
    if (far < max && !icons_.empty() && icons_.back()->IconUpgradableLevel() < far) AddNewIcon(far, false);
    Select(std::min(level + 1, max));
    // Select returns early when the next level was already selected, yet the perks and the action
    // still depend on the new level, so both are refreshed here in any case.
    UpdateTitleAndPerks();
    EvalActions();
}

void UpgradeDetailsUI::SetDisplayTotals(bool totals)
{
    displayTotals_ = totals;
    UpdateTitleAndPerks();
}

void UpgradeDetailsUI::UpdateTitleAndPerks()
{
    if (!selected_ || !upgradable_) return;
    // Levels count from 0 inside and from 1 on screen, so icon level 4 is titled as 5.
    const int32_t k = selected_->IconUpgradableLevel();
    if (parts_.EffectsAtLevelLabel)
        parts_.EffectsAtLevelLabel->SetText(
            Translator::GetTranslation(displayTotals_ ? Translations::UpgradableEffectListingTitleTotals
                                                      : Translations::UpgradableEffectListingTitle,
                                       {engine::LogValue::From(int64_t{k + 1})}));
    if (!parts_.PerksListingHost) return;
    // A destroyed line can still be listed among the children for a while; IsDestroying keeps it
    // from being destroyed twice, and PerkLines skips such lines for the same reason.
    for (engine::SceneObject& line : parts_.PerksListingHost->Children())
        if (!line.IsDestroying()) line.Destroy();
    auto* applicator = upgradable_->Object().GetComponent<MapObjects::EffectScalingModelGroupApplicator>();
    const engine::Localization* texts = Translator::StringDatabase();
    if (!applicator || !texts) return;
    // The gains of this level alone are needed in both modes: as the lines themselves, or to find
    // which totals this level changes.
    const auto gains = applicator->GetPerksForLevelDescriptions(k, false, *texts);
    if (displayTotals_) {
        for (const auto& perk : applicator->GetPerksForLevelDescriptions(k, true, *texts)) {
            const bool changed = std::any_of(gains.begin(), gains.end(), [&](const auto& g) {
                return g.Effect && perk.Effect && g.Effect->EffectAddress() == perk.Effect->EffectAddress();
            });
            engine::SceneObject& line =
                UpgradePerkTemplate(*parts_.PerksListingHost, perk.Icon, perk.Description,
                                    changed ? std::optional<engine::Color>(kUpgradableColor) : std::nullopt);
            // Changed totals move to the top one by one: from A, B, C with B and C changed, the
            // list ends as C, B, A.
            if (changed) line.SetAsFirstSibling();
        }
        return;
    }
    // Each line goes in front of the one before, so the gains appear in reverse order.
    for (const auto& perk : gains)
        UpgradePerkTemplate(*parts_.PerksListingHost, perk.Icon, perk.Description, std::nullopt).SetAsFirstSibling();
}

std::vector<std::string> UpgradeDetailsUI::PerkLines() const
{
    std::vector<std::string> lines;
    if (!parts_.PerksListingHost) return lines;
    for (engine::SceneObject& line : parts_.PerksListingHost->Children())
        if (!line.IsDestroying())
            if (auto* text = line.GetComponentInChildren<engine::Text>()) lines.push_back(text->GetText());
    return lines;
}

void UpgradeDetailsUI::EvalActions()
{
    if (!selected_ || !upgradable_) return;
    // Only the icon right after the current level can be acted on. At level 3, icon 4 shows the
    // buttons, icon 2 the completed notice and icon 6 the one about earlier levels. At the
    // maximum, the selected last icon lies below next and reads as completed.
    const int32_t s = selected_->IconUpgradableLevel(), next = upgradable_->Level() + 1;
    if (parts_.NoticeContainer) parts_.NoticeContainer->SetActive(s != next);
    if (parts_.Actions) parts_.Actions->Object().SetActive(s == next);
    if (parts_.Notice && s != next)
        Translator::ApplyText(*parts_.Notice, s < next ? Translations::UpgradableActionNoticeCompleted
                                                       : Translations::UpgradableActionNoticeCompletePrevious);
}

void UpgradeDetailsUI::OnDestroy()
{
    // Both callbacks capture this, so they are released before the component goes away.
    onLevel_ = {};
    onTotals_ = {};
}

} // namespace QMX::Hud
