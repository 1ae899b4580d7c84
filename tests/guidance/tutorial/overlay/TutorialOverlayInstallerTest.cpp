/*
 * Checks the installer against a real container: the test binds the shared services, installs, and
 * resolves the interfaces. Binding and resolving are separate steps, so a service that was not
 * bound shows up at Get and not during Install.
 */
#include "guidance/tutorial/TutorialOverlayInstaller.hpp"

#include <gtest/gtest.h>

#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "guidance/tutorial/ObjectPointerSystem.hpp"
#include "guidance/tutorial/overlay/OverlayTestKit.hpp"

namespace QMX::Guidance {
namespace {

struct TutorialOverlayInstallerTest : test::OverlayTest
{
    void BindServices(engine::Container& c, bool withHosts)
    {
        c.BindInstance<engine::SignalBus>(bus);
        c.BindInstance<engine::Localization>(texts);
        c.BindInstance<engine::IFrameClock>(clock);
        c.BindInstance<engine::SceneManager>(scenes);
        // Leaving out the hosts is how a test makes a dependency missing.
        if (withHosts) c.BindInstance<Core::IViewHosts>(hosts);
    }
};

TEST_F(TutorialOverlayInstallerTest, BindsWhatTheTutorialEngineResolves)
{
    BindServices(container, true);
    TutorialOverlayInstaller::Install(container);
    // These calls need no expectation: a binding that cannot be resolved throws, and that fails
    // the test.
    container.Get<IUnmaskElements>();
    container.Get<ISelectableDisabler>();
    container.Get<IObjectPointerSystem>();
    std::unique_ptr<ITutorialDialogWindow> window = container.Get<ITutorialOverlayFactory>().Create();
    EXPECT_NE(UI::test::UiTest::Find(mainHud.Object(), "TutorialOverlay"), nullptr) << "under the main HUD host";
    window.reset();
    // The overlay's objects are looked up after a frame, so their destruction has taken effect.
    Step();
    EXPECT_EQ(UI::test::UiTest::Find(mainHud.Object(), "TutorialOverlay"), nullptr);
}

TEST_F(TutorialOverlayInstallerTest, AMissingServiceFailsLoudly)
{
    BindServices(container, false);
    // Install must succeed even without the hosts, as the next lines expect the exception from
    // Get.
    TutorialOverlayInstaller::Install(container);
    EXPECT_THROW(container.Get<ITutorialOverlayFactory>(), engine::ResolveException);
    EXPECT_THROW(container.Get<IObjectPointerSystem>(), engine::ResolveException);
    container.Get<ISelectableDisabler>(); // needs no hosts
}

} // namespace
} // namespace QMX::Guidance
