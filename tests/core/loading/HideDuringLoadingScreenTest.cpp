/*
 * Checks that a component switches off the drawing parts below its object when a loading screen
 * appears, and switches the same ones on again when it has gone. The tests raise the system's two
 * events directly and never tick it, so no loading time passes.
 */
#include "core/loading/HideDuringLoadingScreen.hpp"

#include <gtest/gtest.h>

#include "core/diagnostics/DeviceInfo.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"

namespace {

using QMX::Core::HideDuringLoadingScreen;
using QMX::Core::LoadingScreenSystem;

/// A map's object with a drawn child, a widget, a widget its view keeps off and an inactive drawn child.
struct Hidden : ::testing::Test
{
    // The order matters: loading keeps a reference to clock, and scenes comes after loading so
    // that it is destroyed first and the hider does not outlive the events it listens to.
    engine::FrameClock clock;
    LoadingScreenSystem loading{clock, QMX::Core::DeviceInfo{}};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");
    engine::SceneObject& root = scene.CreateObject("Root");
    engine::MeshRenderer& drawn = root.AddChild("Drawn").AddComponent<engine::MeshRenderer>();
    engine::Image& widget = root.AddChild("Widget").AddComponent<engine::Image>();
    engine::Image& keptOff = root.AddChild("KeptOff").AddComponent<engine::Image>();
    engine::SceneObject& asleep = root.AddChild("Asleep");
    engine::MeshRenderer& asleepDrawn = asleep.AddComponent<engine::MeshRenderer>();

    void SetUp() override
    {
        // Switched off before the hider exists, so it stands for a widget that something else
        // keeps off.
        keptOff.SetEnabled(false);
        asleep.SetActive(false);
        root.AddComponent<HideDuringLoadingScreen>(loading);
        scenes.Update(); // it starts
    }
};

TEST_F(Hidden, ALaterLoadingScreenHidesWhatIsDrawnAndItsEndShowsItAgain)
{
    loading.Appearing.Invoke();
    EXPECT_FALSE(drawn.Enabled());
    EXPECT_FALSE(widget.Enabled());
    EXPECT_TRUE(asleepDrawn.Enabled()) << "inactive objects are left as they are";

    // Showing again must be limited to what the hider itself switched off: enabling everything
    // below the root would turn keptOff on as well.
    loading.Disappeared.Invoke();
    EXPECT_TRUE(drawn.Enabled());
    EXPECT_TRUE(widget.Enabled());
    EXPECT_FALSE(keptOff.Enabled()) << "what its view keeps off stays off";
}

TEST_F(Hidden, NothingHappensBeforeALoadingScreenOrOnceItIsGone)
{
    EXPECT_TRUE(drawn.Enabled());
    // With no Appearing before it there is nothing to restore, and keptOff would give away a hider
    // that enables blindly.
    loading.Disappeared.Invoke(); // the first screen's end: it was never hidden
    EXPECT_FALSE(keptOff.Enabled());
    root.GetComponent<HideDuringLoadingScreen>()->DestroyImmediate();
    loading.Appearing.Invoke();
    EXPECT_TRUE(drawn.Enabled()) << "a destroyed hider no longer listens";
}

} // namespace
