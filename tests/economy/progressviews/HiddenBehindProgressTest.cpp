/*
 * Checks a component that keeps a canvas group invisible until its progress flag is unlocked, then
 * fades it in. The tests drive a real progress system, whose change events reach the component
 * over the shared bus, and step scene and tweens by hand. What counts at startup differs from what
 * counts later: a starting component asks only the global scope, while a running one reacts to an
 * unlock in any scope.
 */
#include "economy/progressviews/HiddenBehindProgress.hpp"

#include <gtest/gtest.h>

#include "economy/fakes/EconomyFakes.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"

namespace {

using namespace econtest;
using QMX::Core::ProgressUnlockType;

struct Panel
{
    Bus<ProgressChangedEvent> bus;
    FakeWorld world;
    FakeAnalytics analytics;
    ProgressSystem progress{bus, world, analytics};
    engine::TweenManager tweens;
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    engine::SceneObject& object = scene.CreateObject("Upgrades");
    engine::CanvasGroup& group = object.AddComponent<engine::CanvasGroup>();

    // The ready signal comes first because the progress system rejects changes before it. The
    // closing frame of zero length lets the component start without advancing a tween.
    Panel()
    {
        progress.Initialize();
        bus.Fire(QMX::Core::GameReadySignal{});
        object.AddComponent<HiddenBehindProgress>(ProgressUnlockType::BuildingUpgrades, &progress, &bus, &tweens);
        Frame(0);
    }
    // Tweens advance between the scene's update and late update, so a fade started by an unlock
    // moves on in the next call, by dt.
    void Frame(float dt)
    {
        scenes.Update();
        tweens.Update(dt, dt);
        scenes.LateUpdate();
        scenes.EndOfFrame();
    }
};

TEST(HiddenBehindProgress, StaysHiddenUntilItsFlagThenFadesIn)
{
    Panel p;
    EXPECT_EQ(p.group.Alpha(), 0);
    EXPECT_FALSE(p.group.Interactable);

    p.progress.SetUnlocked(ProgressUnlockType::CameraZoom, 0, true); // another flag: nothing
    p.Frame(0.1f);
    EXPECT_EQ(p.group.Alpha(), 0);

    p.progress.SetUnlocked(ProgressUnlockType::BuildingUpgrades, 4, true); // any scope starts the fade
    EXPECT_TRUE(p.group.Interactable);                                     // input at once
    // After 0.3 s the fade is under way and after 0.8 s in total it is complete, so its length
    // lies between those two.
    p.Frame(0.3f);
    EXPECT_GT(p.group.Alpha(), 0);
    EXPECT_LT(p.group.Alpha(), 1);
    p.Frame(0.5f);
    EXPECT_EQ(p.group.Alpha(), 1);
}

TEST(HiddenBehindProgress, AsksOnlyTheGlobalScopeWhenItStarts)
{
    Panel p;
    p.progress.SetUnlocked(ProgressUnlockType::DailyBoxes, 0, true);
    // Unlocked for region 3 before the component exists, so no event reaches it and its global
    // query finds nothing: the shop stays hidden.
    p.progress.SetUnlocked(ProgressUnlockType::PremiumShop, 3, true);
    auto& global = p.scene.CreateObject("Boxes");
    auto& globalGroup = global.AddComponent<engine::CanvasGroup>();
    global.AddComponent<HiddenBehindProgress>(ProgressUnlockType::DailyBoxes, &p.progress, &p.bus, &p.tweens);
    auto& regional = p.scene.CreateObject("Shop");
    auto& regionalGroup = regional.AddComponent<engine::CanvasGroup>();
    regional.AddComponent<HiddenBehindProgress>(ProgressUnlockType::PremiumShop, &p.progress, &p.bus, &p.tweens);
    p.Frame(0);
    EXPECT_EQ(globalGroup.Alpha(), 1);
    EXPECT_EQ(regionalGroup.Alpha(), 0);

    p.progress.SetUnlocked(ProgressUnlockType::DebugGodUnlock, 0, true); // the god flag shows everything
    p.Frame(1);
    EXPECT_EQ(regionalGroup.Alpha(), 1);
    EXPECT_EQ(p.group.Alpha(), 1);
}

} // namespace
