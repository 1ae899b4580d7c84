/*
 * Builds a product's icon from UI parts and keeps its amount, background fill and highlight up to
 * date. The builders collect options in a ProductIconSettings, Create makes the object tree, and
 * Initialize binds the tree to a product and those settings. SpawnProductIcon does both in order,
 * which matters because Start destroys an icon that was never initialised. Product events just set
 * isDirty_; the next Update redraws the amount and plays the colour and scale tweens. Progress
 * events move the background fill directly through EvaluateFill.
 */
#include "ui/producticon/ProductIcon.hpp"

#include <stdexcept>

#include "core/shared/Progressable.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "ui/tooltips/TooltipSystem.hpp"
#include "ui/widgets/EmojiSprites.hpp"
#include "ui/widgets/ProgressBars.hpp"

namespace QMX::UI {

namespace {

// Gives six hex digits and drops alpha: a channel of 0.5 becomes 127.5, rounds to 128 and prints
// as 80. The clamp keeps each channel to two digits, since 1.2 would otherwise give 306, which is
// 132 in hex, and overrun the six places.
std::string Hex6(engine::Color c)
{
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return hex;
}

/// A product as its tooltip reads it; its producer is unknown until the producer library reaches the UI.
class ProductTooltipData final : public IProductTooltipData
{
public:
    // Keeps a reference, not a copy, so amounts are read live and the product must outlive each
    // tooltip payload that holds this object.
    explicit ProductTooltipData(const Economy::IProduct& product) : product_(product) {}
    std::string ProductIcon() const override { return product_.ProductDefinition().Icon(); }
    std::string ProductName() const override { return product_.ProductDefinition().ProductName(); }
    int64_t Amount() const override { return product_.Amount(); }
    int64_t DeliveredAmount() const override { return product_.DeliveredAmount(); }
    int64_t ReservedAmount() const override { return product_.ReservedAmount(); }
    std::optional<Producer> GetProducer() const override { return std::nullopt; }
    bool IsImported() const override { return false; }

private:
    const Economy::IProduct& product_;
};

} // namespace

// Edge length of the square icon: 100 for Tiny, 150 for Small, 200 for Medium and 250 for Large.
// Any other value throws.
float ProductIconSettings::FrameSize(ProductIconSize size)
{
    constexpr float BaseSize = 200;
    switch (size) {
    case ProductIconSize::Tiny:
        return BaseSize * 0.5f;
    case ProductIconSize::Small:
        return BaseSize * 0.75f;
    case ProductIconSize::Medium:
        return BaseSize;
    case ProductIconSize::Large:
        return BaseSize * 1.25f;
    }
    throw std::logic_error("Product icon size " + std::to_string(static_cast<int>(size)) + " is not one of 1 to 4");
}

AmountFrameBuilder& AmountFrameBuilder::AddAmountSuffix(std::string suffix)
{
    settings_.AmountUnitSuffix = std::move(suffix);
    return *this;
}

AmountFrameBuilder& AmountFrameBuilder::AddAmountPrefix(std::string prefix)
{
    settings_.AmountUnitPrefix = std::move(prefix);
    return *this;
}

// Without a colour the settings keep the one they have. An empty icon name is the same as not
// asking for a zero icon, because Redraw tests the name.
AmountFrameBuilder& AmountFrameBuilder::ShowIconWhenAmountZero(std::string icon, std::optional<engine::Color> color)
{
    settings_.IconWhenAmountZero = std::move(icon);
    if (color) settings_.IconColor = *color;
    return *this;
}

ProductIconBuilder::ProductIconBuilder(ProductIconSize size, ProductIconType type)
    : settings_(std::make_shared<ProductIconSettings>())
{
    settings_->IconSize = size;
    settings_->IconType = type;
}

ProductIconBuilder& ProductIconBuilder::AddIconProgress(Core::IProgressable& progressable)
{
    // Just the address is stored, so the progressing entity must outlive the icons built from
    // these settings; the same holds for the background fill's entity.
    settings_->ProgressEntity = &progressable;
    return *this;
}

ProductIconBuilder& ProductIconBuilder::ShowRegionalImportIcon(std::function<bool(const Economy::IProduct&)> predicate)
{
    settings_->ShowRegionalImportIconPredicate = std::move(predicate);
    return *this;
}

ProductIconBuilder& ProductIconBuilder::AddFillableBackgroundProgress(Core::IProgressable& progressable)
{
    settings_->BackdropFillProgressingEntity = &progressable;
    return *this;
}

ProductIconBuilder& ProductIconBuilder::AddAmountFrame(AmountFrameBuilder builder)
{
    amount_ = std::move(builder);
    return *this;
}

ProductIconBuilder& ProductIconBuilder::AddTooltip(IconTooltipBuilder builder)
{
    tooltip_ = builder;
    return *this;
}

ProductIconBuilder& ProductIconBuilder::AddProductOnClickInteraction(std::function<void(ProductIconUI&)> action)
{
    // Actions add up: each call appends one, and a click runs them all. Having any also turns the
    // tooltip off in Initialize.
    settings_->Interactions.push_back(std::move(action));
    return *this;
}

// Copies the amount and tooltip choices into the settings on each call, then returns the builder's
// own shared object rather than a new one. Icons initialised from the same builder therefore refer
// to the same settings.
const std::shared_ptr<ProductIconSettings>& ProductIconBuilder::GetIconSettings()
{
    if (amount_) settings_->AmountFrame = amount_->GetSettings();
    if (tooltip_) settings_->TooltipShowAmount = tooltip_->GetSettings();
    return settings_;
}

// Makes the parts with neutral defaults and stores pointers to them in the component; nothing here
// depends on a product. The result must go through Initialize before its Start runs.
ProductIconUI& ProductIconUI::Create(engine::SceneObject& parent, engine::TweenManager* tweens, Colors colors)
{
    engine::UiBuilder root(parent.AddChild("ProductIcon"));
    root.Size({200, 200});
    engine::UiBuilder background = root.Child("Background").Stretch().Image(colors.Normal);
    engine::UiBuilder fill = background.Child("Fill").Stretch().Image(colors.Normal);
    // The fill amount set later by EvaluateFill shows as a vertical level because the image is of
    // the filled type.
    fill.Get<engine::Image>()->SetType(engine::ImageType::Filled);
    fill.Get<engine::Image>()->SetFillMethod(engine::FillMethod::Vertical);
    engine::UiBuilder highlight = root.Child("Highlight").Stretch({-8, -8, -8, -8}).Image(colors.Neutral);
    engine::UiBuilder ring = root.Child("Progress").Stretch();
    engine::UiBuilder ringFill = ring.Child("Fill").Stretch().Image({1, 1, 1, 0.85f});
    ringFill.Get<engine::Image>()->SetType(engine::ImageType::Filled);
    engine::UiBuilder icon = root.Child("Icon").Stretch({24, 24, 24, 24}).Image(engine::Color::White());
    engine::UiBuilder amount = root.Child("Amount");
    amount.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 55});
    engine::UiBuilder label = amount.Child("Value").Stretch().Label("", 40, colors.SecondaryColorLight);
    engine::UiBuilder zero = amount.Child("ZeroIcon").Size({48, 48}).Image(engine::Color::White());
    engine::UiBuilder badge = root.Child("ImportBadge");
    badge.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Size({56, 56}).Label("🌍", 44);
    // A fully transparent image over the whole icon. It gives the button and the tooltip handle
    // one area to receive input, so the visible images can ignore it.
    engine::UiBuilder tap = root.Child("TapTarget").Stretch().Image({0, 0, 0, 0});
    auto& button = tap.Add<engine::Button>();
    button.SetTargetGraphic(tap.Get<engine::Image>());
    auto& handle = tap.Add<TooltipHandle>();
    auto& progress = ring.Add<CircularProgressBar>();
    progress.SetFill(ringFill.Get<engine::Image>());
    root.Add<engine::LayoutElement>();

    auto& ui = root.Add<ProductIconUI>();
    ui.tweens_ = tweens;
    ui.colors_ = colors;
    ui.icon_ = icon.Get<engine::Image>();
    ui.icon_->SetPreserveAspect(true);
    ui.background_ = background.Get<engine::Image>();
    ui.backgroundFill_ = fill.Get<engine::Image>();
    ui.highlight_ = highlight.Get<engine::Image>();
    ui.valueLabel_ = label.Get<engine::Text>();
    ui.zeroIcon_ = zero.Get<engine::Image>();
    ui.importBadge_ = &badge.Object();
    ui.progressRing_ = &ring.Object();
    ui.amountFrame_ = &amount.Object();
    ui.iconButton_ = &button;
    ui.tooltipHandle_ = &handle;
    ui.buttonRaycastTarget_ = tap.Get<engine::Image>();
    ui.progressBar_ = &progress;
    highlight.Object().SetActive(false);
    return ui;
}

