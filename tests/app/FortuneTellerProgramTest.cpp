// Fortune tellers in the real program, driven by the mouse: with the clock running fast a teller appears beside
// a road of Bavaria once its timer has run; after a restart it stands where it stood. A tap on it opens the card
// draw: the free draw reveals a card, a bought draw lowers the diamond balance once, an advert draw plays the
// emulated advert first, and confirming grants the three revealed rewards and sends the teller away.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "backend/Store.hpp"
#include "core/contracts/Premium.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/controls/Button.hpp"
#include "minigames/fortuneteller/FortuneTellerCard.hpp"
#include "minigames/fortuneteller/FortuneTellerMinigame.hpp"
#include "minigames/fortuneteller/FortuneTellerSystem.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "premium/ads/AdPlatform.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;
constexpr const char* RewardedText = "Reward earned! Close the advert to collect it.";

/// The session, made before the player who sits at it.
struct OwnedSession
{
    std::unique_ptr<App::GameSession> owned;
    OwnedSession(const std::filesystem::path& data, const std::string& backendUrl)
        : owned(std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data, .BackendUrl = backendUrl}))
    {}
};

/// One run of the game against the test's backend, in the map of Bavaria, with adverts loaded.
struct TellerRun : OwnedSession, apptest::MousePlayer
{
    TellerRun(const std::filesystem::path& data, const std::string& backendUrl)
        : OwnedSession(data, backendUrl), MousePlayer(*owned)
    {}
    ~TellerRun() { owned->Quit(); }
    bool Enter() { return apptest::EnterRegion(game_, Bavaria) != nullptr; }

    engine::Container& Scene() { return *game_.Scenes().GetSceneByName("MainScene")->GetContainer(); }
    Core::IPremiumShopSystem& Shop() { return Scene().Get<Core::IPremiumShopSystem>(); }
    Minigames::FortuneTellerSystem* Tellers()
    {
        return game_.Scenes().FindObjectOfType<Minigames::FortuneTellerSystem>();
    }
    Minigames::FortuneTellerMinigame* Draw()
    {
        for (auto* m : game_.Scenes().FindObjectsOfType<Minigames::FortuneTellerMinigame>())
            if (m->Object().ActiveInHierarchy() && !m->HasExited()) return m;
        return nullptr;
    }
    App::GameSession& Game() { return game_; }

    /// Waits for the element, lets it settle and clicks it.
    bool TapSettled(const std::string& name, const std::string& under, double seconds = 15)
    {
        engine::SceneObject* target = nullptr;
        if (!RunUntil(
                game_, [&] { return (target = FindActiveUnder(game_, name, under)) != nullptr; }, seconds))
            return false;
        const auto found = std::chrono::steady_clock::now();
        RunUntil(game_, [&] { return std::chrono::steady_clock::now() - found > std::chrono::milliseconds(600); });
        if (!(target = FindActiveUnder(game_, name, under))) return false;
        return apptest::TapUi(game_, pointer_, *target);
    }
    /// Clicks a face-down card of the draw that takes clicks; the card, or null.
    Minigames::FortuneTellerCard* RevealACard()
    {
        Minigames::FortuneTellerMinigame* draw = Draw();
        if (!draw) return nullptr;
        for (Minigames::FortuneTellerCard* card : draw->SpawnedCards())
            if (!card->IsUnwinded() && !card->IsLocked()) {
                if (!apptest::TapUi(game_, pointer_, card->Object())) return nullptr;
                Frames(40); // the turn
                return card->IsUnwinded() ? card : nullptr;
            }
        return nullptr;
    }
    std::string TextUnder(const std::string& name, const std::string& under)
    {
        engine::SceneObject* o = FindActiveUnder(game_, name, under);
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string();
    }
    bool AdvertShows() { return FindActiveUnder(game_, "Close", "HouseAdvert") != nullptr; }

    /// Drags the map until the teller stands near the middle of the screen, then clicks it there.
    bool TapTeller(const Minigames::FortuneTellerObject& teller)
    {
        const float width = static_cast<float>(engine::Screen::Width());
        const float height = static_cast<float>(engine::Screen::Height());
        const engine::Vec2 middle{width / 2, height / 2};
        const engine::Vec3 at = teller.Object().Transform().Position();
        for (int drags = 0; drags < 12; ++drags) {
            const engine::Vec2 seen = OnScreen(at);
            const engine::Vec2 off = seen - middle;
            if (std::abs(off.x) < width * 0.08f && std::abs(off.y) < height * 0.08f) {
                TapAt(seen);
                return true;
            }
            // The map follows the mouse: a drag from the teller's side towards the middle brings it closer.
            engine::Vec2 step{-off.x, -off.y};
            const float length = std::sqrt(step.SqrLength());
            const float most = std::min(width, height) * 0.35f;
            if (length > most) step = step * (most / length);
            pointer_.Drag(middle - step * 0.5f, middle + step * 0.5f, 20);
            Frames(50);
        }
        return false;
    }
};

