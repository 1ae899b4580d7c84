#pragma once
/// The test pieces a developer tries inside the running game: buttons that open sample dialogs, and the
/// account-linking console commands.

#include <random>

#include "engine/scene/Component.hpp"

namespace engine {
class ConsoleRegistry;
class Container;
class Scene;
} // namespace engine

namespace QMX::UI {
class IDialogSystem;
class IToastSystem;
} // namespace QMX::UI

namespace QMX::Online {
class PlatformManagementProcessHandler;
}

namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace platform {
class IOperatingSystem;
}

namespace QMX::DevTools {

/// Opens the two sample dialogs that show how validation holds a dialog open.
class DialogOpenButtonViewModel final : public engine::Component
{
public:
    DialogOpenButtonViewModel(UI::IDialogSystem& dialogs, UI::IToastSystem& toasts) : dialogs_(dialogs), toasts_(toasts)
    {}

    /// Its button closes the dialog on about one press in four.
    void OpenTestMessage();
    /// Can only be left by cancelling: confirming shows a toast and refuses.
    void OpenTestConfirm();

private:
    UI::IDialogSystem& dialogs_;
    UI::IToastSystem& toasts_;
    std::mt19937 random_{std::random_device{}()};
};

/// The "GameSandbox" test scene's objects, over the game scene once it is composed.
void BuildGameSandbox(engine::Scene& scene, engine::Container& context);

} // namespace QMX::DevTools
