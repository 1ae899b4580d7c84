/*
 * Creates small pieces of layout under a given parent and returns a builder, a reference or a set
 * of pointers, so that callers can resize them or attach components afterwards. Rows, lines and
 * bars leave their width open with -1 and fix their height, leaving the width to the parent's
 * layout or to a later `LayoutSize`.
 */
#include "hud/production/ViewParts.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "ui/widgets/ProgressBars.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud::ViewParts {

engine::UiBuilder Column(engine::SceneObject& host, const char* name)
{
    engine::UiBuilder view = engine::UiBuilder(host).Child(name);
    view.Stretch().Vertical(14, {10, 10, 10, 10}, engine::TextAnchor::UpperLeft, true, false);
    return view;
}

engine::UiBuilder Row(engine::UiBuilder& parent, const char* name, float height, float spacing)
{
    engine::UiBuilder row = parent.Child(name);
    // The column sizes widths only: the row keeps its height itself.
    row.LayoutSize(-1, height).Size({0, height}).Horizontal(spacing, {}, engine::TextAnchor::MiddleLeft, true, false);
    return row;
}

// The text starts empty; a caller that wants to resize the line goes back through the returned
// label's `Object()`.
engine::Text& Line(engine::UiBuilder& column, const char* name, float height, float size, engine::TextAnchor anchor)
{
    engine::UiBuilder line = column.Child(name);
    line.LayoutSize(-1, height).Size({0, height}).Label("", size, Ink, anchor);
    return *line.Get<engine::Text>();
}

// The height is fixed at 100, so a row that holds such a button should be at least that high.
engine::Button& ButtonIn(engine::UiBuilder& row, const char* name, const std::string& label, engine::Color colour,
                         float width)
{
    engine::UiBuilder b = row.AddButton(name, label, {}, colour);
    b.LayoutSize(width, 100);
    return *b.Get<engine::Button>();
}

// `barShare` divides the width between bar and time, both in the upper half of the host. At 0.6 in
// a host 620 wide the bar ends at 372 and the time starts at 0.62, about 384. The share must stay
// below 0.98 or the time has no room.
ProgressParts ProgressRow(engine::UiBuilder& parent, const char* name, float barShare)
{
    engine::UiBuilder host = parent.Child(name);
    host.LayoutSize(-1, 90);
    engine::UiBuilder track = host.Child("Bar");
    track.Anchors({0, 0.5f}, {barShare, 1}).Size({0, 0}).Image(Track);
    engine::UiBuilder fill = track.Child("Fill");
    fill.Stretch().Image(Action);
    // The bar shows its progress as the share of the fill drawn, left to right.
    fill.Get<engine::Image>()->SetType(engine::ImageType::Filled);
    fill.Get<engine::Image>()->SetFillMethod(engine::FillMethod::Horizontal);
    engine::UiBuilder barLabel = track.Child("Label");
    barLabel.Stretch().Label("", 28, Ink);
    // A finished job's bar glows and says so.
    auto& glow = track.Add<UI::UIHighlight>();
    glow.EffectColor = Glow;
    // Off from the start, since a new bar is not full; `HighlightWhenFull` and `SetParts` below
    // hand the glow to the bar.
    glow.SetEnabled(false);
    auto& bar = track.Add<UI::DorVaneProgressBar>();
    bar.HighlightWhenFull = true;
    bar.SetParts(fill.Get<engine::Image>(), barLabel.Get<engine::Text>(), &glow);
    engine::UiBuilder time = host.Child("Time");
    time.Anchors({barShare + 0.02f, 0.5f}, {1, 1}).Size({0, 0}).Label("", 32, Ink, engine::TextAnchor::MiddleLeft);
    ProgressParts parts;
    parts.Container = &host.Object();
    parts.Progress = &track.Add<UI::ProgressableDisplayUI>();
    parts.Progress->SetBar(&bar);
    parts.Time = &time.Add<UI::TimeableDisplayUI>();
    parts.Time->SetLabel(time.Get<engine::Text>());
    return parts;
}

// Looks for an existing binding first, so wrapping the same label twice does not add a second one.
engine::Text& Translatable(engine::Text& label)
{
    if (!label.Object().GetComponent<UI::LocalizedTextBinding>())
        label.Object().AddComponent<UI::LocalizedTextBinding>();
    return label;
}

// Destroyed children stay in the list until the frame ends, so a second call in the same frame
// meets them again and skips them. Children added right after a call sit beside the old ones until
// then.
void ClearChildren(engine::SceneObject& host)
{
    for (engine::SceneObject& child : host.Children())
        if (!child.IsDestroying()) child.Destroy();
}

} // namespace QMX::Hud::ViewParts