/// Starts this test program again on one phase of the story; true when that phase passed.
bool PlayPhase(const std::string& phase, const std::filesystem::path& data, const std::string& backendUrl,
               const std::string& teller)
{
    const apptest::ProgramRun run = apptest::RunProgram(std::filesystem::read_symlink("/proc/self/exe"),
                                                        {.args = {"--gtest_filter=FortuneTellerProgramRestart.*"},
                                                         .env = {{"QMX_TELLER_PHASE", phase},
                                                                 {"QMX_TELLER_DATA", data.string()},
                                                                 {"QMX_TELLER_BACKEND", backendUrl},
                                                                 {"QMX_TELLER_POSE", teller}},
                                                         .deadline = std::chrono::milliseconds(400000)});
    const bool passed = run.exitCode == 0 && run.output.find("[  PASSED  ] 1 test") != std::string::npos;
    if (!passed) ADD_FAILURE() << "the phase " << phase << " failed:\n" << run.output;
    return passed;
}

std::string Pose(const Minigames::FortuneTellerObject& teller)
{
    const engine::Vec3 p = teller.Object().Transform().Position();
    const engine::Vec3 r = teller.Object().Transform().EulerAngles();
    std::ostringstream out;
    out << p.x << " " << p.y << " " << p.z << " " << r.z;
    return out.str();
}

} // namespace

TEST(FortuneTellerProgram, ATellerComesAfterItsTimerStaysAcrossARestartAndItsDrawGrantsTheRevealedCards)
{
    apptest::TempDir data;
    apptest::TempDir backendData;
    apptest::AcceptTerms(data.Path());
    const std::filesystem::path placements = backendData.Path() / "ad-placements.json";
    std::ofstream(placements) << R"({"AppId": "5129043", "Placements": [
        {"PlacementId": "R1", "PlacementName": "Default_Local_Rewarded_Android", "ViewsPerPeriod": 5,
         "ResetMinutes": 60, "RewardId": "REWARD1"},
        {"PlacementId": "I1", "PlacementName": "Interstitial_Android", "ViewsPerPeriod": 5, "ResetMinutes": 60}]})";
    backend::BackendOptions options = backend::EmbeddedOptions(backendData.Path());
    options.AdPlacementsPath = placements;
    std::unique_ptr<backend::BackendService> service = backend::StartEmbeddedBackend(options);

    std::string pose, playFabId;
    {
        TellerRun run(data.Path(), service->BaseUrl());
        ASSERT_TRUE(run.Enter());
        Minigames::FortuneTellerSystem* tellers = run.Tellers();
        ASSERT_NE(tellers, nullptr) << "the region has its fortune tellers";
        EXPECT_TRUE(tellers->SpawnedFortuneTellers().empty()) << "a new region starts without one";
        EXPECT_EQ(tellers->MaxFortuneTellersOnMap(), 1);
        const double interval = tellers->NextSpawnInterval();
        EXPECT_GE(interval, 240);
        EXPECT_LT(interval, 360);

        // The clock runs fast, as a player's minutes go by; the teller comes when the timer has run.
        auto& clock = run.Scene().Get<Core::ITimeSystem>();
        clock.SetTimeSpeed(100);
        ASSERT_TRUE(RunUntil(
            run.Game(), [&] { return !tellers->SpawnedFortuneTellers().empty(); }, 60))
            << "a teller after " << tellers->SpawnAccumulator() << " s of " << tellers->NextSpawnInterval() << " s";
        clock.SetTimeSpeed(1);
        Minigames::FortuneTellerObject* teller = tellers->SpawnedFortuneTellers().front();
        EXPECT_EQ(teller->Object().Layer(), Minigames::FortuneTellerSystem::FortuneTellerLayer);
        EXPECT_NE(teller->Object().GetComponent<engine::CircleCollider2D>(), nullptr) << "taps find it";
        EXPECT_LT(tellers->SpawnAccumulator(), interval) << "the timer started again";
        run.Frames(120);
        EXPECT_EQ(tellers->SpawnedFortuneTellers().size(), 1u) << "the cap of one holds";
        pose = Pose(*teller);
        EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
        const std::optional<std::string> player = run.Game().Project().Get<Online::ISaveAccount>().PlayFabId();
        ASSERT_TRUE(player.has_value());
        playFabId = *player;
    }
    // The player has bought diamonds meanwhile, on another device.
    service->Data().SetBalance(playFabId, "DI", 15);

    // The restart is a new process, as a player's is: this program again, given the teller's pose.
    EXPECT_TRUE(PlayPhase("visit", data.Path(), service->BaseUrl(), pose));
    service.reset();
}

