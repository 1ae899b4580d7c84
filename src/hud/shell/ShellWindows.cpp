/*
 * Builds the credits window and the save-conflict window, and runs a swapper between two contents.
 * Both windows share a dimmed backdrop with a child named Panel, which later code finds by that
 * name. The conflict window takes two steps: Create lays out two cards with blank texts, then
 * Initialize fills them from the saves and stores the callbacks. A pick goes from the card's
 * button through a confirmation to the window's wrapper, which destroys the window and then runs
 * the caller's action. The swapper keeps its choice in the settings store and shows the matching
 * object.
 */
#include "hud/shell/ShellWindows.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "core/input/BackButtonTarget.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/records/WorldRecords.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/SmallComponents.hpp"
#include "ui/widgets/Switches.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"ShellWindows"};

constexpr engine::Color kShade{0.03f, 0.04f, 0.07f, 0.72f};
constexpr engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
constexpr engine::Color kCard{1, 1, 1, 1};
constexpr engine::Color kInk{0.12f, 0.14f, 0.2f, 1};
constexpr engine::Color kSoftInk{0.32f, 0.35f, 0.42f, 1};
constexpr engine::Color kClose{0.85f, 0.3f, 0.25f, 1};
constexpr engine::Color kPick{0.16f, 0.62f, 0.38f, 1};
constexpr engine::Color kTitleBand{0.9f, 0.86f, 0.76f, 1};

using UI::Translations;
using UI::Translator;

/// The dimmed window with its centred panel.
engine::UiBuilder Window(engine::SceneObject& host, const char* name, engine::Vec2 size)
{
    // The shade fills the host and the panel lies centred on it. The outer window is returned and
    // not the panel, so that destroying the result takes the shade away too; callers reach the
    // panel by its name.
    engine::UiBuilder window = engine::UiBuilder(host).Child(name);
    window.Stretch().Image(kShade);
    engine::UiBuilder panel = window.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size(size).Image(kPanel);
    UI::AnimatePopupWindow(window.Object(), panel.Object());
    return window;
}

} // namespace

// ---- credits ----

CreditsWindowUI::CreditsWindowUI(engine::Text& mainText, std::string licenses)
    : mainText_(&mainText), licenses_(std::move(licenses))
{}

// Joins the two with rich-text tags: "A" and "B" give "A<br><br><size=80%>B</size>", the licences
// smaller and after a blank line. Empty licences leave an empty size tag, which shows nothing.
std::string CreditsWindowUI::ComposeText(const std::string& mainText, const std::string& licenses)
{
    return mainText + "<br><br>" + "<size=80%>" + licenses + "</size>";
}

void CreditsWindowUI::Start()
{
    if (mainText_) mainText_->SetText(ComposeText(Translator::Get(Translations::CreditsMainText), licenses_));
}

CreditsWindowUI& CreditsWindowUI::Open(engine::SceneObject& host, const std::string& licenses)
{
    // Logged but not fatal: the window still opens with the main text.
    if (licenses.empty()) kLog.Error("The licences text {File} is missing or empty", std::string(LicensesFile));
    engine::UiBuilder window = Window(host, "CreditsWindow", {2100, 1320});
    engine::UiBuilder panel(*window.Object().FindChild("Panel"));
    // A band behind the title as wide as the title's text, whatever the language makes of it.
    engine::UiBuilder band = panel.Child("TitleBand");
    // The width of 0 is a starting value; the size mimic added below is pointed at the title's
    // rectangle and supplies the real one.
    band.Anchors({0.5f, 1}, {0.5f, 1}).Position({0, -80}).Size({0, 110}).Image(kTitleBand);
    engine::UiBuilder title = panel.Child("Title");
    // The fit replaces the width of 1600 by the text's preferred width, while the height stays at
    // 110. Without it the band, which copies this size, would be 1600 wide in every language.
    title.Anchors({0.5f, 1}, {0.5f, 1})
        .Position({0, -80})
        .Size({1600, 110})
        .Label("📜 " + Translator::Get(Translations::CreditsWindowTitle), 64, kInk)
        .Fit(engine::ContentSizeFitter::FitMode::PreferredSize, engine::ContentSizeFitter::FitMode::Unconstrained);
    band.Add<UI::MimicRectTransformSize>().RectTransformToMimic = &title.Rect();
    engine::UiBuilder text = panel.Child("MainText");
    // Left blank here; Start fills it with the translated text and the licences.
    text.Stretch({70, 70, 170, 200}).Label({}, 34, kSoftInk, engine::TextAnchor::UpperLeft);
    auto& ui = window.Add<CreditsWindowUI>(*text.Get<engine::Text>(), licenses);
    window.Add<Core::BackButtonTarget>();
    engine::UiBuilder close = panel.AddButton("CloseButton", Translator::Get(Translations::CloseLabel), {}, kClose);
    close.Anchors({0.5f, 0}, {0.5f, 0}).Position({0, 100}).Size({420, 110});
    window.Add<UI::DestroySceneObjectOnClick>().Bind(*close.Get<engine::Button>());
    return ui;
}

