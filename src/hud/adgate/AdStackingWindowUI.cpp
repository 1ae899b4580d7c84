/*
 * Builds the ad-stacking popup and keeps its texts and button in step with the buff system. Create
 * lays out the objects and hands their pointers to the window; Start hooks up the clicks and fills
 * the labels, and Update refreshes them on a timer. A press starts one request, which blocks
 * further presses until it completes. The component sits on the root object, so closing removes
 * the backdrop and the panel together.
 */
#include "hud/adgate/AdStackingWindowUI.hpp"

#include "core/contracts/ViewHosts.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kDim{0, 0, 0, 0.55f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
const engine::Color kText{0.12f, 0.14f, 0.2f, 1};
const engine::Color kWatch{0.16f, 0.62f, 0.38f, 1};
const engine::Color kClose{0.75f, 0.25f, 0.22f, 1};

} // namespace

void AdStackingWindowUI::Start()
{
    // Create assigns these pointers after adding the component, so Start has to run later than
    // that; a pointer still null here gets no handler or text.
    if (closeWindowButton) onClose_ = closeWindowButton->OnClick.Subscribe([this] { Object().Destroy(); });
    if (addStackButton) onAdd_ = addStackButton->OnClick.Subscribe([this] { AddStack(); });
    // The constant is a fraction despite its name: 0.2 would be shown as 20.
    if (adStackingInstructionLabel)
        adStackingInstructionLabel->SetText(
            UI::Translator::Get(UI::Translations::AdStackingWindowInstruction,
                                Economy::AdStackBuffSystem::AdStackingSpeedIncreasePercent * 100));
    UpdateData();
}

void AdStackingWindowUI::AddStack()
{
    // One request at a time: presses while the gate has not answered would each add a stack past the cap.
    if (IsRequestPending()) return;
    engine::Vec3 at{};
    if (addStackButton) at = addStackButton->Object().Transform().Position();
    request_ = adStackSystem_.AddStackWithAd(at);
    // Refreshed right after the request is stored, so a pending request turns the button off now
    // and not at the next timed refresh.
    UpdateData();
}

void AdStackingWindowUI::UpdateData()
{
    const int32_t watches = adStackSystem_.GetCurrentPossibleAdWatches();
    if (stacksLeftLabel)
        stacksLeftLabel->SetText(watches < 1 ? UI::Translator::Get(UI::Translations::AdStackingNoStacksLeftLabel)
                                             : UI::Translator::Get(UI::Translations::AdStackingViewsLeft, watches));
    // Less than half a second counts as no time: 0.4 shows the no-time text.
    const double left = adStackSystem_.GetStackedTimeLeft();
    if (stackedTimeLabel)
        stackedTimeLabel->SetText(left < 0.5 ? UI::Translator::Get(UI::Translations::AdStackingNoStackedTimeLabel)
                                             : Core::TimeFormatter::SecondsToTimeString(left));
    if (!addStackButton) return;
    addStackButton->SetInteractable(watches > 0 && !IsRequestPending());
    // The mark appears only when no watches are left; a pending request just disables the button.
    if (engine::SceneObject* done = addStackButton->Object().FindChild("DoneIcon")) done->SetActive(watches <= 0);
}

void AdStackingWindowUI::Update()
{
    // The button's state stands for what the last refresh saw: if it is off and no request is
    // pending, the data is refreshed without waiting for the period. Otherwise unscaled time adds
    // up, so frames of 0.2 s refresh on the third, at 0.6.
    const bool wasPending = !addStackButton || !addStackButton->Interactable();
    sinceRefresh_ += clock_.UnscaledDeltaTime();
    if (sinceRefresh_ >= RefreshSeconds || (wasPending && !IsRequestPending())) {
        sinceRefresh_ = 0;
        UpdateData();
    }
}

void AdStackingWindowUI::OnDestroy()
{
    // Both click handlers capture this, so they are dropped with the window.
    onClose_ = {};
    onAdd_ = {};
    // The request goes on without the window: the buff system owns its outcome.
    if (IsRequestPending()) request_.Forget();
}

void AdStackingWindowOpener::Open()
{
    // An empty lookup function or a missing buff system opens nothing.
    if (Economy::AdStackBuffSystem* system = system_ ? system_() : nullptr)
        Create(hosts_.PopupElementsTransform(), *system, clock_);
}

AdStackingWindowUI& AdStackingWindowOpener::Create(engine::SceneObject& parent, Economy::AdStackBuffSystem& system,
                                                   const engine::IFrameClock& clock)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("AdStackingWindow");
    root.Stretch().Image(kDim);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1100, 700}).Image(kPanel);
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    panel.Child("Title")
        .Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 1})
        .Position({0, -30})
        .Size({0, 90})
        .Label("🚀 " + UI::Translator::Get(UI::Translations::AdStackingWindowTitle), 60, kText);
    // Each line hangs the given distance below the panel's upper edge and takes its width from the
    // panel: 1100 - 80 = 1020.
    auto line = [&panel](const char* name, float top, float size) {
        engine::UiBuilder l = panel.Child(name);
        l.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -top}).Size({-80, 110}).Label("", size, kText);
        return l.Get<engine::Text>();
    };
    engine::Text* instruction = line("Instruction", 130, 38);
    // Three lines of a longer language fit at a smaller size.
    instruction->SetResizeTextForBestFit(true);
    instruction->SetResizeTextRange(26, 38);
    engine::Text* stacks = line("StacksLeft", 260, 44);
    engine::Text* time = line("StackedTime", 360, 44);
    // Both buttons are built without a click handler, because Start subscribes to their OnClick.
    engine::UiBuilder close = panel.AddButton("Close", "✖", {}, kClose);
    close.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-20, -20}).Size({100, 100});
    engine::UiBuilder add =
        panel.AddButton("AddStack", "📺 " + UI::Translator::Get(UI::Translations::AdStackingButtonLabel), {}, kWatch);
    add.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({440, 120});
    // UpdateData finds this child by its name, so the two strings must match. It stays hidden
    // until the first refresh decides.
    engine::UiBuilder doneIcon = add.Child("DoneIcon");
    doneIcon.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-10, 0}).Size({90, 90}).Label("✅", 60);
    doneIcon.Object().SetActive(false);
    auto& window = root.Add<AdStackingWindowUI>(system, clock);
    window.closeWindowButton = close.Get<engine::Button>();
    window.addStackButton = add.Get<engine::Button>();
    window.stackedTimeLabel = time;
    window.stacksLeftLabel = stacks;
    window.adStackingInstructionLabel = instruction;
    return window;
}

} // namespace QMX::Hud