// Applies the settings part by part, draws the first amount without animation and subscribes to
// the product. The product is kept by address and must outlive the icon.
void ProductIconUI::Initialize(Economy::IProduct& product, ProductIconBuilder& iconBuilder)
{
    if (!icon_ || !valueLabel_) throw std::logic_error("ProductIconUI on " + Object().Name() + " misses its frame");
    product_ = &product;
    settings_ = iconBuilder.GetIconSettings();
    const ProductIconSettings& s = *settings_;

    // Frame.
    if (auto sprite = EmojiSprites::Get(product.ProductDefinition().Icon())) icon_->SetSprite(*sprite);
    icon_->RaycastTarget = highlight_->RaycastTarget = false;
    // The ring appears just when there is an entity whose progress it can show.
    progressRing_->SetActive(s.ProgressEntity != nullptr);
    if (s.ProgressEntity) progressBar_->Initialize(*s.ProgressEntity);
    const bool backgroundLess = s.IconType == ProductIconType::BackgroundLess;
    // The fill is a child of the background, so it disappears along with it.
    background_->Object().SetActive(!backgroundLess);
    background_->RaycastTarget = backgroundFill_->RaycastTarget = false;
    // Starts empty; without a progressing entity it stays so and the plain background shows.
    backgroundFill_->SetFillAmount(0);
    engine::Color base;
    switch (s.IconType) {
    case ProductIconType::Normal:
    case ProductIconType::BackgroundLess:
        base = colors_.Normal;
        break;
    case ProductIconType::Input:
        base = colors_.Input;
        break;
    case ProductIconType::Output:
        base = colors_.Output;
        break;
    default:
        throw std::out_of_range("iconType");
    }
    background_->SetColor(base);
    // A lighter shade of the base, so the filled part stands out: a channel of 0.5 becomes 0.65,
    // while 0.9 would become 1.17 and is capped at 1.
    backgroundFill_->SetColor(
        {std::min(1.0f, base.r * 1.3f), std::min(1.0f, base.g * 1.3f), std::min(1.0f, base.b * 1.3f), 1});
    // An icon without a background skips the subscription, as its fill could not be seen.
    if (s.BackdropFillProgressingEntity && !backgroundLess) {
        subscriptions_.push_back(s.BackdropFillProgressingEntity->OnProgressChanged().Subscribe(
            [this](Core::ProgressionStatus) { EvaluateFill(true); }));
        // Sets the present progress at once, since the event reports just later changes.
        EvaluateFill(false);
    }
    const float size = ProductIconSettings::FrameSize(s.IconSize);
    // The size goes to both the layout element, for parents that arrange their children, and the
    // rectangle below, for parents that do not.
    if (auto* layout = GetComponent<engine::LayoutElement>()) {
        layout->SetPreferredWidth(size);
        layout->SetPreferredHeight(size);
    }
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->SetSizeDelta({size, size});

    // The predicate is asked once, here; the badge does not follow later changes of the product.
    // With no predicate it stays hidden.
    importBadge_->SetActive(s.ShowRegionalImportIconPredicate && s.ShowRegionalImportIconPredicate(product));
    // With neither click actions nor a tooltip the tap area lets input through to whatever lies
    // behind the icon.
    buttonRaycastTarget_->RaycastTarget = !s.Interactions.empty() || s.TooltipShowAmount.has_value();
    if (!s.Interactions.empty()) {
        // Click actions take the taps: no tooltip then, even when one was asked for.
        tooltipHandle_->SetEnabled(false);
        // The action is captured by value, so each subscription has its own copy.
        for (const auto& action : s.Interactions)
            subscriptions_.push_back(iconButton_->OnClick.Subscribe([this, action] { action(*this); }));
    } else if (s.TooltipShowAmount) {
        tooltipHandle_->SetEnabled(true);
        tooltipHandle_->SetPayload(std::make_shared<ProductTooltipPayload>(
            std::make_shared<ProductTooltipData>(product), ProductIconTooltipSettings{*s.TooltipShowAmount}));
    }

    hasAmountFrame_ = s.AmountFrame.has_value();
    amountFrame_->SetActive(hasAmountFrame_);
    if (hasAmountFrame_) {
        const bool small = s.IconSize == ProductIconSize::Tiny || s.IconSize == ProductIconSize::Small;
        if (auto* rt = amountFrame_->GetComponent<engine::RectTransform>())
            rt->SetSizeDelta({0, small ? 50.0f : 55.0f});
        valueLabel_->Transform().SetLocalScale({1, 1, 1});
        valueLabel_->SetColor(colors_.SecondaryColorLight);
        zeroIcon_->Object().SetActive(false);
        if (!s.AmountFrame->IconWhenAmountZero.empty()) {
            if (auto sprite = EmojiSprites::Get(s.AmountFrame->IconWhenAmountZero)) zeroIcon_->SetSprite(*sprite);
            zeroIcon_->SetColor(s.AmountFrame->IconColor);
        }
        // Needed although Redraw also stores the amount: when the zero icon is shown, Redraw
        // returns before that. Starting at 0 and then receiving 4 is thus compared with 0 and
        // counts as a gain.
        previousAmount_ = product.Amount();
        Redraw(false);
    }
    SetHighlight(false, ProductIconHighlightType::Selection);
    // Marking instead of redrawing merges several changes within a frame into one redraw.
    // Delivered and reserved amounts mark it too, but they start no kick while the amount itself
    // is the same.
    auto mark = [this](const Economy::IProduct&, Core::ValueChangedArgs<int64_t>) { isDirty_ = true; };
    subscriptions_.push_back(product.OnAmountChanged().Subscribe(mark));
    subscriptions_.push_back(product.OnDeliveredAmountChanged().Subscribe(mark));
    subscriptions_.push_back(product.OnReservedAmountChanged().Subscribe(mark));
    isInitialized_ = true;
}