// ---- the save-conflict window ----

SaveDisplayUI::SaveDisplayUI(Parts parts, UI::IDialogSystem* dialogs, const Economy::ILevelStarText* stars)
    : parts_(parts), dialogs_(dialogs), stars_(stars)
{}

std::string SaveDisplayUI::TypeName(SaveDisplayType type)
{
    switch (type) {
    case SaveDisplayType::Local:
        return Translator::Get(Translations::LocalSaveLabel);
    case SaveDisplayType::Cloud:
        return Translator::Get(Translations::CloudSaveLabel);
    }
    // The switch has no default, so a number outside the enum, say from a cast, lands here and
    // throws instead of giving a card without a name.
    throw std::out_of_range("SaveDisplayType: " + std::to_string(static_cast<int>(type)));
}

// Formats as month/day/year with a 12-hour clock, from the ticks alone and with no shift to local
// time; fractions of a second are cut off. For a second of the day of 47105, hour24 is 13, hour12
// is 1 and the text ends in "1:05:05 PM". Hours 0 and 12 both leave a remainder of 0 and are
// written as 12, so midnight reads "12:00:00 AM" and noon "12:00:00 PM".
std::string SaveDisplayUI::GeneralDateTime(const Persistence::DateTimeOffset& value)
{
    const std::int64_t totalSeconds = value.Ticks / Persistence::DateTimeOffset::TicksPerSecond;
    const std::int64_t secondOfDay = totalSeconds % 86400;
    const auto [year, month, day] = Persistence::CivilFromDays(totalSeconds / 86400);
    const int hour24 = static_cast<int>(secondOfDay / 3600);
    const int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", static_cast<int>(month), static_cast<int>(day),
                  static_cast<int>(year), hour12, static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60), hour24 < 12 ? "AM" : "PM");
    return text;
}

void SaveDisplayUI::Initialize(SaveDisplayType type, const Persistence::SaveWrapper* save,
                               std::function<void()> actionOnPick)
{
    // The name and the callback are stored before the save is looked at, because the early return
    // for an empty save must leave a card that can still be picked.
    typeName_ = TypeName(type);
    onPick_ = std::move(actionOnPick);
    if (parts_.SaveType) parts_.SaveType->SetText(typeName_);
    const Persistence::SaveModel* model = save ? save->Model() : nullptr;
    // A null save, a save without a model and a model lacking its time or world part all count as
    // empty; past this point those parts can be dereferenced.
    if (!model || !model->Time || !model->World) {
        // Still pickable: the player may prefer starting over.
        if (parts_.RegionName) parts_.RegionName->SetText(Translator::Get(Translations::SaveDataEmptySaveLabel));
        if (parts_.LastPlayed) parts_.LastPlayed->Object().SetActive(false);
        if (parts_.Stars) parts_.Stars->SetText({});
        return;
    }
    if (parts_.LastPlayed) {
        // Undoes the hiding done for an empty save, in case the same card is initialised again
        // with a real one.
        parts_.LastPlayed->Object().SetActive(true);
        parts_.LastPlayed->SetText(Translator::Get(Translations::LastPlayedLabel) + ": " +
                                   GeneralDateTime(model->Time->LastUpdatedServerUTC));
    }
    if (parts_.RegionName)
        parts_.RegionName->SetText(
            model->World->FindMainRegionName().value_or(Translator::Get(Translations::SaveDataNoOpenRegionLabel)));
    // The card shows the highest level among the regions, not a sum: levels 2 and 5 and a region
    // without level data give 5. With no regions at all it stays 0.
    std::int32_t level = 0;
    if (model->World->StrategicRegions)
        for (const auto& [id, region] : *model->World->StrategicRegions)
            if (region && region->LevelData) level = std::max(level, region->LevelData->Level);
    // Without the star formatter the level is written as a plain number, such as "⭐ 5".
    if (parts_.Stars)
        parts_.Stars->SetText(stars_ ? stars_->GetInlineColoredStarsForRegionLevel(level)
                                     : "⭐ " + std::to_string(level));
}

