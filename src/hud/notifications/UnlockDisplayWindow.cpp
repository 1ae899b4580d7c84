/*
 * Gathers unlocks into one popup and sends the tutorial signals that follow its confirmation. The
 * spawner builds a window for the first unlock and adds later ones to it as long as its reference
 * holds. Confirming fires the signals first and then closes through the spawner, which clears that
 * reference so that the next unlock gets a new window.
 */
#include "hud/notifications/UnlockDisplayWindow.hpp"

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/RewardVisualizationUI.hpp"
#include "ui/tooltips/TooltipSystem.hpp"
#include "ui/widgets/TutorialMark.hpp"
#include "ui/widgets/UiAnimations.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kDim{0, 0, 0, 0.55f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
const engine::Color kText{0.12f, 0.14f, 0.2f, 1};
const engine::Color kConfirm{0.16f, 0.62f, 0.38f, 1};

/// The follow-up tutorials, each from a level of the current region on.
struct FollowUp
{
    const char* TutorialId;
    int32_t Level; // -1: the level that unlocks the first processors
};
// Levels are thresholds, not exact matches. If the first processors unlock at level 4, a region at
// level 5 gets the first two tutorials, and one at level 10 gets all three.
constexpr FollowUp kFollowUps[] = {
    {"ProcessorConstructionTutorial", -1},
    {"BuildingUpgradesTutorial", 2},
    {"GlobalProductionTutorial", 10},
};

} // namespace

void SingleUnlockDisplay::Initialize(const std::string& image, const std::string& name, Economy::UnlockTooltip tooltip,
                                     const engine::AssetStore* assets)
{
    // A box's picture is named by its path: shown as a picture, not as its path in words.
    UI::RewardIcons::Show(image, unlockPicture, unlockImage, assets);
    if (unlockNameLabel) unlockNameLabel->SetText(name);
    // Kept in the entry because AddUnlock reads it back through TooltipPayload to build what the
    // tooltip handle shows.
    tooltip_ = std::move(tooltip);
}

void UnlockDisplayWindow::Start()
{
    // The handler captures this window, so the subscription is held in onConfirm_ and released in
    // OnDestroy.
    if (confirmButton) onConfirm_ = confirmButton->OnClick.Subscribe([this] { Confirm(); });
}

void UnlockDisplayWindow::AddUnlock(const std::string& image, const std::string& name, Economy::UnlockTooltip tooltip)
{
    // Without a host the unlock is dropped. CreateWindow sets the host before it returns, so a
    // window from the spawner has one.
    if (!unlocksHost) return;
    engine::UiBuilder entry = engine::UiBuilder(*unlocksHost).Child("SingleUnlock");
    // Three lines under the icon: a region's name makes the longer unlocks ("Global extractor in …") wrap twice.
    entry.LayoutSize(220, 300).Image({0, 0, 0, 0});
    // Icon and picture share the top 150 units of the 300 high entry, and the name takes the lower
    // 150. Initialize hands both to RewardIcons::Show, which deals with the two kinds of image.
    engine::UiBuilder icon = entry.Child("Image");
    icon.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 150}).Label("", 110);
    engine::UiBuilder picture = entry.Child("Picture");
    picture.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Size({150, 150}).Image({1, 1, 1, 1});
    // The picture takes no pointer hits, so it does not stand between the pointer and the entry
    // that carries the tooltip handle.
    picture.Get<engine::Image>()->RaycastTarget = false;
    engine::UiBuilder label = entry.Child("Name");
    label.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 150}).Label("", 30, kText);
    auto& single = entry.Add<SingleUnlockDisplay>();
    single.unlockImage = icon.Get<engine::Text>();
    single.unlockPicture = picture.Get<engine::Image>();
    single.unlockNameLabel = label.Get<engine::Text>();
    single.tooltipHandle = &entry.Add<UI::TooltipHandle>();
    // Must run before the payload is made, since the resolver below is given the tooltip stored
    // here.
    single.Initialize(image, name, std::move(tooltip), services_.Assets);
    if (services_.Payload)
        if (std::shared_ptr<const UI::ITooltipPayload> payload = services_.Payload(single.TooltipPayload()))
            single.tooltipHandle->SetPayload(std::move(payload));
}

