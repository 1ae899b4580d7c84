#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/text/UiResources.hpp"

namespace engine {

void Text::Changed()
{
    widthValid_ = heightValid_ = false;
    SetLayoutDirty();
}

void Text::SetText(std::string text)
{
    if (text == text_) return;
    text_ = std::move(text);
    parsed_ = false;
    Changed();
}

void Text::SetFontSize(float size)
{
    size = std::max(1.0f, size);
    if (size == settings_.FontSize) return;
    settings_.FontSize = size;
    Changed();
}

void Text::SetBold(bool bold)
{
    settings_.Bold = bold;
    Changed();
}

void Text::SetAlignment(TextAnchor a)
{
    settings_.Alignment = a;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m)
{
    settings_.HorizontalOverflow = m;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m)
{
    settings_.VerticalOverflow = m;
    Changed();
}

void Text::SetLineSpacing(float s)
{
    settings_.LineSpacing = s;
    Changed();
}

void Text::SetRichText(bool on)
{
    richText_ = on;
    parsed_ = false;
    Changed();
}

void Text::SetResizeTextForBestFit(bool on)
{
    bestFit_ = on;
    Changed();
}

void Text::SetResizeTextRange(int min, int max)
{
    minSize_ = std::max(1, std::min(min, max));
    maxSize_ = std::max(minSize_, max);
    Changed();
}

void Text::Parse()
{
    if (parsed_) return;
    ParseRichText(text_, richText_, elements_);
    parsed_ = true;
}

const std::vector<RichElement>& Text::Elements()
{
    Parse();
    return elements_;
}

TextSettings Text::SettingsAt(float size) const
{
    TextSettings s = settings_;
    s.FontSize = size;
    s.Colour = color_;
    s.PixelScale = pixelScale_;
    return s;
}

float Text::ScreenScale(float* rest)
{
    // Screen pixels per unit: the canvas scale times any scaling of the label itself. The root canvas is
    // looked up once; labels rarely move between canvases.
    const Canvas* root = rootCanvas_.Get();
    if (!root) {
        const Canvas* c = Rect() ? Rect()->GetCanvas() : nullptr;
        if (c) {
            root = c;
            while (!root->IsRootCanvas())
                root = root->Object().Parent()->GetComponentInParent<Canvas>(true);
            rootCanvas_ = const_cast<Canvas*>(root);
        }
    }
    const auto rounded = [](float s) { return std::clamp(std::round(s * 64) / 64, 0.05f, 16.0f); };
    float scale = 1, atRest = 1;
    if (root && root->Mode() != RenderMode::WorldSpace) {
        scale = Transform().LossyScale().y;
        atRest = root->Transform().LossyScale().y;
    }
    if (rest) *rest = rounded(atRest);
    return rounded(scale);
}

void Text::RefreshPixelScale()
{
    const float scale = ScreenScale();
    if (scale != pixelScale_) {
        pixelScale_ = scale;
        widthValid_ = heightValid_ = false;
    }
}

void Text::FollowScreenScale()
{
    // Glyphs are rasterised for the scale the label had when it was last laid out; a window that scales in from
    // nothing would keep glyphs a few pixels high, stretched. While the scale moves (a pop, a punch) the old
    // glyphs are drawn scaled; once it stands still, or is back at the canvas's own, they are made again for it.
    float rest = 1;
    const float now = ScreenScale(&rest);
    const bool still = now == seenScale_ || now == rest;
    seenScale_ = now;
    if (now != pixelScale_ && still) Changed();
}

float Text::FitSize(engine::Rect r)
{
    Parse();
    // The largest size in range that fits, by halving the range.
    int lo = minSize_, hi = maxSize_, best = minSize_;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (LayoutText(elements_, SettingsAt(static_cast<float>(mid)), r, UiResources::Current(), nullptr).Fits) {
            best = mid;
            lo = mid + 1;
        } else
            hi = mid - 1;
    }
    return static_cast<float>(best);
}

float Text::DrawnFontSize()
{
    if (!bestFit_) return settings_.FontSize;
    const RectTransform* rt = Rect();
    return FitSize(rt ? rt->GetRect() : engine::Rect{});
}

void Text::CalculateLayoutInputHorizontal()
{
    RefreshPixelScale();
    if (widthValid_) return;
    Parse();
    TextSettings s = SettingsAt(bestFit_ ? static_cast<float>(minSize_) : settings_.FontSize);
    preferredWidth_ = LayoutText(elements_, s, engine::Rect{0, 0, 0, 0}, UiResources::Current(), nullptr).Width;
    widthValid_ = true;
}

void Text::CalculateLayoutInputVertical()
{
    const RectTransform* rt = Rect();
    const float width = rt ? rt->GetRect().Width : 0;
    if (heightValid_ && width == measuredFor_) return;
    Parse();
    TextSettings s = SettingsAt(bestFit_ ? static_cast<float>(minSize_) : settings_.FontSize);
    s.VerticalOverflow = VerticalWrapMode::Overflow;
    preferredHeight_ = LayoutText(elements_, s, engine::Rect{0, 0, width, 0}, UiResources::Current(), nullptr).Height;
    measuredFor_ = width;
    heightValid_ = true;
}

float Text::PreferredWidth() const
{
    const_cast<Text*>(this)->CalculateLayoutInputHorizontal();
    return preferredWidth_;
}

float Text::PreferredHeight() const
{
    const_cast<Text*>(this)->CalculateLayoutInputVertical();
    return preferredHeight_;
}

void Text::PopulateMesh(UiMesh& mesh)
{
    const RectTransform* rt = Rect();
    if (!rt) return;
    Parse();
    RefreshPixelScale();
    const engine::Rect r = rt->GetRect();
    const float size = bestFit_ ? FitSize(r) : settings_.FontSize;
    fittedSize_ = size;
    last_ = LayoutText(elements_, SettingsAt(size), r, UiResources::Current(), &mesh);
}

} // namespace engine