// The phase after the restart, run by the test above in a process of its own; skipped when run alone.
TEST(FortuneTellerProgramRestart, PlaysThePhaseItIsGiven)
{
    const char* phase = std::getenv("QMX_TELLER_PHASE");
    const char* data = std::getenv("QMX_TELLER_DATA");
    const char* backendUrl = std::getenv("QMX_TELLER_BACKEND");
    const char* pose = std::getenv("QMX_TELLER_POSE");
    if (!phase || !data || !backendUrl || !pose) GTEST_SKIP() << "a phase of FortuneTellerProgram, which starts it";
    ASSERT_EQ(std::string(phase), "visit");
    TellerRun run(data, backendUrl);
    ASSERT_TRUE(run.Enter());
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return run.Game().Project().Get<Premium::AdPlatform>().IsAdPlatformAvailable(); }, 20));

    // 1. The saved teller stands where it stood.
    Minigames::FortuneTellerSystem* tellers = run.Tellers();
    ASSERT_NE(tellers, nullptr);
    ASSERT_EQ(tellers->SpawnedFortuneTellers().size(), 1u) << "the teller came back with its region";
    Minigames::FortuneTellerObject* teller = tellers->SpawnedFortuneTellers().front();
    // Saved and read back, the turn may differ in its last float digit, as a rotation stored and rebuilt does.
    std::array<float, 4> saved{}, restored{};
    std::istringstream(pose) >> saved[0] >> saved[1] >> saved[2] >> saved[3];
    std::istringstream(Pose(*teller)) >> restored[0] >> restored[1] >> restored[2] >> restored[3];
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR(restored[i], saved[i], 0.01f) << "the pose " << Pose(*teller) << ", saved as " << pose;

    // The account holds the fifteen diamonds the backend was given for it.
    Core::IPremiumShopSystem& shop = run.Shop();
    const int64_t start = 0;
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return shop.Diamonds() == start + 15; }, 20));
    auto& stats = run.Scene().Get<Economy::IGameStatsSystem>();
    auto& stashes = run.Scene().Get<Economy::DropStashSystem>();
    auto& effects = run.Scene().Get<Economy::IEffectSystem>();
    const std::size_t boxes = stashes.UnopenedDropStashes().size();
    const int32_t gamesPlayed = stats.Regional(Bavaria).Minigame->FortuneTeller->GamesPlayed;
    const int32_t cardFlips = stats.Regional(Bavaria).Minigame->FortuneTeller->CardFlips;

    // 2. Closed after a card was turned, the draw grants nothing and the teller stays.
    ASSERT_TRUE(run.TapTeller(*teller)) << "the teller came into view";
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return run.Draw() && run.Draw()->SpawnedCards().size() == 4; }, 20))
        << "the tap opened the card draw";
    run.Frames(30);
    ASSERT_NE(run.RevealACard(), nullptr);
    ASSERT_TRUE(run.TapSettled("CloseButton", "FortuneTellerMinigame"));
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return run.Draw() == nullptr; }, 20));
    run.Frames(30);
    EXPECT_EQ(tellers->SpawnedFortuneTellers().size(), 1u) << "the teller waits for another visit";
    EXPECT_EQ(stashes.UnopenedDropStashes().size(), boxes);
    EXPECT_EQ(stats.Regional(Bavaria).Minigame->FortuneTeller->GamesPlayed, gamesPlayed + 1);
    EXPECT_EQ(stats.Regional(Bavaria).Minigame->FortuneTeller->CardFlips, cardFlips) << "a closed draw turns nothing";

    // 3. Tapped again, it opens the draw: four face-down cards, one draw, confirm off.
    ASSERT_TRUE(run.TapTeller(*teller));
    Minigames::FortuneTellerMinigame* draw = nullptr;
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return (draw = run.Draw()) && draw->SpawnedCards().size() == 4; }, 20))
        << "the tap opened the card draw";
    run.Frames(30);
    ASSERT_NE(draw->Draws(), nullptr);
    EXPECT_EQ(draw->Draws()->CountLeft(), 1);
    engine::Button* confirm =
        FindActiveUnder(run.Game(), "ConfirmButton", "FortuneTellerMinigame")->GetComponent<engine::Button>();
    EXPECT_FALSE(confirm->Interactable());
    EXPECT_EQ(run.TextUnder("DrawsLabel", "FortuneTellerMinigame"), "Draws left: 1");

    // 4. The free draw reveals a card; the others lock and confirm comes on.
    Minigames::FortuneTellerCard* first = run.RevealACard();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(draw->Draws()->CountLeft(), 0);
    EXPECT_TRUE(confirm->Interactable());
    for (Minigames::FortuneTellerCard* card : draw->SpawnedCards())
        EXPECT_TRUE(card->IsLocked());
    EXPECT_EQ(run.TextUnder("Instructions", "FortuneTellerMinigame"), "Come back later for more draws");

    // 5. A draw bought for ten diamonds lowers the balance once and opens the cards again.
    ASSERT_TRUE(run.TapSettled("BuyDrawButton", "FortuneTellerMinigame"));
    ASSERT_TRUE(run.TapSettled("Confirm", "PremiumPurchaseDialog")) << "the purchase asks first";
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return draw->Draws()->CountLeft() == 1; }, 20));
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return shop.Diamonds() == start + 5; }, 20));
    EXPECT_FALSE(FindActiveUnder(run.Game(), "BuyDrawButton", "FortuneTellerMinigame")
                     ->GetComponent<engine::Button>()
                     ->Interactable())
        << "one bought draw a visit";
    EXPECT_NE(FindActiveUnder(run.Game(), "BuyDone", "FortuneTellerMinigame"), nullptr);
    EXPECT_FALSE(confirm->Interactable());
    Minigames::FortuneTellerCard* second = run.RevealACard();
    ASSERT_NE(second, nullptr);
    run.Frames(60);
    EXPECT_EQ(shop.Diamonds(), start + 5) << "the balance went down once";
    EXPECT_EQ(stats.Global().Premium->DrawsPurchased, 1);

    // 6. An advert draw plays the emulated advert first; only then is there a draw.
    ASSERT_TRUE(run.TapSettled("WatchAdButton", "FortuneTellerMinigame"));
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return run.AdvertShows(); }, 15))
        << "the advert fills the window";
    EXPECT_EQ(draw->Draws()->CountLeft(), 0) << "no draw before the advert is watched";
    EXPECT_FALSE(confirm->Interactable()) << "confirm waits for the advert";
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return run.TextUnder("Countdown", "HouseAdvert") == RewardedText; }, 15));
    ASSERT_TRUE(run.TapSettled("Close", "HouseAdvert", 10));
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return !run.AdvertShows() && draw->Draws()->CountLeft() == 1; }, 15));
    EXPECT_NE(FindActiveUnder(run.Game(), "AdDone", "FortuneTellerMinigame"), nullptr);
    Minigames::FortuneTellerCard* third = run.RevealACard();
    ASSERT_NE(third, nullptr);

    // 7. Confirm grants the three revealed rewards and the teller leaves.
    struct Granted
    {
        bool box;
        Core::ApplicableGameProperty property;
        float before;
    };
    std::vector<Granted> granted;
    for (Minigames::FortuneTellerCard* card : {first, second, third}) {
        auto* effect = dynamic_cast<const Economy::EffectReward*>(card->Reward()->Reward.get());
        const Core::ApplicableGameProperty property = effect
                                                          ? effect->Effect()->EffectAddress().ApplicableGameProperty()
                                                          : Core::ApplicableGameProperty::ExtractionSpeedIncrease;
        granted.push_back({effect == nullptr, property,
                           effects.GetValueForEffect(property, Core::EffectValueType::Percentage, std::nullopt,
                                                     run.Scene().Get<Core::ITimeSystem>().RealTime())});
    }
    ASSERT_TRUE(run.TapSettled("ConfirmButton", "FortuneTellerMinigame"));
    ASSERT_TRUE(RunUntil(
        run.Game(), [&] { return run.Draw() == nullptr && tellers->SpawnedFortuneTellers().empty(); }, 20))
        << "the draw closed and the teller left";
    const double now = run.Scene().Get<Core::ITimeSystem>().RealTime();
    std::size_t boxesWon = 0;
    for (const Granted& g : granted) {
        if (g.box) {
            ++boxesWon;
            continue;
        }
        EXPECT_GT(effects.GetValueForEffect(g.property, Core::EffectValueType::Percentage, std::nullopt, now), g.before)
            << "the boost of property " << static_cast<int>(g.property) << " runs";
    }
    EXPECT_EQ(stashes.UnopenedDropStashes().size(), boxes + boxesWon) << "each box card gave its box";
    EXPECT_EQ(stats.Regional(Bavaria).Minigame->FortuneTeller->GamesPlayed, gamesPlayed + 2);
    EXPECT_EQ(stats.Regional(Bavaria).Minigame->FortuneTeller->CardFlips, cardFlips + 3);
    EXPECT_EQ(shop.Diamonds(), start + 5);
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}
