/*
 * Builds the debug panel's canvas in code and wires its buttons to the cheat and test components.
 * Install resolves the services from the HUD's container, adds the components to the panel's
 * objects, and hands Block lists of labelled actions that call them. A vertical layout stacks the
 * blocks in the order they are added, and its height comes from the sizes they declare. Console
 * commands and the opening button sit outside the panel's root, so they keep working while it is
 * hidden. State that several closures need lives in shared pointers or in references that can tell
 * when their object is gone.
 */
#include "devtools/panel/DebugPanelInstaller.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/contracts/Ads.hpp"
#include "core/contracts/Premium.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/runtime/TimeUIController.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "devtools/console/DebugAccountLinking.hpp"
#include "devtools/console/RandomDebugCommands.hpp"
#include "devtools/panel/CheatBlocks.hpp"
#include "devtools/panel/DebugPanelViewModel.hpp"
#include "devtools/panel/TestBlocks.hpp"
#include "devtools/panel/TestMinigames.hpp"
#include "devtools/panel/VisualTestBlocks.hpp"
#include "devtools/scenarios/DebugRegionExplorerButton.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/InputField.hpp"
#include "guidance/tutorial/TutorialSystem.hpp"
#include "hud/context/HudContext.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "online/account/PlatformManagementProcessHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/widgets/ProgressBars.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::DevTools {

namespace {

constexpr engine::Color kPanel{0.07f, 0.08f, 0.12f, 0.94f};
constexpr engine::Color kHeader{0.16f, 0.2f, 0.3f, 1};
constexpr engine::Color kButton{0.22f, 0.36f, 0.62f, 1};
constexpr engine::Color kToggle{0.3f, 0.12f, 0.36f, 0.92f};
// The blocks are made 40 narrower than this, which leaves room for a margin of 20 on either side.
constexpr float kPanelWidth = 1100;
constexpr engine::Vec2 kCell{170, 60};
constexpr float kGap = 10;
// Used both for the grid and for the row count in Block, which must agree or a block's declared
// height no longer fits its buttons.
constexpr int kColumns = 6;
constexpr float kTitleHeight = 40;
/// How many icons each currency-icon test flies.
constexpr float kIconAmount = 10;
// The button labels spell this amount and the next one out as text, so change the label together
// with the number.
constexpr int32_t kCityExperience = 100;
constexpr int32_t kPlayerExperience = 1000;
constexpr engine::Color kTrack{0.12f, 0.14f, 0.2f, 1};
constexpr engine::Color kFill{0.36f, 0.75f, 0.42f, 1};
/// The icon stress test's sheet: a thousand small cells beside the panel.
constexpr engine::Vec2 kIconCell{14, 16};
constexpr int kIconColumns = 40;

/// One button of a block: its object's name, its label and what it does.
struct Control
{
    const char* Name;
    std::string Label;
    std::function<void()> Action;
};

/// A titled block of buttons in a grid, sized for the panel's vertical layout.
engine::UiBuilder Block(engine::UiBuilder& blocks, const char* name, const char* title,
                        const std::vector<Control>& controls)
{
    // Rounds up to whole rows: 7 controls give (7 + 5) / 6 = 2.
    const int rows = static_cast<int>((controls.size() + kColumns - 1) / kColumns);
    // Gaps lie between rows only. Two rows take 40 + 2 * 60 + 10 = 170, and an empty block keeps
    // just its title's 40.
    const float height = kTitleHeight + rows * kCell.y + (rows > 0 ? (rows - 1) * kGap : 0);
    engine::UiBuilder block = blocks.Child(name);
    block.LayoutSize(kPanelWidth - 40, height);
    engine::UiBuilder label = block.Child("Title");
    label.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, kTitleHeight});
    label.Label(title, 28, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::UiBuilder grid = block.Child("Controls");
    // Stretched over the block, then moved down and shortened by the title's height, so the grid
    // starts right below the title.
    grid.Anchors({0, 0}, {1, 1}).Pivot({0.5f, 1}).Position({0, -kTitleHeight}).Size({0, -kTitleHeight});
    grid.Grid(kCell, {kGap, kGap}, kColumns);
    for (const Control& control : controls) {
        engine::UiBuilder button = grid.AddButton(control.Name, control.Label, control.Action, kButton);
        if (auto* text = button.Object().GetComponentInChildren<engine::Text>(true)) text->SetFontSize(22);
    }
    return block;
}

