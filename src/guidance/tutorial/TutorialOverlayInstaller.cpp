/*
 * Registers how the tutorial's four view services are made, each as a single instance behind its
 * interface. The pointer system also gets a function that finds the map camera on demand, so no
 * camera has to exist when the bindings are made.
 */
#include "guidance/tutorial/TutorialOverlayInstaller.hpp"

#include <memory>

#include "core/contracts/ViewHosts.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "guidance/tutorial/ObjectPointerSystem.hpp"
#include "guidance/tutorial/SelectableDisabler.hpp"
#include "guidance/tutorial/TutorialOverlayFactory.hpp"
#include "guidance/tutorial/TutorialSceneSearch.hpp"
#include "guidance/tutorial/UnmaskElements.hpp"
#include "world/camera/CameraController.hpp"

namespace QMX::Guidance {

namespace {

/// The map's camera from the first camera library of the searched scenes, found again once it is gone.
MainCameraSource MapCamera(const engine::SceneManager& scenes)
{
    // The found library is held through a shared pointer, so copies of the returned function share
    // one cached result. The scene manager is captured by reference and must outlive them all.
    auto library = std::make_shared<engine::Ref<World::CameraLibrary>>();
    return [&scenes, library]() -> engine::Camera* {
        if (!library->Get()) {
            const std::vector<World::CameraLibrary*> found = FindTutorialComponents<World::CameraLibrary>(scenes);
            // Nothing is cached on a miss, so the next call searches the scenes again and finds a
            // library that was loaded in the meantime.
            if (found.empty()) return nullptr;
            *library = found.front();
        }
        // Only the library is cached; the camera is asked for on each call, so a change of main
        // camera is picked up.
        return library->Get()->MainCamera();
    };
}

} // namespace

void TutorialOverlayInstaller::Install(engine::Container& container)
{
    container.BindSingle<ITutorialOverlayFactory, TutorialOverlayFactory>([](engine::Resolver& r) {
        return std::make_unique<TutorialOverlayFactory>(TutorialDialogWindowServices{
            r.Get<engine::SignalBus>(), r.Get<engine::Localization>(), r.Get<engine::IFrameClock>(),
            r.Get<engine::TweenManager>(), r.Get<Core::IViewHosts>()});
    });
    container.BindSingle<IUnmaskElements, UnmaskElements>(
        [](engine::Resolver& r) { return std::make_unique<UnmaskElements>(r.Get<engine::SceneManager>()); });
    container.BindSingle<ISelectableDisabler, SelectableDisabler>(
        [](engine::Resolver& r) { return std::make_unique<SelectableDisabler>(r.Get<engine::SceneManager>()); });
    // The pointer system and its camera source work on the same scene manager.
    container.BindSingle<IObjectPointerSystem, ObjectPointerSystem>([](engine::Resolver& r) {
        auto& scenes = r.Get<engine::SceneManager>();
        return std::make_unique<ObjectPointerSystem>(
            scenes, r.Get<Core::IViewHosts>(),
            PointerServices{MapCamera(scenes), r.Get<engine::IFrameClock>(), r.Get<engine::TweenManager>()});
    });
}

} // namespace QMX::Guidance
