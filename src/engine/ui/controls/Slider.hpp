/*
 * Declares two controls that share a direction type and the Selectable base but keep separate
 * value rules. Each holds references to rectangles placed under a track, and changes its value
 * through a private Set with or without the event. Direction and the rounding options are plain
 * fields, read when a value is set, drawn or dragged, so assigning one does not redraw by itself.
 */
#pragma once
/// A value between a minimum and a maximum, set by dragging or clicking along a track; and a scrollbar.

#include "engine/signals/Event.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/controls/Selectable.hpp"

namespace engine {

// Names the way the value grows. Each pair shares an axis, and the second of each pair is the
// reversed one.
enum class SliderDirection
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler
{
public:
    RectTransform* FillRect() const { return fill_.Get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* r);
    SliderDirection Direction = SliderDirection::LeftToRight;
    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetRange(float min, float max);
    // Rounds to the nearest integer, applied when a value is next set.
    bool WholeNumbers = false;
    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    // For mirroring a value from elsewhere without calling listeners back.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;
    // Takes a share of the range, clamped to 0..1: in a range of 10 to 20, 0.25 sets 12.5.
    void SetNormalizedValue(float v);
    Event<float> OnValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Lets the handle follow the pointer at once instead of after a minimum distance.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.UseDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    // Either may be unset. The handle's parent is the preferred track for dragging, with the
    // fill's parent as the fallback.
    Ref<RectTransform> fill_, handle_;
    float min_ = 0, max_ = 1, value_ = 0;
};

// The value is always a 0..1 position, and unlike the slider the handle has a length, so it
// travels over the track less that length.
class Scrollbar final : public Selectable,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IInitializePotentialDragHandler
{
public:
    RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* r);
    SliderDirection Direction = SliderDirection::BottomToTop;
    /// Position 0..1 of the handle along the track.
    float Value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    /// Handle length as a share of the track.
    float Size() const { return size_; }
    void SetSize(float s);
    // Counts the stopping positions, both ends included; 0 or 1 means continuous.
    int NumberOfSteps = 0;
    Event<float> OnValueChanged;

    void OnInitializePotentialDrag(PointerEventData& e) override { e.UseDragThreshold = false; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    Ref<RectTransform> handle_;
    float value_ = 0, size_ = 0.2f;
    // Where the handle was grabbed, relative to its centre; set at the start of each drag and
    // subtracted during it.
    Vec2 offset_;
};

} // namespace engine