/// The list item and the progress bar, always running while the panel shows them.
void VisualTests(engine::UiBuilder& content, const std::function<float()>& random)
{
    engine::UiBuilder block = content.Child("VisualTests");
    block.LayoutSize(kPanelWidth - 40, kTitleHeight + 2 * kCell.y + kGap);
    engine::UiBuilder title = block.Child("Title");
    title.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, kTitleHeight});
    title.Label("Visual tests", 28, engine::Color::White(), engine::TextAnchor::MiddleLeft);

    engine::UiBuilder item = block.Child("DebugListItem");
    item.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -kTitleHeight}).Size({0, kCell.y}).Image(kTrack);
    engine::UiBuilder itemTitle = item.Child("Title");
    itemTitle.Anchors({0, 0}, {0.6f, 1})
        .Size({0, 0})
        .Label("", 30, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::UiBuilder itemValue = item.Child("Value");
    itemValue.Anchors({0.6f, 0}, {1, 1})
        .Size({0, 0})
        .Label("", 30, engine::Color{1, 0.85f, 0.4f, 1}, engine::TextAnchor::MiddleRight);
    // Takes the two Text components by reference, so both labels have to be set up before this
    // line. The title has the left 60 percent of the row and the value the rest.
    item.Add<DebugListItem>(*itemTitle.Get<engine::Text>(), *itemValue.Get<engine::Text>(),
                            DebugListItem::Texts{"Car", "A car of the player's on its way", "12", "1,234,567"}, random);

    engine::UiBuilder track = block.Child("DebugProgressBar");
    track.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -kTitleHeight - kCell.y - kGap}).Size({0, kCell.y});
    track.Image(kTrack);
    engine::UiBuilder fill = track.Child("Fill");
    fill.Stretch().Image(kFill);
    // A filled image is revealed by its fill amount, so the bar can grow without resizing the
    // stretched object.
    fill.Get<engine::Image>()->SetType(engine::ImageType::Filled);
    fill.Get<engine::Image>()->SetFillMethod(engine::FillMethod::Horizontal);
    engine::UiBuilder label = track.Child("Label");
    label.Stretch().Label("", 30, engine::Color::White());
    auto& bar = track.Add<UI::DorVaneProgressBar>();
    // The bar gets its image and label before DebugProgressBar is given the bar to drive.
    bar.SetParts(fill.Get<engine::Image>(), label.Get<engine::Text>());
    track.Add<DebugProgressBar>(bar, "Done!");
}