void SaveDisplayUI::OnPick()
{
    // The confirmation may be answered after the card has gone, so the callback holds a Ref and
    // tests it instead of using this directly.
    engine::Ref<SaveDisplayUI> self(this);
    auto confirm = [self] {
        if (self && self->onPick_) self->onPick_();
    };
    // With no dialog system there is nobody to ask, and the pick takes effect at once.
    if (!dialogs_) {
        confirm();
        return;
    }
    dialogs_->ShowConfirmDialog(
        typeName_, Translator::Get(Translations::SaveConflictChoiceConfirmationMessage, typeName_), confirm);
}

SaveConflictWindowUI::SaveConflictWindowUI(SaveDisplayUI& local, SaveDisplayUI& cloud) : local_(&local), cloud_(&cloud)
{}

void SaveConflictWindowUI::Initialize(const Persistence::SaveWrapper* localSave,
                                      const Persistence::SaveWrapper* cloudSave, std::function<void()> onLocalPick,
                                      std::function<void()> onCloudPick)
{
    engine::Ref<engine::SceneObject> window(&Object());
    // The window goes first, then the linking carries on with the pick.
    auto pick = [window](std::function<void()> action) {
        return [window, action = std::move(action)] {
            if (window) window->Destroy();
            if (action) action();
        };
    };
    local_->Initialize(SaveDisplayUI::SaveDisplayType::Local, localSave, pick(std::move(onLocalPick)));
    cloud_->Initialize(SaveDisplayUI::SaveDisplayType::Cloud, cloudSave, pick(std::move(onCloudPick)));
}

// Replaces the standard question that Create put in. The label is found by the names Panel and
// Question, which must match those in Create; if either is missing, the call quietly changes
// nothing.
void SaveConflictWindowUI::SetQuestion(const std::string& text)
{
    engine::SceneObject* panel = Object().FindChild("Panel");
    engine::SceneObject* question = panel ? panel->FindChild("Question") : nullptr;
    if (auto* label = question ? question->GetComponentInChildren<engine::Text>() : nullptr) label->SetText(text);
}

