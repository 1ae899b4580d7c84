// The emulated ad network plays our own advert full-screen: a countdown to the reward, a close button that skips
// it before the end, and the answers its fill setting asks for.

#include "premium/ads/EmulatedAdNetwork.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Text.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Premium {
namespace {

// Each test starts the network with Up, moves time on with Step or Seconds, taps parts of the
// advert, and compares the list of noted events with the expected one. The notes of seven
// different events go into the one list, so a comparison checks their order across events as well
// as their number. The advert content and texts come from the asset folder, while the fill setting
// lives in memory and is written by each test.
struct EmulatedAdNetworkTest : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    engine::MemorySettingsStore settings;
    engine::ManualClock wall;
    // Members are built in declaration order, so wall has to stand above the scheduler, and the
    // scheduler above the scope that takes it.
    engine::MainThreadScheduler scheduler{clock, wall};
    engine::SchedulerScope scope{scheduler};
    std::vector<std::string> events;
    std::vector<engine::Subscription> subscriptions;
    std::unique_ptr<EmulatedAdNetwork> network;

    EmulatedAdNetworkTest()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        // Ties the scheduler to the test's own ticks, so work waiting on it moves on as the test
        // steps through time.
        onTick = [this] { scheduler.Pump(); };
        network = std::make_unique<EmulatedAdNetwork>(scenes, settings, clock, HouseAdvertContent::Load(assets));
        Listen();
    }
    /// Notes every event of the network.
    void Listen()
    {
        // Listen runs again whenever a test replaces the network; this drops the subscriptions
        // made on the previous one.
        subscriptions.clear();
        auto note = [this](std::string what) { events.push_back(std::move(what)); };
        subscriptions.push_back(network->OnRewardedAdAvailable.Subscribe(
            [note](const MediationAdInfo& i) { note("available " + i.AdUnit); }));
        subscriptions.push_back(network->OnRewardedAdLoadFailed.Subscribe(
            [note](const Core::AdNetworkError& e) { note("load failed " + std::to_string(e.Code)); }));
        subscriptions.push_back(network->OnAdOpened.Subscribe([note](const MediationAdInfo&) { note("opened"); }));
        subscriptions.push_back(
            network->OnAdShowFailed.Subscribe([note](const Core::AdNetworkError& e, const MediationAdInfo&) {
                // Only the code is kept. A failed show reads "failed 520", which stays distinct
                // from a failed load, "load failed 509".
                note("failed " + std::to_string(e.Code));
            }));
        subscriptions.push_back(network->OnAdRewarded.Subscribe(
            [note](const std::string& p, const MediationAdInfo&) { note("rewarded " + p); }));
        subscriptions.push_back(
            network->OnAdClicked.Subscribe([note](const std::string&, const MediationAdInfo&) { note("clicked"); }));
        subscriptions.push_back(network->OnAdClosed.Subscribe([note](const MediationAdInfo&) { note("closed"); }));
    }
    ~EmulatedAdNetworkTest() override
    {
        // The network goes while the texts are still set. The translator's pointer is then cleared
        // before the member texts is destroyed, which happens after this body.
        network.reset();
        UI::Translator::SetStringDatabase(nullptr);
    }

    /// Starts the network; it comes up on a later frame with its first advert.
    void Up(const char* fill)
    {
        // Written before Init so that the very first load already follows it; with "nofill" that
        // load fails.
        settings.SetString(EmulatedAdNetwork::FillSettingKey, fill);
        network->Init("key");
        // The limit of five steps turns a network that never comes up into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 5 && !network->IsInitialized(); ++i)
            Step();
        ASSERT_TRUE(network->IsInitialized());
    }
    // Needs an advert on screen, since it goes through Showing(). The name is a path below Panel,
    // so "Close/Label" finds the label inside the close button.
    engine::SceneObject& Part(const char* name)
    {
        engine::SceneObject* found = network->Showing()->Object().FindChild(std::string("Panel/") + name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    std::string TextOf(const char* name) { return Part(name).GetComponent<engine::Text>()->GetText(); }
};

TEST_F(EmulatedAdNetworkTest, TheAdvertCountsDownToItsRewardAndCloses)
{
    Up("fill");
    ASSERT_EQ(events, std::vector<std::string>{"available rewardedVideo"});
    EXPECT_TRUE(network->IsRewardedVideoAvailable());
    network->ShowRewardedVideo("Default_Local_Rewarded_Android");
    ASSERT_NE(network->Showing(), nullptr) << "the advert fills the window";
    EXPECT_FALSE(network->IsRewardedVideoAvailable()) << "shown once";
    // The title and emoji are those of the shipped advert that plays first, so a change to that
    // content has to be made here too.
    EXPECT_EQ(TextOf("Title"), "Quorblen Freight");
    EXPECT_EQ(TextOf("Picture/Emoji"), "🚚🏭📦");
    EXPECT_EQ(TextOf("Countdown"), "Your reward in 5");
    // The close button's label carries the same count as the countdown text until the reward is
    // earned, then turns into the cross.
    EXPECT_EQ(TextOf("Close/Label"), "5");
    Tap(Part("Picture"));
    Seconds(2.5);
    // Part seconds round up: 5 - 2.5 leaves 2.5, shown as 3.
    EXPECT_EQ(TextOf("Countdown"), "Your reward in 3");
    // Brings the total to 5.5 seconds, past the 5 of the countdown.
    Seconds(3);
    EXPECT_EQ(TextOf("Countdown"), "Reward earned! Close the advert to collect it.");
    EXPECT_EQ(TextOf("Close/Label"), "✖");
    Tap(Part("Close"));
    EXPECT_EQ(network->Showing(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"available rewardedVideo", "opened", "clicked",
                                                "rewarded Default_Local_Rewarded_Android", "closed",
                                                "available rewardedVideo"}))
        << "the next advert loads once one closes";
}

