#pragma once
/// A label: rich text in a font face and size, aligned and wrapped in its rectangle, optionally best-fit.

#include <string>
#include <vector>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "engine/ui/text/TextLayout.hpp"

namespace engine {

class Text final : public Graphic, public ILayoutElement
{
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    float FontSize() const { return settings_.FontSize; }
    void SetFontSize(float size);
    bool Bold() const { return settings_.Bold; }
    void SetBold(bool bold);
    TextAnchor Alignment() const { return settings_.Alignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode HorizontalOverflow() const { return settings_.HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode VerticalOverflow() const { return settings_.VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    float LineSpacing() const { return settings_.LineSpacing; }
    void SetLineSpacing(float s);
    bool RichText() const { return richText_; }
    void SetRichText(bool on);
    /// Shrinks or grows the size within [min, max] to the largest that fits the rectangle.
    bool ResizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool on);
    int ResizeTextMinSize() const { return minSize_; }
    int ResizeTextMaxSize() const { return maxSize_; }
    void SetResizeTextRange(int min, int max);
    /// The size the text is drawn at (the best-fit result when on).
    float DrawnFontSize();

    bool PrefersPicture() const override { return true; }
    void FollowScreenScale() override;
    /// Screen pixels per unit its glyphs were last laid out and rasterised at.
    float PixelScale() const { return pixelScale_; }
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;

    /// The parsed runs (for tests and tools).
    const std::vector<RichElement>& Elements();
    /// Lines and size of the last build.
    const TextLayoutResult& LastLayout() const { return last_; }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    void Changed();
    void Parse();
    TextSettings SettingsAt(float size) const;
    float FitSize(engine::Rect r);
    void RefreshPixelScale();
    /// Screen pixels per unit now, and its root canvas's (where nothing between scales the label).
    float ScreenScale(float* rest = nullptr);

    std::string text_;
    TextSettings settings_;
    bool richText_ = true;
    bool bestFit_ = false;
    int minSize_ = 10, maxSize_ = 40;
    bool parsed_ = false;
    std::vector<RichElement> elements_;
    TextLayoutResult last_;
    float preferredWidth_ = 0, preferredHeight_ = 0;
    float measuredFor_ = -1; // width the preferred height was measured at
    bool widthValid_ = false, heightValid_ = false;
    float fittedSize_ = 0;
    float pixelScale_ = 1;
    float seenScale_ = 0; // at the last FollowScreenScale
    Ref<Canvas> rootCanvas_;
};

} // namespace engine
