#pragma once

/// The live product icon every view shows: a frame of a size and kind, the product's emoji, an amount label with
/// unit text and a delivery arrow, an import badge, a progress ring, a background that fills with progress, and
/// a tooltip or click actions. Views describe it with a small chain of builders.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/Progressable.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace QMX::Economy {
class IProduct;
}

namespace QMX::UI {

class CircularProgressBar;
class ProductIconUI;
class TooltipHandle;

enum class ProductIconSize : int32_t
{
    Tiny = 1,
    Small = 2,
    Medium = 3,
    Large = 4,
};
enum class ProductIconType : int32_t
{
    Normal = 0,
    BackgroundLess = 1,
    Input = 2,
    Output = 3,
};
enum class BalanceDisplayType : int32_t
{
    None = 0,
    DeliveriesOnly = 1,
};
enum class ProductIconHighlightType : int32_t
{
    Positive = 0,
    Negative = 1,
    Selection = 2,
};

struct ProductAmountFrameSettings
{
    std::string AmountUnitSuffix, AmountUnitPrefix;
    BalanceDisplayType Balance = BalanceDisplayType::None;
    std::string IconWhenAmountZero; // an emoji, empty for none
    engine::Color IconColor = engine::Color::White();
};

struct ProductIconSettings
{
    ProductIconSize IconSize = ProductIconSize::Medium;
    ProductIconType IconType = ProductIconType::Normal;
    std::vector<std::function<void(ProductIconUI&)>> Interactions;
    std::optional<ProductAmountFrameSettings> AmountFrame;
    std::optional<bool> TooltipShowAmount; // set: the icon has a tooltip
    Core::IProgressable* ProgressEntity = nullptr;
    std::function<bool(const Economy::IProduct&)> ShowRegionalImportIconPredicate = [](const Economy::IProduct&) {
        return false;
    };
    Core::IProgressable* BackdropFillProgressingEntity = nullptr;

    /// 200 layout units times 0.5, 0.75, 1 or 1.25; throws std::logic_error for another size.
    static float FrameSize(ProductIconSize size);
};

class AmountFrameBuilder
{
public:
    explicit AmountFrameBuilder(BalanceDisplayType balance) { settings_.Balance = balance; }
    AmountFrameBuilder& AddAmountSuffix(std::string suffix);
    AmountFrameBuilder& AddAmountPrefix(std::string prefix);
    AmountFrameBuilder& ShowIconWhenAmountZero(std::string icon, std::optional<engine::Color> color = std::nullopt);
    const ProductAmountFrameSettings& GetSettings() const { return settings_; }

private:
    ProductAmountFrameSettings settings_;
};

class IconTooltipBuilder
{
public:
    explicit IconTooltipBuilder(bool showAmount) : showAmount_(showAmount) {}
    bool GetSettings() const { return showAmount_; }

private:
    bool showAmount_;
};

class ProductIconBuilder
{
public:
    ProductIconBuilder(ProductIconSize size, ProductIconType type);
    ProductIconBuilder& AddIconProgress(Core::IProgressable& progressable);
    ProductIconBuilder& ShowRegionalImportIcon(std::function<bool(const Economy::IProduct&)> predicate);
    ProductIconBuilder& AddFillableBackgroundProgress(Core::IProgressable& progressable);
    ProductIconBuilder& AddAmountFrame(AmountFrameBuilder builder);
    ProductIconBuilder& AddTooltip(IconTooltipBuilder builder);
    ProductIconBuilder& AddProductOnClickInteraction(std::function<void(ProductIconUI&)> action);
    /// The same settings object every time, so icons from one builder share it.
    const std::shared_ptr<ProductIconSettings>& GetIconSettings();

private:
    std::shared_ptr<ProductIconSettings> settings_;
    std::optional<AmountFrameBuilder> amount_;
    std::optional<IconTooltipBuilder> tooltip_;
};

/// The frame kinds', highlights' and label's colours.
struct ProductIconColors
{
    // Deep enough that the white amount and a green "(+n)" on an output stay readable.
    engine::Color Input{0.35f, 0.55f, 0.95f, 1}, Normal{0.22f, 0.26f, 0.36f, 1}, Output{0.16f, 0.5f, 0.27f, 1};
    engine::Color Positive{0.3f, 0.85f, 0.35f, 1}, Negative{0.95f, 0.3f, 0.3f, 1}, Neutral{1, 0.85f, 0.2f, 1};
    engine::Color SecondaryColorLight{0.95f, 0.95f, 0.97f, 1};
};

class ProductIconUI final : public engine::Component
{
public:
    using Colors = ProductIconColors;