// Moves the fill to the entity's progress. It tweens when asked to, after the first evaluation, if
// a tween manager exists and the step exceeds 0.01. From 0.40 to 0.45 it tweens; from 0.40 to
// 0.405 it is set directly.
void ProductIconUI::EvaluateFill(bool animate)
{
    Core::IProgressable* entity = settings_ ? settings_->BackdropFillProgressingEntity : nullptr;
    if (!entity) return;
    const float p = entity->Progress();
    // An earlier tween would keep writing its own target over the new value.
    fillTween_.Kill();
    if (animate && !firstFill_ && std::abs(p - previousFill_) > 0.01f && tweens_) {
        fillTween_ = engine::UiTweens(*tweens_).FillAmount(*backgroundFill_, p, 1);
        fillTween_.SetSpeedBased().SetEase(engine::Ease::Linear).SetId("ProductIconBackgroundUI.FillTween");
    } else {
        backgroundFill_->SetFillAmount(p);
    }
    firstFill_ = false;
    // Remembers the target, not the level on screen, so the next step is measured from the last
    // reported progress even if a tween was cut short.
    previousFill_ = p;
}

void ProductIconUI::SetHighlight(bool show, ProductIconHighlightType type)
{
    // Any type other than Positive and Negative, Selection included, takes the neutral colour.
    const engine::Color colour = type == ProductIconHighlightType::Positive   ? colors_.Positive
                                 : type == ProductIconHighlightType::Negative ? colors_.Negative
                                                                              : colors_.Neutral;
    if (!highlight_) return;
    highlight_->Object().SetActive(show);
    highlight_->SetColor(colour);
}

