// The widget kit's motion and layout in the real game, headless, with the mouse: a window pops in over a
// background that dims in; the settings name the player while the games account is signed in, and sign it out
// and in again; the HUD keeps clear of a screen notch; the construction cards scroll with the
// kit's scrollbar, which fades in once the cards are there; and a waiting reward, applied, flies to the region it
// goes to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/shared/CollectionSignals.hpp"
#include "economy/rewards/RegionalRewardWaitingRoom.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "persistence/records/RewardRecords.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "ui/widgets/ShapeElements.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;
namespace P = QMX::Persistence;

// The same id names the receiver in the last test: std::to_string turns 1591 into "WR_1591", the
// id a reward's icons must carry to reach this region.
constexpr int32_t Bavaria = 1591;

// Adds moves aimed at a place computed from an element's seen rectangle, where the inherited Tap
// goes by names. Each one moves the mouse first and runs two frames before it presses or scrolls,
// so the game has the pointer over the target by then.
class Player : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;
    /// Clicks the element once it has come to rest, and runs no frame after the click: what follows is watched
    /// frame by frame.
    void ClickOnly(engine::SceneObject& target)
    {
        // A seen width above zero is what ends the wait, so the middle computed below lies in a
        // rectangle that has a width. A failed ASSERT returns from this helper alone; the test
        // that called it records the failure and runs on.
        ASSERT_TRUE(RunUntil(game_, [&] { return Seen(target).Width > 0; }, 10));
        const engine::Rect r = Seen(target);
        const engine::Vec2 middle{r.X + r.Width / 2, r.Y + r.Height / 2};
        pointer_.MoveMouse(middle);
        Frames(2);
        pointer_.Tap(middle);
    }
    void Wheel(engine::SceneObject& over, float notches)
    {
        const engine::Rect r = Seen(over);
        pointer_.MoveMouse({r.X + r.Width / 2, r.Y + r.Height / 2});
        Frames(2);
        pointer_.Scroll(notches);
        Frames(10);
    }
    // The 20 frames run afterwards are more than the 12 handed to the drag, which leaves room for
    // the release before the caller reads any positions.
    void DragFromTo(engine::Vec2 from, engine::Vec2 to)
    {
        pointer_.MoveMouse(from);
        Frames(2);
        pointer_.Drag(from, to, 12);
        Frames(20);
    }
    // Static, so a test can measure an element without moving the mouse. The element must have a
    // RectTransform, as the result of the lookup is dereferenced unchecked.
    static engine::Rect Seen(engine::SceneObject& o)
    {
        return QMX::UI::SeenRect(*o.GetComponent<engine::RectTransform>());
    }
};

// Takes null as "not shown", so the result of FindChild can be passed straight in. An object
// already being destroyed counts as gone even while it is still active.
bool Shown(const engine::SceneObject* o)
{
    return o && o->ActiveInHierarchy() && !o->IsDestroying();
}

// Needs MainScene to be loaded, as neither the scene nor its container is checked for null; the
// tests call it after Playable. What is bound to the scene is looked up here, what outlives scenes
// through game.Project().
engine::Container& SceneContainer(App::GameSession& game)
{
    return *game.Scenes().GetSceneByName("MainScene")->GetContainer();
}

/// Waits until the map is there, clear of the loading screen and the first start's device check.
bool Playable(App::GameSession& game)
{
    if (!apptest::StartAndWaitUntilPlayable(game)) return false;
    // All three must hold in the same frame. The two covers being absent would also be true before
    // they have come up, so the wallet button has to be there as well.
    return RunUntil(game, [&] {
        return !FindActiveUnder(game, "LoadingScreen", "LoadingScreenCanvas") &&
               !FindActiveUnder(game, "BenchmarkCover", "BenchmarkCanvas") &&
               FindActiveUnder(game, "WalletButton", "ShellCorner");
    });
}

} // namespace

