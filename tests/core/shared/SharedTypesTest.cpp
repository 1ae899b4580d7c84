/*
 * Covers small types shared across the core: version names, results that carry a value or an
 * error, the time skip signals, plain logging and the user mode. The signal tests record what
 * subscribers receive and in which order. The user mode tests need a running scene, because a mode
 * change takes effect for listeners when the next frame is stepped.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/shared/AppVersionInfo.hpp"
#include "core/shared/OperationResult.hpp"
#include "core/shared/SharedLog.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/shared/UserMode.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"

namespace {

using namespace QMX::Core;

// The code is padded to six digits and joined to the second part with a dot, so 123 and "abc" give
// "000123.abc". A code of seven digits is kept whole.
TEST(AppVersionInfo, CodeAndName)
{
    AppVersionInfo info(123, "abc");
    EXPECT_EQ(info.VersionCodeString, "000123");
    EXPECT_EQ(info.VersionName, "000123.abc");
    // Changes the name in place by adding a suffix; the object has to be marked before its name is
    // used.
    info.MarkAsDebug();
    EXPECT_EQ(info.VersionName, "000123.abc.DEV");
    EXPECT_EQ(AppVersionInfo(1234567, "h").VersionCodeString, "1234567");
    EXPECT_EQ(AppVersionInfo::Dev().VersionName, "000000.devpc");
}

// Exactly one side is filled: a success reports None as its error, and a failure has an empty
// result.
TEST(OperationResult, ResultOrError)
{
    const OperationResult<int> ok(5);
    EXPECT_EQ(ok.Result(), 5);
    EXPECT_EQ(ok.Error(), SpatialError::None);
    const OperationResult<int> bad(SpatialError::Collision);
    EXPECT_FALSE(bad.Result().has_value());
    EXPECT_EQ(bad.Error(), SpatialError::Collision);
}

TEST(TimeSkipSignal, SequenceFiresInOrderWithFreshNonces)
{
    engine::SignalBus bus;
    // Declares the three signals of the sequence before they are subscribed to and fired.
    TimeSkipSignal::DeclareSequence(bus);
    std::vector<std::string> order;
    std::vector<int32_t> nonces;
    auto s1 = bus.Subscribe<TimeSkipSignal::Unordered>([&](const auto& s) {
        // std::to_string writes six decimals for a floating-point number, hence "2.500000" in the
        // expected list.
        order.push_back("Unordered " + std::to_string(s.Seconds));
        nonces.push_back(s.Nonce);
    });
    auto s2 = bus.Subscribe<TimeSkipSignal::Deliveries>([&](const auto& s) {
        order.push_back("Deliveries");
        nonces.push_back(s.Nonce);
    });
    auto s3 = bus.Subscribe<TimeSkipSignal::PostDeliveries>([&](const auto& s) {
        order.push_back("PostDeliveries");
        nonces.push_back(s.Nonce);
    });
    TimeSkipSignal::FireSequence(bus, 2.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"Unordered 2.500000", "Deliveries", "PostDeliveries"}));
    ASSERT_EQ(nonces.size(), 3u);
    // Fails only if all three nonces are equal; two of them may coincide.
    EXPECT_FALSE(nonces[0] == nonces[1] && nonces[1] == nonces[2]);
}

TEST(SharedLog, WritesTextAsIs)
{
    engine::ScopedMemorySink sink;
    // Braces could be read as a placeholder by a formatting logger, so the text has to arrive
    // unchanged.
    SharedLog::Info("loaded {not a placeholder}");
    SharedLog::Verbose("v");
    // Stops the test before the lines below index two events.
    ASSERT_EQ(sink->Count(), 2u);
    EXPECT_EQ(sink->Events()[0].Level, engine::LogLevel::Information);
    EXPECT_EQ(sink->Events()[0].Message, "loaded {not a placeholder}");
    EXPECT_EQ(sink->Events()[1].Level, engine::LogLevel::Verbose);
}

// The scene is created by the manager, so scenes must be declared first.
struct SceneFixture
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    void Frame()
    {
        scenes.Update();
        scenes.LateUpdate();
        scenes.EndOfFrame();
    }
};

TEST(UserMode, ChangeIsAnnouncedOnceOnTheNextFrame)
{
    SceneFixture f;
    auto& system = f.scene.CreateObject("UserMode").AddComponent<DummyUserModeSystem>(UserMode::Player);
    std::vector<UserMode> announced;
    auto sub = system.OnUserModeChanged().Subscribe([&](UserMode m) { announced.push_back(m); });
    f.Frame();
    system.SetUserMode(UserMode::Observer);
    // Listeners hear of the mode reached by the time of the frame, so a change that is undone
    // before it stays silent.
    system.SetUserMode(UserMode::Player); // and back within the frame
    f.Frame();
    EXPECT_TRUE(announced.empty());
    system.SetUserMode(UserMode::Observer);
    EXPECT_TRUE(announced.empty());
    f.Frame();
    // A second frame without a change shows that the announcement is not repeated.
    f.Frame();
    EXPECT_EQ(announced, std::vector<UserMode>{UserMode::Observer});
}

TEST(UserMode, DisplayFollowsTheMode)
{
    SceneFixture f;
    auto& system = f.scene.CreateObject("UserMode").AddComponent<DummyUserModeSystem>(UserMode::Player);
    auto& observerOnly = f.scene.CreateObject("ObserverPanel");
    // The display receives the system by address and shows its object only in the given mode.
    observerOnly.AddComponent<UserModeDisplay>(UserMode::Observer, &system);
    f.Frame();
    EXPECT_FALSE(observerOnly.ActiveSelf());
    // The panel is inactive at this moment, so the display has to react even while its own object
    // is switched off.
    system.SetUserMode(UserMode::Observer);
    f.Frame();
    EXPECT_TRUE(observerOnly.ActiveSelf());
}

} // namespace