void ProductIconUI::UpdateAmountPrefix(std::string prefix)
{
    // Does nothing before Initialize or for an icon without an amount frame. The suffix method
    // follows the same rule.
    if (!settings_ || !settings_->AmountFrame) return;
    settings_->AmountFrame->AmountUnitPrefix = std::move(prefix);
    // Redraws at once and without a kick. A change of amount still waiting for Update is drawn
    // here as well, so it gets no kick either.
    Redraw(false);
}

void ProductIconUI::UpdateAmountSuffix(std::string suffix)
{
    if (!settings_ || !settings_->AmountFrame) return;
    settings_->AmountFrame->AmountUnitSuffix = std::move(suffix);
    Redraw(false);
}

void ProductIconUI::Redraw(bool animate)
{
    // Cleared before the early returns, so an icon without an amount frame does not try again
    // every frame.
    isDirty_ = false;
    if (!product_ || !settings_ || !settings_->AmountFrame) return;
    const ProductAmountFrameSettings& f = *settings_->AmountFrame;
    const int64_t amount = product_->Amount();
    // Number and zero icon take turns. Without a zero icon, an amount of 0 is written as a number
    // like any other.
    if (!f.IconWhenAmountZero.empty()) {
        valueLabel_->Object().SetActive(amount != 0);
        zeroIcon_->Object().SetActive(amount == 0);
        if (amount == 0) return; // the text and the remembered amount stay
    }
    // Counts just the redraws that rebuild the text; those that return above are left out.
    ++redraws_;
    text_.clear();
    text_ += "<nobr><b>";
    // The spaces belong to the prefix and suffix, so a missing one leaves no gap: "x", 5 and "t"
    // read "x 5 t", and without the prefix "5 t".
    if (!f.AmountUnitPrefix.empty()) text_ += f.AmountUnitPrefix + " ";
    text_ += Core::NumbersFormat::FormatNumber(static_cast<float>(amount));
    if (!f.AmountUnitSuffix.empty()) text_ += " " + f.AmountUnitSuffix;
    if (f.Balance == BalanceDisplayType::DeliveriesOnly && product_->DeliveredAmount() > 0)
        text_ += "<sprite name=\"uparrow\" color=#" + Hex6(colors_.Positive) + ">";
    text_ += "</b></nobr>";
    valueLabel_->SetText(text_);
    // The direction comes from the last amount written as text. With a zero icon, going from 5 to
    // 0 and on to 3 compares 3 with 5 and plays the taken kick, while a return to 5 plays none.
    if (animate && amount != previousAmount_) Kick(amount > previousAmount_);
    previousAmount_ = amount;
}