TEST(WidgetKitProgram, AWindowPopsInOverADimmingScreenTheSettingsNameThePlayerAndTheHudKeepsClearOfANotch)
{
    TempDir data;
    // Has to come before the session is built on the same directory: with a fresh one the privacy
    // policy window comes first and waits for an answer.
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path()});
    ASSERT_TRUE(Playable(game));
    Player player(game);

    // The wallet, opened: its panel grows from nothing to its size while the screen behind dims in.
    player.ClickOnly(*FindActiveUnder(game, "WalletButton", "ShellCorner"));
    engine::SceneObject* window = nullptr;
    // The predicate assigns as it tests: each try stores what it found, so once the wait succeeds
    // the pointer is the window of that very frame, with its opening motion still to be sampled.
    ASSERT_TRUE(RunUntil(game, [&] { return (window = FindActiveUnder(game, "CurrencyWalletWindow", "PopupElements")); },
                         10));
    engine::SceneObject& panel = *window->FindChild("Panel");
    engine::Image& dimmer = *window->GetComponent<engine::Image>();
    std::vector<float> scales, alphas;
    // At rest means a scale of exactly 1 and a shade equal to the one four frames earlier. The n >
    // 5 test comes first and keeps n - 5 in range: with six samples, alphas[5] is compared with
    // alphas[1].
    const auto atRest = [&] {
        const std::size_t n = alphas.size();
        return n > 5 && scales.back() == 1 && alphas[n - 1] == alphas[n - 5];
    };
    // Samples are taken before the frame runs, so the first pair shows the window as it was found.
    // The limit of 600 frames turns a motion that never settles into a failure below instead of an
    // endless loop.
    for (int i = 0; i < 600 && !atRest(); ++i) {
        scales.push_back(panel.Transform().LocalScale().x);
        alphas.push_back(dimmer.GetColor().a);
        game.RunFrame();
    }
    ASSERT_TRUE(atRest()) << "the window comes to rest";
    EXPECT_LT(scales.front(), 1) << "the panel starts small";
    // Equal neighbours pass, but any step back fails. As the last scale is 1, this also rules out
    // an overshoot: 0.6, 1.1, 1 would not be sorted.
    EXPECT_TRUE(std::is_sorted(scales.begin(), scales.end())) << "and grows all the way to its size";
    EXPECT_LT(alphas.front(), alphas.back()) << "the screen behind dims in";
    EXPECT_GT(alphas.back(), 0.5f) << "to the window's shade";
    ASSERT_TRUE(player.Tap("CloseButton", "CurrencyWalletWindow")) << "the popped window takes taps";
    EXPECT_TRUE(RunUntil(game, [&] { return !FindActiveUnder(game, "CurrencyWalletWindow", "PopupElements"); }, 5));

    // The settings name the player while the games account is signed in, and sign it out and in again.
    auto& account = game.Project().Get<Online::IAccountPlatform>();
    ASSERT_TRUE(account.IsPlatformAccountLinked()) << "the first start signs in with the desktop's account";
    // An ASSERT, since the optional is dereferenced below for the expected label.
    ASSERT_TRUE(account.AccountInfo().has_value());
    ASSERT_TRUE(player.Tap("SettingsButton", "ShellCorner"));
    // Kept for the whole sign-out and sign-in. FindActiveUnder finds active objects only, so the
    // label must be caught while it shows; afterwards its own ActiveSelf flag tells whether it is
    // switched off.
    engine::SceneObject* playerId = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] { return (playerId = FindActiveUnder(game, "PlayerId", "SettingsWindow")); }, 10))
        << "the settings show who plays";
    EXPECT_EQ(playerId->GetComponent<engine::Text>()->GetText(), "Player ID: " + account.AccountInfo()->PlayFabId);
    EXPECT_EQ(FindActiveUnder(game, "SignIn", "SettingsWindow"), nullptr) << "signed in: only the sign-out shows";
    ASSERT_TRUE(player.Tap("SignOut", "SettingsWindow"));
    ASSERT_TRUE(RunUntil(game, [&] { return !account.IsPlatformAccountLinked(); }, 30)) << "signed out";
    EXPECT_TRUE(RunUntil(game, [&] { return FindActiveUnder(game, "SignIn", "SettingsWindow") != nullptr; }, 5));
    EXPECT_EQ(FindActiveUnder(game, "SignOut", "SettingsWindow"), nullptr);
    EXPECT_FALSE(playerId->ActiveSelf()) << "no player named without the games account";
    ASSERT_TRUE(player.Tap("SignIn", "SettingsWindow"));
    EXPECT_TRUE(RunUntil(
        game,
        [&] {
            // Signing in may end in either of two ways: the account is linked again, or the player
            // is asked to choose between two saves. The label and the sign-out button are checked
            // only when it is linked.
            return account.IsPlatformAccountLinked() ||
                   FindActiveUnder(game, "SaveConflictWindow", "PopupElements") != nullptr;
        },
        30))
        << "the sign-in runs";
    if (account.IsPlatformAccountLinked()) {
        EXPECT_TRUE(RunUntil(game, [&] { return FindActiveUnder(game, "SignOut", "SettingsWindow") != nullptr; }, 5));
        EXPECT_TRUE(playerId->ActiveSelf()) << "the player is named again";
    }
    ASSERT_TRUE(player.Tap("Close", "SettingsWindow"));

    // A screen with a notch at either side: the HUD draws inside what the screen shows in full, and spreads out
    // again when the notch goes (as when the device turns).
    engine::SceneObject* corner = FindActiveUnder(game, "ShellCorner", "MapView");
    ASSERT_NE(corner, nullptr);
    // Measured before the notch is set, as the place the corner must move away from and later
    // return to.
    const float cornerX = Player::Seen(*corner).X;
    const int width = engine::Screen::Width(), height = engine::Screen::Height();
    // The rectangle is left, bottom, width and height. On a screen 1920 wide it starts at 120 and
    // is 1710 wide, ending at 1830, 90 short of the right edge. The two insets differ, so sides
    // mixed up would show. The right one appears as -90 because OffsetMax counts from the right
    // edge.
    engine::Screen::SetSafeArea({120, 0, static_cast<float>(width - 120 - 90), static_cast<float>(height)});
    player.Frames(3);
    auto* modes = game.Scenes().Find("HUD/ModeViews")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(modes->OffsetMin().x, 120);
    EXPECT_EQ(modes->OffsetMax().x, -90);
    EXPECT_GT(Player::Seen(*corner).X, cornerX) << "the corner's buttons move clear of the notch";
    engine::Screen::SetSafeArea({0, 0, static_cast<float>(width), static_cast<float>(height)});
    player.Frames(3);
    EXPECT_EQ(modes->OffsetMin().x, 0);
    EXPECT_EQ(modes->OffsetMax().x, 0);
    EXPECT_FLOAT_EQ(Player::Seen(*corner).X, cornerX);
}