    /// The icon template under a parent (not yet bound).
    static ProductIconUI& Create(engine::SceneObject& parent, engine::TweenManager* tweens, Colors colors = {});

    void Initialize(Economy::IProduct& product, ProductIconBuilder& iconBuilder);
    void SetHighlight(bool show, ProductIconHighlightType type);
    void UpdateAmountPrefix(std::string prefix);
    void UpdateAmountSuffix(std::string suffix);

    Economy::IProduct* Product() const { return product_; }
    bool IsInitialized() const { return isInitialized_; }
    bool HasAmountFrame() const { return hasAmountFrame_; }
    std::string ToString() const;

    // The parts, for views and tests.
    engine::Image& Icon() const { return *icon_; }
    engine::Image& Background() const { return *background_; }
    engine::Image& BackgroundFill() const { return *backgroundFill_; }
    engine::Image& Highlight() const { return *highlight_; }
    engine::Text& AmountLabel() const { return *valueLabel_; }
    engine::Image& ZeroIcon() const { return *zeroIcon_; }
    engine::SceneObject& ImportBadge() const { return *importBadge_; }
    engine::SceneObject& ProgressRing() const { return *progressRing_; }
    TooltipHandle& Tooltip() const { return *tooltipHandle_; }
    engine::Image& TapTarget() const { return *buttonRaycastTarget_; }
    /// Amount redraws so far (one a frame at most).
    int Redraws() const { return redraws_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Redraw(bool animate);
    void Kick(bool received);
    void EvaluateFill(bool animate);

    engine::TweenManager* tweens_ = nullptr;
    Colors colors_;
    Economy::IProduct* product_ = nullptr;
    std::shared_ptr<ProductIconSettings> settings_;
    engine::Image *icon_ = nullptr, *background_ = nullptr, *backgroundFill_ = nullptr, *highlight_ = nullptr;
    engine::Image *zeroIcon_ = nullptr, *buttonRaycastTarget_ = nullptr;
    engine::Text* valueLabel_ = nullptr;
    engine::SceneObject *importBadge_ = nullptr, *progressRing_ = nullptr, *amountFrame_ = nullptr;
    engine::Button* iconButton_ = nullptr;
    TooltipHandle* tooltipHandle_ = nullptr;
    CircularProgressBar* progressBar_ = nullptr;
    bool isInitialized_ = false, hasAmountFrame_ = false, isDirty_ = false, firstFill_ = true;
    int64_t previousAmount_ = 0;
    float previousFill_ = 0;
    int redraws_ = 0;
    std::string text_; // reused for every redraw
    engine::TweenHandle amountScaleTween_, fillTween_;
    engine::SequenceHandle amountColorTween_;
    std::vector<engine::Subscription> subscriptions_;
};

class ProductIconSpawningSystem
{
public:
    explicit ProductIconSpawningSystem(engine::TweenManager* tweens, ProductIconUI::Colors colors = {})
        : tweens_(tweens), colors_(colors)
    {}
    ProductIconUI& SpawnProductIcon(Economy::IProduct& product, engine::SceneObject& parent,
                                    ProductIconBuilder& iconBuilder);

private:
    engine::TweenManager* tweens_;
    ProductIconUI::Colors colors_;
};

} // namespace QMX::UI
