#pragma once

/// The debug panel's shell over the HUD: opened and closed by a button outside it, its content moved up and
/// down by dragging its header, the height kept in the settings; it closes itself when a tutorial starts.

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace engine {
class ISettingsStore;
class RectTransform;
} // namespace engine
namespace QMX::Guidance {
class TutorialSystem;
}

namespace QMX::DevTools {

class DebugPanelViewModel final : public engine::Component
{
public:
    static constexpr const char* PositionKey = "DebugPanelYPos";

    /// `tutorial` may be null: a composition without the tutorial never closes the panel for one.
    DebugPanelViewModel(engine::ISettingsStore& settings, Guidance::TutorialSystem* tutorial,
                        engine::RectTransform& contentPanel)
        : settings_(settings), tutorial_(tutorial), contentPanel_(contentPanel)
    {}

    bool IsOpen() const { return isOpen_; }
    /// Flips the panel and shows or hides its object.
    void OpenClose();
    /// Keeps the content's height for the next start.
    void SavePanelPosition();
    engine::RectTransform& ContentPanel() const { return contentPanel_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::ISettingsStore& settings_;
    Guidance::TutorialSystem* tutorial_;
    engine::RectTransform& contentPanel_;
    bool isOpen_ = true;
    engine::Subscription onTutorial_;
};

/// The panel's header: dragging it moves the content vertically, and letting go keeps the new height.
class DebugPanelDragHandle final : public engine::Component,
                                   public engine::IBeginDragHandler,
                                   public engine::IDragHandler,
                                   public engine::IEndDragHandler
{
public:
    explicit DebugPanelDragHandle(DebugPanelViewModel& panel) : panel_(panel) {}

    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData&) override;

private:
    DebugPanelViewModel& panel_;
};

} // namespace QMX::DevTools