TEST(WidgetKitProgram, TheConstructionCardsScrollWithTheKitsScrollbarWhichFadesInOnceTheyAreThere)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path()});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    Player player(game);
    const auto inState = [&](Hud::HUDViewState state) {
        return RunUntil(game, [&] { return hud->CurrentHUDViewState() == state; }, 10);
    };

    // The construction cards: the scrollbar fades in once they are all there.
    ASSERT_TRUE(player.Tap("BuildButton", "RegionalButtons"));
    ASSERT_TRUE(inState(Hud::HUDViewState::ConstructionSelectionView));
    engine::SceneObject* bar = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] { return (bar = FindActiveUnder(game, "ScrollBar", "Cards")); }, 20));
    auto& group = *bar->GetComponent<engine::CanvasGroup>();
    // Read in the frame the bar was found, before any other runs; a later reading could already be
    // 1 and would hide the fade.
    const float first = group.Alpha();
    ASSERT_TRUE(RunUntil(game, [&] { return group.Alpha() >= 1; }, 10)) << "the bar fades in";
    EXPECT_LT(first, 1);
    auto* arrow1 = bar->FindChild("Arrow1");
    auto* arrow2 = bar->FindChild("Arrow2");
    ASSERT_TRUE(Shown(arrow1) && Shown(arrow2));
    EXPECT_EQ(arrow1->Transform().LocalScale().x, 1) << "the left arrow points left";
    // A scale of -1 on x mirrors the arrow.
    EXPECT_EQ(arrow2->Transform().LocalScale().x, -1) << "the right one right";

    // The wheel over the cards moves them and the handle with them; the handle, dragged back, brings them back.
    auto& scrollbar = *bar->GetComponent<engine::Scrollbar>();
    engine::SceneObject& view = *FindActiveUnder(game, "ScrollView", "Cards");
    ASSERT_NE(view.GetComponent<UI::DorVaneScrollView>(), nullptr);
    auto& content = *view.GetComponent<engine::ScrollRect>()->Content();
    // If the handle filled its track there would be nothing to scroll, and the wheel and drag
    // checks below could not hold.
    ASSERT_LT(scrollbar.Size(), 1) << "more cards than the list shows";
    const float start = content.AnchoredPosition().x;
    player.Wheel(view, 3);
    EXPECT_LT(content.AnchoredPosition().x, start) << "the cards move";
    EXPECT_GT(scrollbar.Value(), 0) << "and the handle with them";
    engine::SceneObject& handle = *bar->FindChild("SlidingArea/Handle");
    // Taken after the wheel has moved the handle, since the drag must begin where the handle is
    // now.
    const engine::Rect h = Player::Seen(handle);
    const engine::Rect track = Player::Seen(*bar->FindChild("SlidingArea"));
    // The handle is gripped at its middle but let go at the track's very edge, half a handle
    // further than needed. With a handle 80 wide at 200 on a track from 100, the press is at 240
    // and 140 would do, yet the release is at 100; the value must stop at 0 all the same.
    player.DragFromTo({h.X + h.Width / 2, h.Y + h.Height / 2}, {track.X, h.Y + h.Height / 2});
    EXPECT_NEAR(scrollbar.Value(), 0, 0.01f) << "the handle, dragged to the start";
    EXPECT_NEAR(content.AnchoredPosition().x, start, 1) << "takes the cards back";
}