// One second is short of the five needed, so no "rewarded" stands between "opened" and "closed".
// The next advert loads all the same.
TEST_F(EmulatedAdNetworkTest, ClosingBeforeTheEndSkipsTheReward)
{
    Up("fill");
    network->ShowRewardedVideo("Default_Local_Rewarded_Android");
    Seconds(1);
    Tap(Part("Close"));
    EXPECT_EQ(network->Showing(), nullptr);
    EXPECT_EQ(events,
              (std::vector<std::string>{"available rewardedVideo", "opened", "closed", "available rewardedVideo"}));
}

TEST_F(EmulatedAdNetworkTest, TheFillSettingAnswers)
{
    // With "nofill" the load fails and the show fails after it; with "fail" the advert loads and
    // only the show fails.
    struct Case
    {
        const char* fill;
        std::vector<std::string> events;
    } const cases[] = {
        {"nofill", {"load failed 509", "failed 520"}},
        {"fail", {"available rewardedVideo", "failed 520"}},
        {"whatever", {"available rewardedVideo", "opened"}}, // an unknown value plays adverts
    };
    for (const Case& c : cases) {
        events.clear();
        // The old network is destroyed before its successor is built, so two never work on the
        // same scenes at once.
        network.reset();
        network = std::make_unique<EmulatedAdNetwork>(scenes, settings, clock, HouseAdvertContent::Load(assets));
        Listen();
        Up(c.fill);
        network->ShowRewardedVideo("Default_Local_Rewarded_Android");
        EXPECT_EQ(events, c.events) << c.fill;
        EXPECT_EQ(network->Showing() != nullptr, std::string(c.fill) == "whatever") << c.fill;
    }
}

TEST_F(EmulatedAdNetworkTest, TheTestSuiteReadsTheSettingAgain)
{
    Up("fill");
    // The advert loaded under "fill" is still held here; the relaunch below gives it up and loads
    // again, this time with a failure.
    settings.SetString(EmulatedAdNetwork::FillSettingKey, "nofill");
    network->LaunchTestSuite();
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    EXPECT_EQ(events.back(), "load failed 509");
}

TEST(HouseAdvertContent, TheShippedAdvertsRead)
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    const HouseAdvertContent content = HouseAdvertContent::Load(assets);
    EXPECT_EQ(content.Adverts.size(), 2u);
    // The countdown test above counts on this value: its texts start at 5 and its waits add up to
    // just over it.
    EXPECT_FLOAT_EQ(content.CountdownSeconds, 5);
}

} // namespace
} // namespace QMX::Premium