// Counts the entries still standing. A child being destroyed can still be among the host's
// children and adds 0, so three children with one on its way out give 2. Without a host the result
// is 0.
int UnlockDisplayWindow::UnlockCount() const
{
    int count = 0;
    if (unlocksHost)
        for (const engine::SceneObject& child : unlocksHost->Children())
            count += !child.IsDestroying();
    return count;
}

// Closing comes last because it destroys the object this component sits on. A missing bus, world
// or region skips the follow-up tutorials, but the window still closes.
void UnlockDisplayWindow::Confirm()
{
    engine::SignalBus* bus = services_.Bus;
    if (bus) bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::UnlockWindowConfirmButton});
    World::IWorld* world = services_.World ? services_.World() : nullptr;
    World::IStrategicRegion* region = world ? world->CurrentRegion() : nullptr;
    if (bus && region) {
        const int32_t level = region->LevelInformation().Level();
        for (const FollowUp& f : kFollowUps) {
            const Economy::IStrategicRegionLevelProgressionSystem* levels =
                services_.Levels ? services_.Levels() : nullptr;
            // A fixed level is used as it stands, and -1 is looked up in the level table. With no
            // table the result stays -1, which the test below rejects, so that tutorial is not
            // started at every level.
            const int32_t required =
                f.Level >= 0 ? f.Level
                             : (levels ? levels->GetRequiredLevelForUnlock(Core::ProgressUnlockType::T1Buildings) : -1);
            if (required >= 0 && level >= required) bus->Fire(Core::StartTutorialSignal{f.TutorialId});
        }
    }
    // The spawner has to forget the window as well as destroy it. A window built without one
    // destroys its own object.
    if (spawner_)
        spawner_->CloseUnlockWindow();
    else
        Object().Destroy();
}

void UnlockDisplayWindowSpawner::SpawnUnlock(const std::string& unlockImage, const std::string& unlockName,
                                             Economy::UnlockTooltip tooltip)
{
    // Unlocks of a tutorial's own steps are not announced.
    if (tutorial_ && tutorial_->CurrentTutorial()) return;
    // The window learns its spawner right after it is built, so that its confirm button closes it
    // through CloseUnlockWindow.
    if (!window_) {
        window_ = &CreateWindow(hosts_.PopupElementsTransform(), services_);
        window_->Initialize(*this);
    }
    window_->AddUnlock(unlockImage, unlockName, std::move(tooltip));
}

// The reference is cleared at once, so an unlock arriving right after the close builds a new
// window instead of joining the one being destroyed. With no window standing this does nothing.
void UnlockDisplayWindowSpawner::CloseUnlockWindow()
{
    if (UnlockDisplayWindow* window = window_.Get()) window->Object().Destroy();
    window_ = nullptr;
}

UnlockDisplayWindow& UnlockDisplayWindowSpawner::CreateWindow(engine::SceneObject& parent,
                                                              UnlockDisplayWindow::Services services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("UnlockDisplayWindow");
    root.Stretch().Image(kDim);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1300, 640}).Image(kPanel);
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    panel.Child("Title")
        .Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 1})
        .Position({0, -30})
        .Size({0, 90})
        .Label(UI::Translator::Get(UI::Translations::UnlocksWindowTitle), 60, kText);
    engine::UiBuilder unlocks = panel.Child("Unlocks");
    unlocks.Stretch({40, 40, 140, 170}).Horizontal(30, {}, engine::TextAnchor::MiddleCenter);
    engine::UiBuilder confirm =
        panel.AddButton("Confirm", UI::Translator::Get(UI::Translations::ConfirmLabel), {}, kConfirm);
    confirm.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({420, 110});
    auto& window = root.Add<UnlockDisplayWindow>(services);
    window.confirmButton = confirm.Get<engine::Button>();
    UI::MarkForTutorial(confirm.Object(), Core::PointableObjectId::UnlockWindowConfirmButton,
                        Core::PointablePointerType::Tap, services.Bus);
    UI::KeepUsableForTutorial(*window.confirmButton, Core::TutorialTrigger::UnlockWindowConfirmButton);
    window.unlocksHost = &unlocks.Object();
    return window;
}

} // namespace QMX::Hud
