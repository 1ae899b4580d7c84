#pragma once

/// The scene hosts under which views create their objects, and the count of open popups.

#include "engine/scene/Ref.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::Core {

class IViewHosts
{
public:
    virtual ~IViewHosts() = default;
    /// The HUD's main layer: tutorial overlay, unmasked elements, cards that fly over the HUD.
    virtual engine::SceneObject& MainHUDTransform() = 0;
    virtual engine::SceneObject& PointersHostTransform() = 0;
    virtual engine::SceneObject& LeadingArrowsHostTransform() = 0;
    virtual engine::SceneObject& GroundViewTransform() = 0;
    /// Every popup window, dialog and notification window is created under this host.
    virtual engine::SceneObject& PopupElementsTransform() = 0;
};

/// Hosts given as five scene objects (the HUD's canvas layers; tests pass their own).
class ViewHosts final : public IViewHosts
{
public:
    ViewHosts(engine::SceneObject& main, engine::SceneObject& pointers, engine::SceneObject& arrows,
              engine::SceneObject& ground, engine::SceneObject& popups)
        : main_(main), pointers_(pointers), arrows_(arrows), ground_(ground), popups_(popups)
    {}
    engine::SceneObject& MainHUDTransform() override { return main_; }
    engine::SceneObject& PointersHostTransform() override { return pointers_; }
    engine::SceneObject& LeadingArrowsHostTransform() override { return arrows_; }
    engine::SceneObject& GroundViewTransform() override { return ground_; }
    engine::SceneObject& PopupElementsTransform() override { return popups_; }

private:
    engine::SceneObject &main_, &pointers_, &arrows_, &ground_, &popups_;
};

class IPopupWindowTracker
{
public:
    virtual ~IPopupWindowTracker() = default;
    /// The number of children of the popup host right now.
    virtual int OpenedPopupsCount() = 0;
};

class PopupWindowTracker final : public IPopupWindowTracker
{
public:
    explicit PopupWindowTracker(IViewHosts& hosts) : hosts_(hosts) {}
    int OpenedPopupsCount() override;

private:
    IViewHosts& hosts_;
};

} // namespace QMX::Core
