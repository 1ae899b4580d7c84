/*
 * Turns the object's graphics off when a loading screen appears and back on when it has
 * disappeared, remembering exactly which ones it touched.
 */
#include "core/loading/HideDuringLoadingScreen.hpp"

#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"

namespace QMX::Core {

void HideDuringLoadingScreen::Start()
{
    // Both callbacks capture this, so the handles are kept as members and released in OnDestroy.
    onAppearing_ = loadingScreen_.Appearing.Subscribe([this] { SetVisibility(false); });
    onDisappeared_ = loadingScreen_.Disappeared.Subscribe([this] { SetVisibility(true); });
}

void HideDuringLoadingScreen::OnDestroy()
{
    onAppearing_ = {};
    onDisappeared_ = {};
}

void HideDuringLoadingScreen::SetVisibility(bool visible)
{
    if (visible) {
        // A graphic may have been destroyed while hidden, so each reference is checked before use.
        for (const engine::Ref<engine::Component>& graphic : hidden_)
            if (engine::Component* c = graphic.Get()) c->SetEnabled(true);
        hidden_.clear();
        return;
    }
    const auto hide = [this](engine::Component& c) {
        // Skipping disabled graphics also keeps a repeated hide from listing one twice.
        if (!c.Enabled()) return;
        c.SetEnabled(false);
        hidden_.emplace_back(&c);
    };
    for (engine::Renderer* renderer : Object().GetComponentsInChildren<engine::Renderer>())
        hide(*renderer);
    for (engine::Image* image : Object().GetComponentsInChildren<engine::Image>())
        hide(*image);
}

} // namespace QMX::Core
