/*
 * Adds two sample dialog buttons to the running game's HUD and, where they are not registered yet,
 * the account-linking commands. BuildGameSandbox takes the services it needs from the container,
 * so the HUD's view hosts and the dialog and toast systems must be bound before it runs. The view
 * model sits on the canvas object and holds the dialog services; the buttons only forward their
 * presses to it.
 */
#include "devtools/testscenes/GameSandbox.hpp"

#include "core/contracts/ViewHosts.hpp"
#include "devtools/console/DebugAccountLinking.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "online/account/PlatformManagementProcessHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"TestScene"};

} // namespace

void DialogOpenButtonViewModel::OpenTestMessage()
{
    // The last callback is the validation: it draws from 1 to 4, both included, and passes on a 1,
    // which gives the 25% named in the text.
    dialogs_.ShowMessageDialog(
        "Test Title", "This dialog will validate button by choosing random number. You have 25% chance to close this.",
        [] {}, [this] { return std::uniform_int_distribution<int>(1, 4)(random_) == 1; });
}

void DialogOpenButtonViewModel::OpenTestConfirm()
{
    // The callbacks are for accepting, declining and validating, in that order; the validation
    // returns false each time, after its toast.
    dialogs_.ShowConfirmDialog(
        "Terms of Service", "Do you accept the terms?", [] { kLog.Information("User confirmed the terms!"); },
        [] { kLog.Information("User declined the terms :("); },
        [this] {
            toasts_.ShowToast("Oh noes!", 3.5f);
            return false;
        });
}

void BuildGameSandbox(engine::Scene& scene, engine::Container& context)
{
    // On the HUD's main layer, which takes the pointer over the map as the HUD's own buttons do.
    engine::UiBuilder canvas =
        engine::UiBuilder(context.Get<Core::IViewHosts>().MainHUDTransform()).Child("GameSandbox").Stretch();
    auto& dialogs =
        canvas.Add<DialogOpenButtonViewModel>(context.Get<UI::IDialogSystem>(), context.Get<UI::IToastSystem>());
    // Anchor and pivot are both the middle of the right edge, so the column ends 30 units in from
    // that edge and begins 450 units in.
    engine::UiBuilder buttons = canvas.Child("SampleDialogs")
                                    .Anchors({1, 0.5f}, {1, 0.5f})
                                    .Pivot({1, 0.5f})
                                    .Position({-30, 0})
                                    .Size({420, 260})
                                    .Vertical(20, {}, engine::TextAnchor::MiddleCenter, true, true);
    // The handlers keep a Ref and test it at each press, so a press that finds it empty does
    // nothing.
    engine::Ref<DialogOpenButtonViewModel> model(&dialogs);
    buttons.AddButton("OpenTestMessage", "\U0001F4AC", [model] {
        if (model) model->OpenTestMessage();
    });
    buttons.AddButton("OpenTestConfirm", "\u2705", [model] {
        if (model) model->OpenTestConfirm();
    });
    // The debug panel brings the same commands; the sandbox adds them only when it is not there.
    auto& console = context.Get<engine::ConsoleRegistry>();
    // One name, ladd, stands for the whole set of commands in this check.
    if (!console.Has("ladd"))
        scene.CreateObject("DebugAccountLinking")
            .AddComponent<DebugAccountLinking>(DebugAccountLinking::Services{
                .Accounts = context.Get<Online::PlatformManagementProcessHandler>(),
                .Os = context.Get<platform::IOperatingSystem>(),
                .Persistence = context.Get<Persistence::IPersistenceSystem>(),
                .Console = console,
            });
}

} // namespace QMX::DevTools