// Plays a colour and a scale tween on the label, green for a gain and red for a loss. Without a
// tween manager the number simply changes.
void ProductIconUI::Kick(bool received)
{
    if (!tweens_) return;
    Core::TweenColors colours;
    colours.PositiveColor = colors_.Positive;
    colours.NegativeColor = colors_.Negative;
    colours.SecondaryColorLight = colors_.SecondaryColorLight;
    Core::TweenLibrary library(*tweens_, colours);
    // A kick still running replays as it is, whichever way the new change goes.
    if (amountColorTween_.IsActive())
        amountColorTween_.Restart();
    else
        amountColorTween_ =
            received ? library.KickLabelGreenColorAnim(*valueLabel_, "ProductIconAmountFrameUI.ReceivedAmountColor")
                     : library.KickLabelRedColorAnim(*valueLabel_, "ProductIconAmountFrameUI.TakenAmountColor");
    // Checked apart from the colour tween, as one of the two may still run when the other has
    // ended.
    if (amountScaleTween_.IsActive())
        amountScaleTween_.Restart();
    else
        amountScaleTween_ =
            library.KickLabelScaleAnim(*valueLabel_, received ? "ProductIconAmountFrameUI.ReceivedAmountScale"
                                                              : "ProductIconAmountFrameUI.TakenAmountScale");
}

void ProductIconUI::Start()
{
    // A template placed in a view and never bound removes itself.
    if (!isInitialized_) Object().Destroy();
}

void ProductIconUI::Update()
{
    // The one place that redraws with animation, at most once a frame.
    if (isInitialized_ && isDirty_) Redraw(true);
}

void ProductIconUI::OnDestroy()
{
    // The callbacks capture this object, so they must be gone before it is; the tweens write to
    // its label and fill and are stopped for the same reason.
    subscriptions_.clear();
    amountScaleTween_.Kill();
    amountColorTween_.Kill();
    fillTween_.Kill();
}

std::string ProductIconUI::ToString() const
{
    if (!product_) return "Icon: none";
    return "Icon: " + product_->ProductDefinition().ProductId() + " (" + std::to_string(product_->Amount()) + ")";
}

// The parent's object tree holds the new icon; the returned reference does not own it.
// Initialising right after creation keeps Start from removing it.
ProductIconUI& ProductIconSpawningSystem::SpawnProductIcon(Economy::IProduct& product, engine::SceneObject& parent,
                                                           ProductIconBuilder& iconBuilder)
{
    ProductIconUI& icon = ProductIconUI::Create(parent, tweens_, colors_);
    icon.Initialize(product, iconBuilder);
    return icon;
}

} // namespace QMX::UI
