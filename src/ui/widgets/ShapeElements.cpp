/*
 * Keeps small UI pieces in shape from a few stored values. The stepped panel, the line and the
 * scrollbar arrows check their fields on every Update, while the arched row is laid out at Start
 * and again only when Arrange is called. MakeDorVaneScrollbar builds the bar's children, then
 * gives the arrows a function that reads the bar's direction, so later changes reach them. The
 * modal panel closes in two calls, SetIsOpened(false) and then Deactivate. The numbered strip
 * spawns its panels first and then moves to the middle one.
 */
#include "ui/widgets/ShapeElements.hpp"

#include <cmath>
#include <optional>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::UI {

void DorVanePanel::Update()
{
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return;
    // With a step of 50 and no corners, growing from 100 to 120 gives n = 2.4 and snaps to 150;
    // shrinking from 150 to 140 gives 2.8 and snaps to 100. The previous size starts at 0, so the
    // first pass rounds up.
    auto step = [](float size, float previous, float corners, float stepSize) {
        const float n = (size - corners) / stepSize;
        // Growing rounds up and shrinking rounds down, so a drag moves to the next step its way.
        return corners + stepSize * (previous < size ? std::ceil(n) : std::floor(n));
    };
    const engine::Rect r = rt->GetRect();
    engine::Vec2 size = rt->SizeDelta();
    const float span = r.Width - size.x; // what the anchors add
    const float spanY = r.Height - size.y;
    // A step of 0 or less leaves this axis free and also keeps the division in step from dividing
    // by zero. The step works on the real width, so span is taken off again to get a size delta.
    if (r.Width != previousWidth_ && SizeStepX > 0)
        size.x = step(r.Width, previousWidth_, HorizontalCornerSum, SizeStepX) - span;
    if (r.Height != previousHeight_ && SizeStepY > 0)
        size.y = step(r.Height, previousHeight_, VerticalCornerSum, SizeStepY) - spanY;
    rt->SetSizeDelta(size);
    // Stores the snapped width, not the measured one, so the next Update finds no change and
    // doesn't step again.
    previousWidth_ = size.x + span;
    previousHeight_ = size.y + spanY;
}

// Heights climb to the middle child and fall after it. Five children with the default values stand
// at x -200, -100, 0, 100, 200 and y 0, 10, 20, 10, 0.
void DorVaneCurvedLayoutGroup::Arrange()
{
    if (!GetComponent<engine::RectTransform>() || Object().ChildCount() == 0) return;
    const int count = static_cast<int>(Object().ChildCount());
    const int half = count / 2;
    int i = 0;
    for (engine::SceneObject& child : Object().Children()) {
        if (auto* rt = child.GetComponent<engine::RectTransform>()) {
            rt->SetAnchors({0.5f, 0}, {0.5f, 0});
            rt->SetPivot({0.5f, 0});
            const float x = HorizontalShift * (static_cast<float>(i) + 0.5f - static_cast<float>(count) / 2);
            const float y =
                i - half < 1 ? VerticalStep * static_cast<float>(i)
                             : VerticalStep * static_cast<float>(i) - 2 * VerticalStep * static_cast<float>(i - half);
            rt->SetAnchoredPosition({x, y});
        }
        // Counts children without a RectTransform too, since ChildCount included them; they leave
        // a gap in the row.
        ++i;
    }
}

void Line::SetLine(engine::Vec3 start, engine::Vec3 end)
{
    LineStart = start;
    LineEnd = end;
}

void Line::ShowLine(bool show)
{
    Object().SetActive(show);
}

engine::Image* Line::LineImage() const
{
    return GetComponent<engine::Image>();
}

// The rect is as long as the distance, has its pivot at the middle of its left edge, sits on
// LineStart and is turned towards LineEnd. From (0, 0, 0) to (30, 40, 0) it is 50 long at about 53
// degrees; 57.29578 turns radians into degrees. Depth adds to the length but not to the angle.
void Line::Apply()
{
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return;
    const engine::Vec3 d{LineEnd.x - LineStart.x, LineEnd.y - LineStart.y, LineEnd.z - LineStart.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({length, LineWidth});
    rt->SetPivot({0, 0.5f});
    Transform().SetPosition(LineStart);
    Transform().SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.29578f});
}

void DorVaneScrollbar::Update()
{
    // Waits until the function and both arrows are set, without touching previousDirection_, so
    // the component can be added first and filled in afterwards.
    if (!Direction || !Arrow1 || !Arrow2) return;
    const ScrollbarDirection direction = Direction();
    // previousDirection_ starts as LeftToRight, so a bar that runs that way from the beginning is
    // not posed here; whoever builds it must set that pose, as MakeDorVaneScrollbar does.
    if (direction == previousDirection_) return;
    float angle = 0;
    engine::Vec3 first{-1, 1, 1}, second{1, 1, 1};
    switch (direction) {
    case ScrollbarDirection::LeftToRight:
        first = {1, 1, 1};
        second = {-1, 1, 1};
        break;
    case ScrollbarDirection::RightToLeft:
        break;
    case ScrollbarDirection::BottomToTop:
        // The picture points left. The first arrow, mirrored to point right and turned by -90,
        // points down at the bottom end; the second, only turned, points up.
        angle = -90;
        break;
    case ScrollbarDirection::TopToBottom:
        angle = 90;
        break;
    }
    for (engine::Image* arrow : {Arrow1, Arrow2})
        arrow->Transform().SetLocalEulerAngles({0, 0, angle});
    Arrow1->Transform().SetLocalScale(first);
    Arrow2->Transform().SetLocalScale(second);
    previousDirection_ = direction;
}

