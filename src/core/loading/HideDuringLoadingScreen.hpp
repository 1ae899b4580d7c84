#pragma once
/// Hides the renderers and UI images of its object and its active descendants while a later loading screen
/// shows (a region switch), and shows them again once it has gone.

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace QMX::Core {

class LoadingScreenSystem;

class HideDuringLoadingScreen final : public engine::Component
{
public:
    explicit HideDuringLoadingScreen(LoadingScreenSystem& loadingScreen) : loadingScreen_(loadingScreen) {}

    /// Off: switches off every renderer and UI image of the object and its active descendants that is on. On:
    /// switches back on what it switched off, and only that: a graphic its own view keeps off stays off.
    void SetVisibility(bool visible);

protected:
    /// The first loading screen is already up when the object starts: nothing is hidden for it.
    void Start() override;
    void OnDestroy() override;

private:
    LoadingScreenSystem& loadingScreen_;
    engine::Subscription onAppearing_, onDisappeared_;
    std::vector<engine::Ref<engine::Component>> hidden_;
};

} // namespace QMX::Core
