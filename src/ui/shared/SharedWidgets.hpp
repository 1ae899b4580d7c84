#pragma once

/// Small view components several feature views use: a fading panel, a bar and a time label bound to a job,
/// an error label that pops, a fill arrow, the recipe signs, a tier-gated visibility switch, an icon and a
/// listing window.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/Progressable.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace engine {
class AssetStore;
class Button;
class CanvasGroup;
class FontLibrary;
class Image;
class Text;
} // namespace engine

namespace QMX::UI {

class DorVaneProgressBar;
class IconWithTextUI;

class FadeVisibilityUI : public TweeningComponent
{
public:
    static constexpr float FadeSeconds = 0.25f;
    void SetGroup(engine::CanvasGroup* group) { group_ = group; }
    /// The first call always acts; later ones only when the state changes.
    void Show(bool show, bool animate);
    bool Shown() const { return currentShowState_; }

protected:
    void OnDestroy() override;

private:
    engine::CanvasGroup* group_ = nullptr;
    engine::TweenHandle fade_;
    bool currentShowState_ = false;
    bool isFirstCall_ = true;
};

class ProgressableDisplayUI final : public engine::Component
{
public:
    void SetBar(DorVaneProgressBar* bar) { bar_ = bar; }
    void Initialize(Core::IProgressable& progress);

protected:
    void Update() override;

private:
    void Refresh();
    DorVaneProgressBar* bar_ = nullptr;
    Core::IProgressable* tracked_ = nullptr;
    std::optional<std::string> labelBeforeDone_; // what the bar said before it said it was done
};

class TimeableDisplayUI final : public engine::Component
{
public:
    void SetLabel(engine::Text* label) { label_ = label; }
    void Initialize(Core::ITimeProgressable& time, std::string messageWhenFinished);

protected:
    void Update() override;

private:
    void Refresh();
    engine::Text* label_ = nullptr;
    Core::ITimeProgressable* tracked_ = nullptr;
    std::string messageWhenFinished_;
};

class PopableErrorLabel final : public TweeningComponent
{
public:
    static constexpr float DisplayTime = 1.5f;
    static constexpr float FadeSeconds = 0.35f;
    void SetLabel(engine::Text* label) { label_ = label; }
    void PopError();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void FadeOut();
    engine::Text* label_ = nullptr;
    engine::SequenceHandle kick_;
    engine::TweenHandle fade_;
};

class ProgressArrow final : public engine::Component
{
public:
    void SetFill(engine::Image* fill) { fill_ = fill; }
    float Progress() const { return progress_; }
    void SetProgress(float p) { progress_ = p; }

protected:
    void Update() override;

private:
    engine::Image* fill_ = nullptr;
    float progress_ = 0;
};

/// Sizes a tile to the height of the scroll view it sits in, keeping its proportions.
class FitTileToScrollViewHeight final : public engine::Component
{
public:
    float VerticalMargin = 0;
    float MaxHeight = 1000;
    /// The height is min(view height - 2 x margin, MaxHeight); nothing happens outside a scroll view.
    void Fit();

protected:
    void Start() override { Fit(); }
};

struct ProductionRecipeDecors
{
    static constexpr const char* PlusSpritePath = "Sprites/Graphics/Icons/plus";
    static constexpr const char* ConversionArrowSpritePath = "Sprites/Graphics/Icons/arrow";
    static engine::SceneObject& SpawnRecipePlusSign(engine::SceneObject& parent, const engine::AssetStore& assets,
                                                    engine::FontLibrary& fonts);
    static engine::SceneObject& SpawnConversionArrowSign(engine::SceneObject& parent, const engine::AssetStore& assets,
                                                         engine::FontLibrary& fonts);
};

/// A level that belongs to a tier, as the tier-gated widgets read it.
class ITieredLevel
{
public:
    virtual ~ITieredLevel() = default;
    virtual int32_t Tier() const = 0;
    virtual engine::Event<int32_t>& OnTierChanged() = 0;
};

class ShowWithTierUI final : public engine::Component
{
public:
    int TierToShow = 0;
    void Initialize(ITieredLevel& level);

private:
    engine::Subscription onTier_;
};

class IconUI final : public engine::Component
{
public:
    void SetImage(engine::Image* image) { image_ = image; }
    void Initialize(const std::string& emoji);

private:
    engine::Image* image_ = nullptr;
};

class GenericItemsListingWindowUI final : public engine::Component
{
public:
    struct Entry
    {
        std::string Icon;
        std::string Text;
    };
    static GenericItemsListingWindowUI& Create(engine::SceneObject& parent);
    void Initialize(const std::string& title, const std::vector<Entry>& items);
    engine::SceneObject& ItemsHost() const { return *itemsHost_; }
    engine::Button& CloseButton() const { return *close_; }

private:
    engine::Text* title_ = nullptr;
    engine::SceneObject* itemsHost_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Subscription closeClick_;
};

} // namespace QMX::UI