engine::Scrollbar& MakeDorVaneScrollbar(engine::ScrollRect& scroll, engine::SceneObject& bar)
{
    if (!scroll.Object().GetComponent<DorVaneScrollView>()) scroll.Object().AddComponent<DorVaneScrollView>();
    // A list that scrolls both ways, or neither, gets a horizontal bar.
    const bool vertical = scroll.Vertical && !scroll.Horizontal;
    engine::UiBuilder track(bar);
    // The arrow size is read once here, so the bar must already have its final thickness.
    const engine::Rect r = track.Rect().GetRect();
    const float arrow = vertical ? r.Width : r.Height; // square arrows as thick as the bar
    const std::optional<engine::Sprite> picture = EmojiSprites::Get("◀️");
    // The first arrow sits where the bar's direction starts: the left end, or the bottom of a vertical bar.
    auto end = [&](const char* name, bool first) {
        engine::UiBuilder a = track.Child(name);
        const float side = first ? 0.0f : 1.0f;
        const engine::Vec2 at = vertical ? engine::Vec2{0.5f, side} : engine::Vec2{side, 0.5f};
        // The pivot is the arrow's centre, so half its size moves it fully inside the bar: on a
        // bar 20 thick the centre lies 10 from the end.
        const float inward = first ? arrow / 2 : -arrow / 2;
        a.Anchors(at, at).Pivot({0.5f, 0.5f}).Size({arrow, arrow}).Image(engine::Color::White(), picture);
        a.Position(vertical ? engine::Vec2{0, inward} : engine::Vec2{inward, 0});
        return a.Get<engine::Image>();
    };
    engine::UiBuilder area = track.Child("SlidingArea");
    // Leaves one arrow's length free at both ends, so the handle doesn't slide over the arrows.
    area.Stretch(vertical ? engine::RectOffset{0, 0, arrow, arrow} : engine::RectOffset{arrow, arrow, 0, 0});
    engine::UiBuilder handle = area.Child("Handle");
    handle.Stretch().Image({1, 1, 1, 0.85f});
    auto& scrollbar = track.Add<engine::Scrollbar>();
    // A vertical list's position 1 is its top, where the handle then stands.
    scrollbar.Direction = vertical ? engine::SliderDirection::BottomToTop : engine::SliderDirection::LeftToRight;
    scrollbar.SetHandleRect(&handle.Rect());
    auto& arrows = track.Add<DorVaneScrollbar>();
    arrows.Arrow1 = end("Arrow1", true);
    arrows.Arrow2 = end("Arrow2", false);
    // The template draws both arrows pointing left: the second is turned to point right, as for left to right.
    arrows.Arrow2->Transform().SetLocalScale({-1, 1, 1});
    // The Ref is tested on each call, so a scrollbar that is gone reads as LeftToRight. The cast
    // needs both enums to number the directions alike.
    arrows.Direction = [bar = engine::Ref<engine::Scrollbar>(scrollbar)] {
        return bar ? static_cast<ScrollbarDirection>(bar->Direction) : ScrollbarDirection::LeftToRight;
    };
    if (vertical)
        scroll.SetVerticalScrollbar(&scrollbar);
    else
        scroll.SetHorizontalScrollbar(&scrollbar);
    return scrollbar;
}

void ModalPanelViewModel::SetIsOpened(bool open)
{
    isOpened_ = open;
    // Opening activates the object before the animator gets its flag. Closing leaves it active so
    // that the closing animation can play; Deactivate hides it afterwards.
    if (open) Object().SetActive(true);
    if (PanelAnimator) PanelAnimator->SetBool("IsOpened", open);
    if (Overlay) Overlay->SetActive(open);
}

void ModalPanelViewModel::Deactivate()
{
    // The panel may have been opened again while it was closing, and must then stay visible.
    if (!isOpened_) Object().SetActive(false);
}

void PanelSnapItemsVirtualizerItem::Initialize(int id)
{
    id_ = id;
    // The text is written only here, so SetLabel has to come before Initialize; SetId changes the
    // number without the text.
    if (lvlLabel_) lvlLabel_->SetText(std::to_string(id));
}

void PanelSnapItemsVirtualizer::Start()
{
    selectedId_ = 62;
    SpawnAround(selectedId_);
    if (Snap) {
        // With 15 DisplayItems the ids run from 55 to 70, and index 7 is the panel numbered 62,
        // the selected one.
        Snap->StartingScreen = DisplayItems / 2;
        Snap->GoToScreen(DisplayItems / 2, true);
    }
}

void PanelSnapItemsVirtualizer::SpawnAround(int centre)
{
    if (!ItemTemplate || !Snap) return;
    const int first = centre - DisplayItems / 2;
    // From first to first + DisplayItems inclusive: one panel more than DisplayItems.
    for (int id = first; id <= first + DisplayItems; ++id) {
        PanelSnapItemsVirtualizerItem& item = ItemTemplate(Object());
        item.Initialize(id);
        Snap->AddChild(item.Object(), false);
    }
}

} // namespace QMX::UI