/// The clock's speed, halved, doubled or back to normal, and a jump forward typed as "[d.]hh:mm[:ss]".
void TimeBlock(engine::UiBuilder& content, Core::ITimeSystem& time, Core::ISharedResources& colors)
{
    auto& view = content.Add<Core::TimeUIController>(time, &colors);
    Core::TimeUIController* clock = &view;
    engine::UiBuilder block = Block(content, "Time", "Time",
                                    {{"TimeSlower", "Speed ½", [clock] { clock->SpeedDown(); }},
                                     {"TimeNormal", "Speed 1", [clock] { clock->SetSpeed(1); }},
                                     {"TimeFaster", "Speed ×2", [clock] { clock->SpeedUp(); }}});
    // Finds the grid Block made by its object's name, so renaming "Controls" there breaks this
    // line.
    engine::UiBuilder grid(*block.Object().FindChild("Controls"));
    engine::UiBuilder speed = grid.Child("Speed");
    speed.Image(kTrack).Label("", 22);
    // The field's frame turns light when the typed span is taken and red when it is not.
    engine::UiBuilder skipBy = grid.Child("SkipBy");
    skipBy.Image(kTrack);
    engine::UiBuilder field = skipBy.Child("Input");
    // Inset by 4 on each side, so a rim of the parent's image stays visible around the field as
    // its coloured frame.
    field.Stretch({4, 4, 4, 4}).Image(kPanel);
    engine::UiBuilder typed = field.Child("Text");
    typed.Stretch({10, 10, 0, 0}).Label("", 24, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::UiBuilder hint = field.Child("Placeholder");
    hint.Stretch({10, 10, 0, 0}).Label("0:30:00", 24, engine::Color{1, 1, 1, 0.4f}, engine::TextAnchor::MiddleLeft);
    auto& input = field.Add<engine::InputField>();
    input.SetTextComponent(typed.Get<engine::Text>());
    input.SetPlaceholder(hint.Get<engine::Text>());
    // Needs the speed label and the frame image, so it comes after both are built.
    view.SetParts(*speed.Get<engine::Text>(), skipBy.Get<engine::Image>());
    engine::InputField* span = &input;
    // The text is read when the button is pressed, not when it is made. The field and the button
    // share the panel, so the captured pointers last as long as the button.
    engine::UiBuilder skip = grid.AddButton(
        "TimeSkip", "Skip", [clock, span] { clock->Skip(span->GetText()); }, kButton);
    if (auto* text = skip.Object().GetComponentInChildren<engine::Text>(true)) text->SetFontSize(22);
}

} // namespace

