/*
 * Builds UI objects through chained calls: a builder holds just a pointer to one scene object, and
 * its component calls find or add the component they need there and set its properties. Calls that
 * return a reference go on with the same object, while Child and the Add helpers for whole
 * controls return a builder for another object. Those helpers are made of the same calls: they
 * create the child objects first, then hand the control pointers to their graphics and rectangles.
 * The builder does not own its object, so it must not be used once that object is gone.
 */
#include "engine/ui/UiBuilder.hpp"

#include "engine/scene/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/controls/Toggle.hpp"
#include "engine/ui/events/Raycasters.hpp"

namespace engine {

namespace {

// Reuses a component that is already there, so calling the same builder method twice changes its
// settings instead of stacking a second one.
template <class T> T& Ensure(SceneObject& o)
{
    if (T* t = o.GetComponent<T>()) return *t;
    return o.AddComponent<T>();
}

} // namespace

UiBuilder::UiBuilder(SceneObject& object) : object_(&object)
{
    // Rect() dereferences the rectangle without a check; this line is what makes that hold for
    // every builder.
    Ensure<RectTransform>(object);
}

UiBuilder UiBuilder::NewCanvas(Scene& scene, std::string name, int sortingOrder)
{
    SceneObject& o = scene.CreateObject(std::move(name));
    o.AddComponent<RectTransform>();
    auto& canvas = o.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    o.AddComponent<CanvasScaler>();
    o.AddComponent<GraphicRaycaster>();
    // A copied builder copies just the pointer, so both edit the same object.
    return UiBuilder(o);
}

RectTransform& UiBuilder::Rect() const
{
    return *object_->GetComponent<RectTransform>();
}

UiBuilder UiBuilder::Child(std::string name) const
{
    return UiBuilder(object_->AddChild(std::move(name)));
}

UiBuilder& UiBuilder::Anchors(Vec2 min, Vec2 max)
{
    Rect().SetAnchors(min, max);
    // An axis spread between two anchors spans exactly them until a size says otherwise; the default size
    // would make it stick out by half of it on each side.
    const Vec2 size = Rect().SizeDelta();
    // With anchors (0,0) to (0,1) and a size of 100x100, x keeps 100 and y becomes 0. Size must
    // therefore come after Anchors, or its value on a spread axis is lost.
    Rect().SetSizeDelta({min.x != max.x ? 0 : size.x, min.y != max.y ? 0 : size.y});
    return *this;
}

UiBuilder& UiBuilder::Pivot(Vec2 p)
{
    Rect().SetPivot(p);
    return *this;
}

UiBuilder& UiBuilder::Position(Vec2 anchored)
{
    Rect().SetAnchoredPosition(anchored);
    return *this;
}

UiBuilder& UiBuilder::Size(Vec2 size)
{
    Rect().SetSizeDelta(size);
    return *this;
}

UiBuilder& UiBuilder::Stretch(RectOffset insets)
{
    // Anchors go first, since the offsets are distances from the anchored corners. Right and top
    // are negated to point inwards: insets of 10 all round give a minimum of (10,10) and a maximum
    // of (-10,-10).
    Rect().SetAnchors({0, 0}, {1, 1});
    Rect().SetOffsetMin({insets.Left, insets.Bottom});
    Rect().SetOffsetMax({-insets.Right, -insets.Top});
    return *this;
}

UiBuilder& UiBuilder::Image(Color colour, std::optional<engine::Sprite> sprite)
{
    auto& img = Ensure<engine::Image>(*object_);
    img.SetColor(colour);
    // Without a sprite the image keeps the one it has, so a second call can change the colour
    // alone.
    if (sprite) img.SetSprite(std::move(sprite));
    return *this;
}

UiBuilder& UiBuilder::Label(std::string text, float fontSize, Color colour, TextAnchor alignment)
{
    auto& t = Ensure<Text>(*object_);
    t.SetText(std::move(text));
    t.SetFontSize(fontSize);
    t.SetColor(colour);
    t.SetAlignment(alignment);
    // Text does not catch the pointer, so a click on a button's label reaches the background
    // behind it.
    t.RaycastTarget = false;
    return *this;
}

UiBuilder& UiBuilder::Vertical(float spacing, RectOffset padding, TextAnchor align, bool controlChildSize,
                               bool expandChildren)
{
    auto& g = Ensure<VerticalLayoutGroup>(*object_);
    g.SetSpacing(spacing);
    g.SetPadding(padding);
    g.SetChildAlignment(align);
    g.SetChildControlWidth(controlChildSize);
    g.SetChildControlHeight(controlChildSize);
    // Width, the cross axis, always expands so that rows fill the column; expandChildren decides
    // only about the height.
    g.SetChildForceExpandWidth(true);
    g.SetChildForceExpandHeight(expandChildren);
    return *this;
}

UiBuilder& UiBuilder::Horizontal(float spacing, RectOffset padding, TextAnchor align, bool controlChildSize,
                                 bool expandChildren)
{
    auto& g = Ensure<HorizontalLayoutGroup>(*object_);
    g.SetSpacing(spacing);
    g.SetPadding(padding);
    g.SetChildAlignment(align);
    g.SetChildControlWidth(controlChildSize);
    g.SetChildControlHeight(controlChildSize);
    // Mirrors Vertical: here expandChildren decides about the width, and the height always
    // expands.
    g.SetChildForceExpandWidth(expandChildren);
    g.SetChildForceExpandHeight(true);
    return *this;
}

UiBuilder& UiBuilder::Grid(Vec2 cell, Vec2 spacing, int columns)
{
    auto& g = Ensure<GridLayoutGroup>(*object_);
    g.SetCellSize(cell);
    g.SetSpacing(spacing);
    // Zero or fewer columns leaves the constraint as it is, so a later call with 0 does not undo a
    // fixed count.
    if (columns > 0) {
        g.SetConstraintMode(GridLayoutGroup::Constraint::FixedColumnCount);
        g.SetConstraintCount(columns);
    }
    return *this;
}

UiBuilder& UiBuilder::Fit(ContentSizeFitter::FitMode horizontal, ContentSizeFitter::FitMode vertical)
{
    auto& f = Ensure<ContentSizeFitter>(*object_);
    f.SetHorizontalFit(horizontal);
    f.SetVerticalFit(vertical);
    return *this;
}

UiBuilder& UiBuilder::LayoutSize(float preferredWidth, float preferredHeight, float flexibleWidth, float flexibleHeight)
{
    auto& e = Ensure<LayoutElement>(*object_);
    e.SetPreferredWidth(preferredWidth);
    e.SetPreferredHeight(preferredHeight);
    e.SetFlexibleWidth(flexibleWidth);
    e.SetFlexibleHeight(flexibleHeight);
    return *this;
}

UiBuilder& UiBuilder::Group(float alpha, bool interactable, bool blocksRaycasts)
{
    auto& g = Ensure<CanvasGroup>(*object_);
    g.SetAlpha(alpha);
    g.Interactable = interactable;
    g.BlocksRaycasts = blocksRaycasts;
    return *this;
}

UiBuilder& UiBuilder::Mask()
{
    Ensure<RectMask>(*object_);
    return *this;
}

UiBuilder& UiBuilder::OnClick(std::function<void()> handler)
{
    auto& b = Ensure<Button>(*object_);
    // The subscription is kept on the object itself, next to the button. A second OnClick call
    // adds a handler and keeps the first.
    Ensure<UiSubscriptions>(*object_).Keep(b.OnClick.Subscribe(std::move(handler)));
    return *this;
}

UiBuilder UiBuilder::AddButton(std::string name, std::string label, std::function<void()> onClick,
                               Color background) const
{
    UiBuilder b = Child(std::move(name));
    b.Size({320, 96}).Image(background);
    // Image has to run before this, or Get would find no graphic to pass on. OnClick below then
    // finds this same button through Ensure.
    b.Add<Button>().SetTargetGraphic(b.Get<engine::Image>());
    if (onClick) b.OnClick(std::move(onClick));
    // The text gets an object of its own because children are drawn after their parent's graphics,
    // which puts it over the background.
    b.Child("Label").Stretch().Label(std::move(label), 40);
    return b;
}

UiBuilder UiBuilder::AddSlider(std::string name, float min, float max, float value) const
{
    UiBuilder s = Child(std::move(name));
    s.Size({480, 48});
    UiBuilder track = s.Child("Background").Stretch({0, 0, 16, 16}).Image({0.25f, 0.25f, 0.3f, 1});
    UiBuilder fillArea = s.Child("Fill Area").Stretch({0, 0, 16, 16});
    UiBuilder fill = fillArea.Child("Fill").Anchors({0, 0}, {0, 1}).Size({0, 0}).Image({0.3f, 0.8f, 0.4f, 1});
    UiBuilder handleArea = s.Child("Handle Slide Area").Stretch();
    // The x anchors coincide, so 40 is the handle's width; the y anchors span the area, so 0 means
    // exactly its height. The fill follows the same scheme, starting with no width.
    UiBuilder handle = handleArea.Child("Handle").Anchors({0, 0}, {0, 1}).Size({40, 0}).Image({1, 1, 1, 1});
    auto& slider = s.Add<Slider>();
    slider.SetTargetGraphic(handle.Get<engine::Image>());
    slider.SetFillRect(&fill.Rect());
    slider.SetHandleRect(&handle.Rect());
    // The range goes first, so the value is set with its final bounds in place.
    slider.SetRange(min, max);
    slider.SetValue(value);
    (void)track;
    return s;
}

UiBuilder UiBuilder::AddToggle(std::string name, bool on) const
{
    UiBuilder t = Child(std::move(name));
    t.Size({56, 56}).Image({0.9f, 0.9f, 0.9f, 1});
    UiBuilder check = t.Child("Checkmark").Stretch({10, 10, 10, 10}).Image({0.1f, 0.6f, 0.2f, 1});
    auto& toggle = t.Add<Toggle>();
    toggle.SetTargetGraphic(t.Get<engine::Image>());
    toggle.SetCheckGraphic(check.Get<engine::Image>());
    toggle.SetIsOnWithoutNotify(on);
    toggle.SetCheckGraphic(check.Get<engine::Image>());
    return t;
}

UiBuilder UiBuilder::AddScrollList(std::string name, float spacing, bool vertical) const
{
    UiBuilder view = Child(std::move(name));
    view.Size({600, 600}).Image({0, 0, 0, 0.25f});
    UiBuilder viewport = view.Child("Viewport").Stretch().Mask();
    UiBuilder content = viewport.Child("Content");
    if (vertical) {
        // Pinned to the viewport's top edge with the pivot there too, so the content grows
        // downwards as the fitter raises its height. The horizontal case pins the left edge and
        // grows to the right.
        content.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 0});
        content.Vertical(spacing).Fit(ContentSizeFitter::FitMode::Unconstrained,
                                      ContentSizeFitter::FitMode::PreferredSize);
    } else {
        content.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({0, 0});
        content.Horizontal(spacing).Fit(ContentSizeFitter::FitMode::PreferredSize,
                                        ContentSizeFitter::FitMode::Unconstrained);
    }
    auto& scroll = view.Add<ScrollRect>();
    scroll.SetViewport(&viewport.Rect());
    scroll.SetContent(&content.Rect());
    scroll.Horizontal = !vertical;
    scroll.Vertical = vertical;
    return content;
}

} // namespace engine