TEST(WidgetKitProgram, AWaitingRewardAppliedFliesToTheRegionItGoesTo)
{
    // A played game whose waiting room holds experience, as a reward given while two regions were open leaves it.
    TempDir data;
    apptest::AcceptTerms(data.Path());
    std::string key;
    {
        App::GameSession game({.DataDir = data.Path()});
        ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
        // Copied out while the session lives, because the edited save is written with this key
        // after the session has ended.
        key = game.Project().Get<P::SqlitePersistenceSystem>().SigningKey();
        game.Quit();
    }
    // Read only after the first session has quit and been destroyed, so the edit starts from what
    // that session left, and no running game can write over it.
    P::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
    auto experience = P::Box<P::ExperienceRewardSaveModel>::Make();
    experience->SchemaVersion = P::RewardSaveBase::CurrentSchemaVersion;
    experience->Id = std::string("WaitingExperience");
    experience->Amount = 40;
    experience->Rarity = P::Rarity::Common;
    auto& room = save.Model()->RegionalRewardWaitingRoomSaveModel.Emplace();
    // Rewards and VisitedItems are optional lists: emplace() makes each one present and empty,
    // which is not the same as unset.
    room.Rewards.emplace();
    // The move hands the reward over to the list, so its fields are all set before this line.
    room.Rewards->push_back(P::Union<P::RewardSaveBase>(std::move(experience)));
    room.VisitedItems.emplace();
    apptest::WriteCurrentSave(data.Path(), save, key);

    App::GameSession game({.DataDir = data.Path()});
    ASSERT_TRUE(Playable(game));
    Player player(game);
    auto& waiting = SceneContainer(game).Get<Economy::RegionalRewardWaitingRoom>();
    ASSERT_EQ(waiting.RewardInventory().size(), 1u);
    World::IWorld& world = SceneContainer(game).Get<World::IWorld>();
    // Playable does not wait for a region, and the next line dereferences the current one.
    ASSERT_TRUE(RunUntil(game, [&] { return world.CurrentRegion() != nullptr; }, 60));
    const int64_t experienceBefore = world.CurrentRegion()->LevelInformation().CurrentExperience();

    std::vector<Core::EmitItemCollectionIconSignal> flights;
    // Subscribed before the taps, so the signal cannot be missed. The callback writes to flights
    // by reference; declared after both flights and game, the subscription is destroyed before
    // either.
    engine::Subscription watch = game.Project().Get<engine::SignalBus>().Subscribe<Core::EmitItemCollectionIconSignal>(
        [&](const Core::EmitItemCollectionIconSignal& s) { flights.push_back(s); });
    ASSERT_TRUE(player.Tap("OpenButton", "RewardWaitingRoom", 60)) << "the waiting room's button shows on the map";
    ASSERT_TRUE(player.Tap("Apply", "RewardWaitingRoomWindow"));
    // One signal stands for the whole reward and carries its full amount of 40, however many icons
    // are drawn for it.
    ASSERT_EQ(flights.size(), 1u) << "the icons are sent on their way";
    const std::string receiver = "WR_" + std::to_string(Bavaria);
    EXPECT_EQ(flights[0].ReceiverId, receiver);
    EXPECT_FLOAT_EQ(flights[0].Amount, 40);
    // Summed over every receiver with this id, and read straight after the tap, while the amount
    // is still on its way.
    float inFlight = 0;
    for (auto* r : game.Scenes().FindObjectsOfType<Hud::ItemCollectionReceiver>(false))
        if (r->ItemCollectionReceiverId() == receiver) inFlight += r->IncomingAmount();
    EXPECT_GT(inFlight, 0) << "icons fly to the region's stars";
    EXPECT_TRUE(waiting.RewardInventory().empty()) << "the reward left the room";
    // The room is empty at once, but the experience arrives later, so it is waited for. A rise is
    // enough here; the amount was checked on the signal.
    EXPECT_TRUE(RunUntil(
        game, [&] { return world.CurrentRegion()->LevelInformation().CurrentExperience() > experienceBefore; }, 10))
        << "and reached the region";
}