// Order matters here: the opening button is made before the panel it opens, the components before
// the blocks whose actions refer to them, and the headquarters notice last. Services fetched with
// Get are taken as present; those fetched with TryGet may be missing.
void DebugPanelInstaller::Install(Hud::HudContext& hud)
{
    engine::Container& c = hud.Container;
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(hud.Scene, "DebugPanelCanvas", CanvasSortingOrder);

    // What registers the panel's console commands stays active while the panel is closed.
    engine::UiBuilder commands = canvas.Child("DebugCommands");
    commands.Add<RandomDebugCommands>(c.Get<engine::ConsoleRegistry>(), c.Get<engine::SceneManager>());
    commands.Add<DebugAccountLinking>(DebugAccountLinking::Services{
        .Accounts = c.Get<Online::PlatformManagementProcessHandler>(),
        .Os = c.Get<platform::IOperatingSystem>(),
        .Persistence = c.Get<Persistence::IPersistenceSystem>(),
        .Console = c.Get<engine::ConsoleRegistry>(),
    });
    // Kept by reference because the Levels block further down presses the same component that
    // serves the console.
    auto& experience = commands.Add<TestRegionExperience>(c.Get<World::IWorld>(), c.Get<engine::ConsoleRegistry>(),
                                                          c.Get<engine::IClipboard>());

    // The button that opens the panel lies outside it, since closing hides the panel's object.
    engine::UiBuilder toggle = canvas.AddButton("DebugPanelButton", "🐞", {}, kToggle);
    toggle.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-20, 0}).Size({120, 120});
    if (auto* text = toggle.Object().GetComponentInChildren<engine::Text>(true)) text->SetFontSize(72);

    engine::UiBuilder root = canvas.Child("DebugPanel");
    root.Stretch();
    engine::UiBuilder content = root.Child("Content");
    // The button covers 20 to 140 units from the right edge, so an offset of 160 leaves 20 between
    // it and the panel. The height starts at 0 and is set by the fitter.
    content.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-160, 0}).Size({kPanelWidth, 0}).Image(kPanel);
    content.Vertical(kGap, {20, 20, 0, 20}, engine::TextAnchor::UpperCenter, true, false);
    // The width stays as given, while the height follows the blocks' preferred sizes. A block that
    // declares too little height would overlap the next.
    content.Fit(engine::ContentSizeFitter::FitMode::Unconstrained, engine::ContentSizeFitter::FitMode::PreferredSize);
    auto& panel = root.Add<DebugPanelViewModel>(c.Get<engine::ISettingsStore>(), &c.Get<Guidance::TutorialSystem>(),
                                                content.Rect());
    // The click handlers hold this reference instead of a raw pointer, and test it before use.
    engine::Ref<DebugPanelViewModel> panelRef(&panel);
    // An empty slot shared with the click handler and filled at the end of Install, because the
    // notice it points to is created after the handler.
    auto marker = std::make_shared<engine::Ref<TestPlaceMainBuilding>>();
    // The panel is switched first and its new state read afterwards, so the notice is refreshed on
    // opening and left alone on closing.
    toggle.OnClick([panelRef, marker] {
        if (!panelRef) return;
        panelRef->OpenClose();
        if (panelRef->IsOpen() && *marker) (*marker)->Refresh();
    });

    engine::UiBuilder header = content.Child("Header");
    header.LayoutSize(kPanelWidth, 64).Image(kHeader).Label("Debug panel", 34);
    header.Add<DebugPanelDragHandle>(panel);

    // Cheats.
    auto& resources = content.Add<DebugResources>(c.Get<Economy::ICurrencyManipulation>());
    auto& god = content.Add<DebugGodMode>(c.Get<UI::IToastSystem>(), c.Get<Economy::ICurrencyManipulation>(),
                                          c.Get<Economy::IProgressSystem>());
    auto& boosts = content.Add<DebugFreeBoosts>(c.Get<Core::IPremiumShopSystem>());
    // Shared by copy among the closures below, so the source lives until the last of them is gone.
    auto random = std::make_shared<Core::DefaultRandomnessSource>();
    // The function given here must answer from 0 to count - 1, since DebugRewards uses the answer
    // directly as an index.
    auto& rewards = content.Add<DebugRewards>(c.Get<Economy::RewardFactory>(), c.Get<Transport::VehicleLibrary>(),
                                              [random](int32_t count) { return random->NextInt(0, count); });
    // Binds a component, one of its Change methods and an amount into a button action. A negative
    // amount, as in "Money -1000", ends up as a spend.
    const auto change = [](DebugResources* r, void (DebugResources::*op)(int32_t), int32_t amount) {
        return [r, op, amount] { (r->*op)(amount); };
    };
    Block(content, "Resources", "Currencies",
          {{"MoneyPlus1000", "Money +1000", change(&resources, &DebugResources::ChangeMoney, 1000)},
           {"MoneyPlusMillion", "Money +1M", change(&resources, &DebugResources::ChangeMoney, 1'000'000)},
           {"MoneyMinus1000", "Money -1000", change(&resources, &DebugResources::ChangeMoney, -1000)},
           {"BPPlus100", "BP +100", change(&resources, &DebugResources::ChangeBP, 100)},
           {"LandsPlus100", "Lands +100", change(&resources, &DebugResources::ChangeLand, 100)},
           {"CertificatesPlus100", "Certif. +100", change(&resources, &DebugResources::ChangeCertificates, 100)}});
    // Watching the map without the player's controls and processes, and back.
    auto* modes = dynamic_cast<Core::DummyUserModeSystem*>(c.TryGet<Core::IUserModeSystem>());
    // The observer button needs the concrete DummyUserModeSystem. If the container has no mode
    // system, or has another kind, modes is null and the button does nothing.
    Block(content, "Cheats", "Cheats",
          {{"GodMode", "God mode", [&god] { god.GodModeUnlock(); }},
           {"AddFreeBoost", "Free boost +1", [&boosts] { boosts.AddFreeBoost(); }},
           {"GrantCar", "Random car", [&rewards] { rewards.GrantRegionalVehicleReward(); }},
           {"ObserverMode", "Observer mode", [modes] {
                // Player becomes Observer, and whatever else is set goes back to Player.
                if (modes)
                    modes->SetUserMode(modes->UserMode() == Core::UserMode::Player ? Core::UserMode::Observer
                                                                                   : Core::UserMode::Player);
            }}});
    // Adds its controller and its row straight to the panel's content, so the place of this call
    // decides where the row appears.
    TimeBlock(content, c.Get<Core::ITimeSystem>(), c.Get<Core::ISharedResources>());
    TestRegionExperience* exp = &experience;
    // Starts without a level to watch; the City XP button hands it one on each press, so it
    // follows the player from region to region.
    auto& city = content.Add<DebugCityLevel>();
    auto& player = content.Add<DebugPlayerLevel>(c.Get<World::IWorld>());
    World::IWorld* world = &c.Get<World::IWorld>();
    Block(content, "RegionExperience", "Levels",
          {{"AddExperience100", "Region XP +100", [exp] { exp->AddExperience(100); }},
           {"LevelUp", "Level up", [exp] { exp->LevelUp(); }},
           {"TierUp", "Tier up", [exp] { exp->TierUp(); }},
           {"PrintExpTable", "Copy XP table", [exp] { exp->PrintExpTable(); }},
           {"CityExperience", "City XP +100",
            [&city, world] {
                // A city shows its region's level: the block watches the current region's.
                if (World::IStrategicRegion* region = world->CurrentRegion())
                    city.Initialize(region->LevelInformation());
                // With no current region, the block keeps the level from an earlier press if that
                // still exists. Otherwise AddExperience only logs a warning.
                city.AddExperience(kCityExperience);
            }},
           {"PlayerExperience", "Player XP +1000", [&player] { player.AddExperience(kPlayerExperience); }}});

    // Tests.
    VisualTests(content, [random] { return random->NextFloat(0, 1); });
    // The icon stress test runs when its sheet is made, beside the panel; the button takes the sheet away again.
    const Economy::IProductLibrary* products = &c.Get<Economy::IProductLibrary>();
    Economy::IProductFactory* factory = &c.Get<Economy::IProductFactory>();
    engine::TweenManager* tweens = &c.Get<engine::TweenManager>();
    // The icon action tests this before building, because the sheet becomes a child of the panel's
    // root.
    engine::Ref<engine::SceneObject> panelRoot(&root.Object());
    // Remembers the sheet between presses. It is shared because each copy of the action must see
    // the same one, and it reads as empty once the sheet is destroyed.
    auto sheet = std::make_shared<engine::Ref<engine::SceneObject>>();
    // Works as a switch: a press with a sheet on screen destroys it and stops there, and a press
    // without one builds it.
    const auto iconTest = [panelRoot, sheet, products, factory, tweens] {
        if (*sheet) {
            (*sheet)->Destroy();
            *sheet = {};
            return;
        }
        if (!panelRoot) return;
        engine::UiBuilder icons = engine::UiBuilder(*panelRoot).Child("ProductIconSheet");
        // Whole division, so the icon count should be a multiple of the 40 columns; a remainder
        // would get no row in the size.
        const float rows = static_cast<float>(DebugProductIcons::IconCount / kIconColumns);
        icons.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({20, 0});
        // Each cell is counted with its gap of 1. A thousand icons make 25 rows, which gives 40 *
        // 15 = 600 by 25 * 17 = 425.
        icons.Size({kIconColumns * (kIconCell.x + 1), rows * (kIconCell.y + 1)}).Image(kPanel);
        icons.Grid(kIconCell, {1, 1}, kIconColumns);
        // Added last, when the grid that arranges the icons is already in place, since making this
        // component starts the test.
        icons.Add<DebugProductIcons>(*products, *factory, tweens);
        *sheet = engine::Ref<engine::SceneObject>(&icons.Object());
    };
    const engine::AssetStore& assets = c.Get<engine::AssetStore>();
    // Localization is passed as a pointer that may be null; the other services are required.
    auto& minigames = content.Add<TestMinigames>(c.Get<Minigames::MinigameSystem>(), c.Get<Economy::IProductLibrary>(),
                                                 Minigames::CollectionDrops{assets, c.Get<engine::FontLibrary>(),
                                                                            c.TryGet<engine::Localization>(),
                                                                            c.Get<Core::ISharedResources>()},
                                                 [random] { return random->NextFloat(0, 1); });
    Block(content, "Minigames", "Minigames",
          {{"TestUnloadMinigame", "Warehouse", [&minigames] { minigames.TestUnloadMinigame(); }},
           {"TestFarmMinigame", "Farm", [&minigames] { minigames.TestFarmMinigame(); }},
           {"TestMineMinigame", "Mine", [&minigames] { minigames.TestMineMinigame(); }},
           {"TestWorkshopMinigame", "Workshop", [&minigames] { minigames.TestWorkshopMinigame(); }}});
    auto& ads = content.Add<TestAds>(c.Get<Core::IAdPlatform>(), Core::AdCategory::DefaultSelfRewarded);
    // The toggle's transform serves as the panel-side position because that button stays in place
    // when the panel closes. The random point is drawn anew on each call within the screen's size
    // at that moment.
    auto& icons = content.Add<TestCurrencyGathered>(hud.Bus, toggle.Object().Transform(), [random] {
        return engine::Vec3{static_cast<float>(random->NextInt(0, engine::Screen::Width())),
                            static_cast<float>(random->NextInt(0, engine::Screen::Height())), 0};
    });
    Block(content, "CurrencyIcons", "Currency icons",
          {{"EmitBPWorldSpace", "Fly, anywhere", [&icons] { icons.EmitBPWorldSpace(kIconAmount); }},
           {"EmitBPSimpleFly", "Fly, the bug", [&icons] { icons.EmitBPSimpleFly(kIconAmount); }},
           {"EmitScreenSpace", "Burst, anywhere", [&icons] { icons.EmitScreenSpace(kIconAmount); }},
           {"EmitMix", "Burst, the bug", [&icons] { icons.EmitMix(kIconAmount); }}});
    // The explorer closes the panel and steps through the atlas regions on a canvas of its own.
    auto explorer = std::make_shared<DebugRegionExplorerButton>(hud.Scene, hud.Bus, c.Get<World::IAtlas>(),
                                                                c.Get<World::IWorld>(), [panelRef] {
                                                                    // OpenClose is a switch rather than a plain close.
                                                                    // It closes here because the explorer is started by
                                                                    // a button inside the open panel.
                                                                    if (panelRef) panelRef->OpenClose();
                                                                });
    // The button's closure holds the explorer's shared pointer, which keeps it alive after Install
    // returns. The icon action is copied in, and its copy shares the same sheet slot.
    Block(content, "IconTests", "Adverts, regions, icons",
          {{"RunAd", "Advert", [&ads] { ads.RunAd(); }},
           {"RunAdCallbackFlow", "Advert (chained)", [&ads] { ads.RunAdCallbackFlow(); }},
           {"RegionExplorer", "Region explorer", [explorer] { explorer->EnterRegionExplorerMode(); }},
           {"DebugProductIcons", "1000 icons", iconTest}});
    // Last in the layout, so the notice stands at the bottom. Storing its component in the marker
    // slot is what lets the opening button refresh it.
    engine::UiBuilder noHeadquarters = content.Child("NoHeadquarters");
    noHeadquarters.LayoutSize(kPanelWidth - 40, 44)
        .Label("This region has no headquarters yet.", 28, engine::Color{1, 0.8f, 0.4f, 1});
    *marker =
        engine::Ref<TestPlaceMainBuilding>(&noHeadquarters.Add<TestPlaceMainBuilding>(c.Get<World::IWorld>(), hud.Bus));
}

} // namespace QMX::DevTools
