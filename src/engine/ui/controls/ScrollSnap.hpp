#pragma once
/// Snaps a horizontal scroll view to its panels: the panel nearest the viewport's centre is the current one; a
/// drag that ends moves to the nearest panel, or to the next one when it was a quick swipe; code may go to a
/// panel, with or without animation, and add or remove panels at either end.

#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"

namespace engine {

class RectTransform;
class ScrollRect;

class ScrollSnap final : public Component
{
public:
    /// The panel shown when the strip first lays out.
    int StartingScreen = 0;
    /// Share of the distance to the target covered each second, as an exponential approach.
    float TransitionSpeed = 12;
    /// A drag faster than this (pixels a second) moves one panel on even when the nearest did not change.
    float SwipeVelocityThreshold = 900;

    /// Raised when the snapped-to panel changes (also when code goes to one).
    Event<int> OnPanelSelected;
    /// Raised every frame the centred panel changes while moving.
    Event<int> OnPanelCentered;

    int PanelCount() const;
    /// The panel nearest the viewport's centre now.
    int CurrentPage() const;
    /// The panel it is snapping to (or sits at).
    int TargetPage() const { return target_; }
    bool IsMoving() const { return moving_; }
    void GoToScreen(int index, bool animate = true);
    void NextScreen() { GoToScreen(target_ + 1); }
    void PreviousScreen() { GoToScreen(target_ - 1); }
    /// Puts an object as the last (or first) panel; keeps the current panel in view.
    void AddChild(SceneObject& panel, bool atFront = false);
    /// Removes (destroys now) a panel; the current index moves back when it lay behind.
    void RemoveChild(int index);

    RectTransform* PanelAt(int index) const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    ScrollRect* Scroll() const;
    float OffsetTo(int index) const; // content x change that centres the panel, in content-parent units
    void Snap();

    int target_ = 0;
    bool moving_ = false;
    bool wasDragging_ = false;
    bool started_ = false;
    int lastCentered_ = -1;
    float dragStartX_ = 0;
    double dragStartTime_ = 0;
    double time_ = 0;
};

} // namespace engine