SaveConflictWindowUI& SaveConflictWindowUI::Create(engine::SceneObject& host, UI::IDialogSystem* dialogs,
                                                   const Economy::ILevelStarText* starText)
{
    engine::UiBuilder window = Window(host, "SaveConflictWindow", {1800, 1100});
    engine::UiBuilder panel(*window.Object().FindChild("Panel"));
    panel.Child("Title")
        .Anchors({0.5f, 1}, {0.5f, 1})
        .Position({0, -80})
        .Size({1600, 110})
        .Label("☁️ " + Translator::Get(Translations::SaveConflictWindowTitle), 64, kInk);
    panel.Child("Question")
        .Anchors({0.5f, 1}, {0.5f, 1})
        .Position({0, -190})
        .Size({1600, 80})
        .Label(Translator::Get(Translations::SaveConflictWindowQuestion), 42, kSoftInk);
    auto display = [&](const char* name, const char* icon, float from, float to) -> SaveDisplayUI& {
        engine::UiBuilder card = panel.Child(name);
        // The anchors give a card half of the panel and the size is relative to that: 1800 / 2 =
        // 900, less 60, makes 840 wide with a margin of 30 on each side. The height of 720 is
        // absolute, as both vertical anchors are 0.
        card.Anchors({from, 0}, {to, 0}).Pivot({0.5f, 0}).Position({0, 90}).Size({-60, 720}).Image(kCard);
        card.Child("Icon").Anchors({0.5f, 1}, {0.5f, 1}).Position({0, -90}).Size({200, 150}).Label(icon, 100);
        engine::UiBuilder type = card.Child("SaveType");
        type.Anchors({0, 1}, {1, 1}).Position({0, -200}).Size({-40, 70}).Label({}, 44, kInk);
        engine::UiBuilder region = card.Child("RegionName");
        region.Anchors({0, 1}, {1, 1}).Position({0, -280}).Size({-40, 60}).Label({}, 40, kSoftInk);
        engine::UiBuilder stars = card.Child("Stars");
        stars.Anchors({0, 1}, {1, 1}).Position({0, -350}).Size({-40, 60}).Label({}, 44, kInk);
        engine::UiBuilder played = card.Child("LastPlayed");
        played.Anchors({0, 1}, {1, 1}).Position({0, -420}).Size({-40, 60}).Label({}, 34, kSoftInk);
        engine::UiBuilder pick = card.AddButton("PickButton", Translator::Get(Translations::ThisOneLabel), {}, kPick);
        pick.Anchors({0.5f, 0}, {0.5f, 0}).Position({0, 90}).Size({440, 120});
        // The parts are filled by position: button, stars, region, type, last played. Four of them
        // are texts, so a swapped pair would still compile and put the wrong text in a line.
        auto& ui = card.Add<SaveDisplayUI>(SaveDisplayUI::Parts{pick.Get<engine::Button>(), stars.Get<engine::Text>(),
                                                                region.Get<engine::Text>(), type.Get<engine::Text>(),
                                                                played.Get<engine::Text>()},
                                           dialogs, starText);
        // The click callback holds a Ref, so a click that arrives after the card is destroyed does
        // nothing.
        engine::Ref<SaveDisplayUI> self(&ui);
        pick.OnClick([self] {
            if (self) self->OnPick();
        });
        return ui;
    };
    SaveDisplayUI& local = display("LocalSave", "💻", 0, 0.5f);
    SaveDisplayUI& cloud = display("CloudSave", "☁️", 0.5f, 1);
    return window.Add<SaveConflictWindowUI>(local, cloud);
}

// ---- content swapper ----

ContentSwapperUI::ContentSwapperUI(engine::ISettingsStore& settings, std::string contentSwapperSettingsKey,
                                   engine::SceneObject& first, engine::SceneObject& second, UI::DorVaneToggle& toggle)
    : settings_(settings), key_(std::move(contentSwapperSettingsKey)), first_(&first), second_(&second),
      toggle_(&toggle)
{}

bool ContentSwapperUI::IsChecked() const
{
    // A key that was never stored reads as 0, so the first content is the default.
    return settings_.GetInt(Key(), 0) != 0;
}

void ContentSwapperUI::SetIsChecked(bool checked)
{
    // The choice is saved at once, before the objects switch, so it does not depend on an orderly
    // exit. Exactly one of the two objects is active afterwards: the first when unchecked, the
    // second when checked.
    settings_.SetInt(Key(), checked ? 1 : 0);
    settings_.Save();
    if (first_) first_->SetActive(!checked);
    if (second_) second_->SetActive(checked);
}

void ContentSwapperUI::Start()
{
    const bool checked = IsChecked();
    // The toggle takes the stored value before the subscription below is made, so this assignment
    // cannot come back as a change. SetIsChecked then brings the two objects into line, and it
    // does so even without a toggle.
    if (toggle_) toggle_->IsChecked = checked;
    SetIsChecked(checked);
    if (toggle_) changed_ = toggle_->OnValueChanged.Subscribe([this](bool value) { SetIsChecked(value); });
}

void ContentSwapperUI::OnDestroy()
{
    // Ends the subscription, whose callback uses this object, so that a later change of the toggle
    // no longer reaches it.
    changed_ = {};
}

} // namespace QMX::Hud
