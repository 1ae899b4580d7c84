/*
 * Builds the tooltip views, runs the single fading layer that holds them, and turns presses on
 * elements into requests to that layer. A press starts a short countdown in the handle; when it
 * ends, the handle passes its payload to Show, which replaces any old view with a product or a
 * generic one. The system's Update then moves the layer's opacity and drops the view once it has
 * faded out, while LateUpdate places it beside the press point. Handles also pass on the pointer
 * and drag events they receive, so the elements around them keep working.
 */
#include "ui/tooltips/TooltipSystem.hpp"

#include <algorithm>
#include <cmath>

#include "core/util/NumbersFormat.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::UI {

namespace {

// Tint for the icon of a producer whose Locked flag is set: nearly black at a fifth of full
// opacity.
const engine::Color LockedIcon{0.058f, 0.058f, 0.058f, 0.2f};

std::string Formatted(int64_t amount)
{
    return Core::NumbersFormat::FormatNumber(static_cast<float>(amount));
}

// One row of the product view. The icon's 64 and the label's 540 add up to 604, within the row's
// 640.
IconWithTextUI& Line(engine::UiBuilder& parent, const std::string& name)
{
    engine::UiBuilder line = parent.Child(name);
    line.LayoutSize(640, 72).Horizontal(16, {}, engine::TextAnchor::MiddleLeft, false, false);
    engine::UiBuilder icon = line.Child("Icon").Size({64, 64}).Image(engine::Color::White());
    icon.LayoutSize(64, 64);
    engine::UiBuilder text = line.Child("Text").Label("", 34, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    text.LayoutSize(540, 72);
    auto& ui = line.Add<IconWithTextUI>();
    // Has to come before the first Initialize, which silently skips parts that are still null.
    ui.SetParts(icon.Get<engine::Image>(), text.Get<engine::Text>());
    return ui;
}

} // namespace

// ---- icon with text ----

void IconWithTextUI::SetParts(engine::Image* icon, engine::Text* text)
{
    icon_ = icon;
    text_ = text;
}

void IconWithTextUI::Initialize(std::optional<std::string> icon, std::optional<std::string> text,
                                std::optional<engine::Color> iconColour)
{
    // An icon name without a sprite leaves the earlier sprite in place; text and colour are still
    // applied.
    if (icon && icon_)
        if (auto sprite = EmojiSprites::Get(*icon)) icon_->SetSprite(*sprite);
    if (text && text_) text_->SetText(*text);
    if (iconColour && icon_) icon_->SetColor(*iconColour);
}

// ---- generic view ----

GenericTooltipUI& GenericTooltipUI::Create(engine::SceneObject& parent)
{
    engine::UiBuilder root(parent.AddChild("GenericTooltip"));
    root.Size({720, 300}).Image({0.06f, 0.08f, 0.14f, 0.95f});
    root.Vertical(12, {24, 24, 20, 20}, engine::TextAnchor::UpperLeft, true, false);
    // The width stays at 720 while the height follows the content, so the 300 above is only a
    // starting value.
    root.Fit(engine::ContentSizeFitter::FitMode::Unconstrained, engine::ContentSizeFitter::FitMode::PreferredSize);
    engine::UiBuilder iconBox = root.Child("IconContainer").LayoutSize(96, 96);
    engine::UiBuilder icon = iconBox.Child("Icon").Stretch().Image(engine::Color::White());
    engine::UiBuilder headline =
        root.Child("Headline").Label("", 40, engine::Color::White(), engine::TextAnchor::UpperLeft);
    engine::UiBuilder text = root.Child("Text").Label("", 32, {0.85f, 0.88f, 0.94f, 1}, engine::TextAnchor::UpperLeft);
    auto& ui = root.Add<GenericTooltipUI>();
    // SetData uses these pointers unchecked, so a view has to be made through Create and not by
    // adding the bare component.
    ui.iconContainer_ = &iconBox.Object();
    ui.icon_ = icon.Get<engine::Image>();
    ui.headline_ = headline.Get<engine::Text>();
    ui.text_ = text.Get<engine::Text>();
    return ui;
}

void GenericTooltipUI::SetData(const std::string& icon, const std::string& headline, const std::string& mainText)
{
    const auto sprite = EmojiSprites::Get(icon);
    // Decided by the name, not by the sprite: an empty name hides the box, while a name without a
    // sprite leaves it visible with its image unchanged.
    iconContainer_->SetActive(!icon.empty());
    if (sprite) icon_->SetSprite(*sprite);
    headline_->SetText(headline);
    text_->SetText(mainText);
}

// ---- product view ----

ProductIconTooltipUI& ProductIconTooltipUI::Create(engine::SceneObject& parent)
{
    engine::UiBuilder root(parent.AddChild("ProductTooltip"));
    root.Size({720, 300}).Image({0.06f, 0.08f, 0.14f, 0.95f});
    root.Vertical(8, {24, 24, 20, 20}, engine::TextAnchor::UpperLeft, true, false);
    root.Fit(engine::ContentSizeFitter::FitMode::Unconstrained, engine::ContentSizeFitter::FitMode::PreferredSize);
    auto& ui = root.Add<ProductIconTooltipUI>();
    // The order must match the indices behind Basic() to Import() in the header; swapping two
    // names here would label the wrong rows.
    const char* names[] = {"Basic", "Reservations", "Deliveries", "Producer", "Import"};
    for (int i = 0; i < 5; ++i)
        ui.lines_[i] = &Line(root, names[i]);
    // This row's content is the same for every product, so it is filled once here and later only
    // switched on or off.
    ui.Import().Initialize("🌍", Translator::GetTranslation(Translations::ProductTooltipImportProductNotice));
    return ui;
}

void ProductIconTooltipUI::SetProductData(const IProductTooltipData& product,
                                          std::optional<ProductIconTooltipSettings> settings)
{
    std::string name = product.ProductName();
    // Missing settings mean the name alone, even though ShowAmount is true by default inside the
    // struct.
    if (settings && settings->ShowAmount) name += " (" + Formatted(product.Amount()) + ")";
    Basic().Initialize(product.ProductIcon(), name);
    // The flag is set on every call, in both directions, so a view can be refilled: a row hidden
    // for one product returns for the next. The test is for zero, so a negative amount would be
    // shown too.
    Deliveries().Object().SetActive(product.DeliveredAmount() != 0);
    if (product.DeliveredAmount() != 0)
        Deliveries().Initialize(
            std::nullopt, Translator::GetTranslation(Translations::ProductIconTooltipDeliveryLabel,
                                                     {engine::LogValue::From(Formatted(product.DeliveredAmount()))}));
    Reservations().Object().SetActive(product.ReservedAmount() != 0);
    if (product.ReservedAmount() != 0)
        Reservations().Initialize(
            std::nullopt, Translator::GetTranslation(Translations::ProductIconTooltipReservationLabel,
                                                     {engine::LogValue::From(Formatted(product.ReservedAmount()))}));
    FillProducerAndImport(product);
}

void ProductIconTooltipUI::SetProductDefinitionData(const IProductTooltipData& product)
{
    Basic().Initialize(product.ProductIcon(), product.ProductName());
    // Switched off explicitly, since an earlier SetProductData on the same view may have left
    // these rows visible.
    Deliveries().Object().SetActive(false);
    Reservations().Object().SetActive(false);
    FillProducerAndImport(product);
}

// Shared by both fill methods. Each branch passes a colour, because Initialize keeps the old one
// when it is left out and a locked tint would otherwise stay on the next product's icon. A
// producer "Mill" in region "North" reads "Mill" with "(North)" on the line below.
void ProductIconTooltipUI::FillProducerAndImport(const IProductTooltipData& product)
{
    Producer().Object().SetActive(true);
    if (const auto producer = product.GetProducer())
        Producer().Initialize(producer->Icon, producer->Name + "\n(" + producer->ParentRegionName + ")",
                              producer->Locked ? LockedIcon : engine::Color::White());
    else // a product no building or chain makes: said so, rather than failing the whole tooltip
        Producer().Initialize("❓", Translator::GetTranslation(Translations::UnknownBuildingLabel),
                              engine::Color::White());
    Import().Object().SetActive(product.IsImported());
}

// ---- the system ----

TooltipSystem& TooltipSystem::Create(engine::SceneObject& layer, engine::Input& input)
{
    engine::UiBuilder root(layer);
    root.Stretch();
    auto& group = root.Add<engine::CanvasGroup>();
    // The view appears right beside the finger; if it caught raycasts, it could take the release
    // or drag from the element being held.
    group.BlocksRaycasts = false;
    group.Interactable = false;
    auto& system = root.Add<TooltipSystem>();
    system.layer_ = &group;
    // Kept as a bare pointer and read in every Update, so the input has to outlive the system.
    system.input_ = &input;
    group.SetAlpha(0);
    return system;
}

float TooltipSystem::Opacity() const
{
    return layer_->Alpha();
}

void TooltipSystem::Start()
{
    layer_->SetAlpha(0);
}

// The payload must not be null: a null one fails the product cast and is then dereferenced in the
// generic branch. It is read once and not kept, so later changes to its text don't reach a view
// already shown. The opacity isn't reset, so a tooltip replacing another in mid-fade carries on
// from the current value.
void TooltipSystem::Show(std::shared_ptr<const ITooltipPayload> payload, engine::Vec2 touchPosition)
{
    isVisible_ = true;
    lastTouchPosition_ = touchPosition;
    // Removed at once rather than later, so that the old and the new view never stand under the
    // layer together.
    if (auto* old = spawned_.Get()) old->Object().DestroyImmediate();
    spawned_ = {};
    engine::RectTransform* rect = nullptr;
    // Tested before any getter is called, because a product payload throws from all three. The
    // cast sees only the outermost object, so a product wrapped in a decorator would not match.
    if (auto* product = dynamic_cast<const ProductTooltipPayload*>(payload.get())) {
        auto& view = ProductIconTooltipUI::Create(Object());
        if (product->Product) view.SetProductData(*product->Product, product->Settings);
        rect = view.GetComponent<engine::RectTransform>();
    } else {
        auto& view = GenericTooltipUI::Create(Object());
        view.SetData(payload->Icon(), payload->Header(), payload->Text());
        rect = view.GetComponent<engine::RectTransform>();
    }
    spawned_ = engine::Ref<engine::RectTransform>(*rect);
}

void TooltipSystem::Update()
{
    const float dt = engine::UiSystem::DeltaTime();
    // At 3 a second a full fade takes a third of a second; a frame of 0.02 s moves it by 0.06. The
    // clamp makes the opacity land on exactly 0, which the comparison below relies on.
    layer_->SetAlpha(std::clamp(layer_->Alpha() + (isVisible_ ? FadeSpeed : -FadeSpeed) * dt, 0.0f, 1.0f));
    // Comes after the fade step, so letting go turns the fade around from the next frame.
    if (input_->TouchCount() == 0 && !input_->GetMouseButton(0)) isVisible_ = false;
    // The visibility check protects a view that was just shown and is still at zero opacity, as in
    // a frame with no elapsed time.
    if (layer_->Alpha() == 0 && spawned_ && !isVisible_) {
        spawned_->Object().Destroy();
        spawned_ = {};
    }
}

// Repeated every frame while a view exists, so it stays in place when its height or the screen
// size changes. On a 2000 by 1000 screen a press at (400, 800) gives p = (0.2, 0.8), so left and
// upper: the pivot is the top left corner, both margins are 50 pixels, and that corner lands at
// (450, 750).
void TooltipSystem::LateUpdate()
{
    engine::RectTransform* rect = spawned_.Get();
    if (!rect) return;
    // At least 1, so a screen size of zero can't cause a division by zero.
    const float width = static_cast<float>(std::max(1, input_->ScreenWidth()));
    const float height = static_cast<float>(std::max(1, input_->ScreenHeight()));
    const engine::Vec2 p{lastTouchPosition_.x / width, lastTouchPosition_.y / height};
    // Strictly greater: a press at exactly 30 % or 60 % counts as left or lower.
    const bool right = p.x > AnchorXThreshold;
    const bool upper = p.y > AnchorYThreshold;
    // The pivot is the corner nearest the pressed side, which makes the view extend away from that
    // side.
    const engine::Vec2 anchor{right ? 1.0f : 0.0f, upper ? 1.0f : 0.0f};
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetAnchoredPosition({0, 0});
    const float aspect = width / height;
    // Aspect times height is the width again, so both margins are 2.5 % of the width and equal in
    // pixels.
    const engine::Vec2 margin{(right ? -0.025f : 0.025f) * width, (upper ? -0.025f : 0.025f) * aspect * height};
    rect->Transform().SetPosition({lastTouchPosition_.x + margin.x, lastTouchPosition_.y + margin.y, 0});
}

// ---- handle ----

void TooltipHandle::Inject(engine::Container& container)
{
    // A system set beforehand through SetTooltipSystem wins over both lookups.
    if (system_) return;
    // A system bound as such (a test of one widget), else the HUD's slot, which its tooltip layer fills.
    system_ = container.TryGet<TooltipSystem>(); // a test binds the system itself; the game binds its slot
    if (!system_) slot_ = container.TryGet<TooltipSystemSlot>(); // a widget's test without a HUD shows none
}

// A mouse press counts as no touch, so the limits on fingers used below let the mouse through.
int TooltipHandle::Touches() const
{
    TooltipSystem* system = System();
    return system ? system->Input().TouchCount() : 0;
}

template <class H> engine::SceneObject* TooltipHandle::HandOnTarget() const
{
    engine::SceneObject& self = Object();
    for (std::size_t i = 0; i < self.ComponentCount(); ++i) {
        engine::Component& c = self.ComponentAt(i);
        // The handle implements these interfaces itself and must skip itself, or it would always
        // count as the element's own handler. Disabled components don't count either.
        if (&c != this && c.IsActiveAndEnabled() && dynamic_cast<H*>(&c)) return nullptr;
    }
    // Starts at the parent: a search from this object would find the handle again and send the
    // event round in a circle.
    return engine::ExecuteEvents::GetEventHandler<H>(self.Parent());
}

void TooltipHandle::OnPointerDown(engine::PointerEventData& e)
{
    pressPosition_ = e.Position;
    // Each press starts the wait afresh, replacing one still running.
    showIn_ = ShowDelaySeconds;
    engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(
        HandOnTarget<engine::IPointerDownHandler>(), [&](engine::IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void TooltipHandle::OnPointerClick(engine::PointerEventData& e)
{
    engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(
        HandOnTarget<engine::IPointerClickHandler>(), [&](engine::IPointerClickHandler& h) { h.OnPointerClick(e); });
}

void TooltipHandle::Update()
{
    if (!showIn_) return;
    *showIn_ -= engine::UiSystem::DeltaTime();
    if (*showIn_ > 0) return;
    // Cleared before the conditions are checked, so each press gets one attempt; a failed check
    // isn't repeated in the next frame.
    showIn_.reset();
    // Checked when the wait ends, not cancelled by a release or a drag in between.
    if (TooltipSystem* system = System(); system && !isDragging_ && payload_ && Touches() < 2)
        system->Show(payload_, pressPosition_);
}

// The limit is one and not zero because a dragging finger is itself a touch. With more fingers
// down nothing happens here, and the system hides the tooltip once all are lifted.
void TooltipHandle::HideTooltip()
{
    if (TooltipSystem* system = System(); system && Touches() <= 1) system->Hide();
}

void TooltipHandle::OnPointerUp(engine::PointerEventData& e)
{
    HideTooltip();
    engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(HandOnTarget<engine::IPointerUpHandler>(),
                                                              [&](engine::IPointerUpHandler& h) { h.OnPointerUp(e); });
}

// Looked up for each event and not stored, so an element moved to another scroll view follows its
// new parent.
engine::ScrollRect* TooltipHandle::ParentScroll() const
{
    return GetComponentInParent<engine::ScrollRect>(true);
}

// As a drag handler the handle receives the drag instead of the scroll view above, so it has to
// pass it on or the list would not scroll from here. Without a scroll view the flag stays unset
// and moving doesn't prevent the tooltip.
void TooltipHandle::OnBeginDrag(engine::PointerEventData& e)
{
    engine::ScrollRect* scroll = ParentScroll();
    if (!scroll) return;
    scroll->OnBeginDrag(e);
    // Also stops a countdown still running from showing the tooltip in the middle of a scroll.
    isDragging_ = true;
    dragStartPos_ = e.Position;
}

void TooltipHandle::OnDrag(engine::PointerEventData& e)
{
    engine::ScrollRect* scroll = ParentScroll();
    if (!scroll) return;
    // Passed on before the checks below, so scrolling works without a payload or a tooltip system.
    scroll->OnDrag(e);
    TooltipSystem* system = System();
    if (!payload_ || !isDragging_ || !system) return;
    const float width = static_cast<float>(std::max(1, system->Input().ScreenWidth()));
    const float height = static_cast<float>(std::max(1, system->Input().ScreenHeight()));
    const float dx = (e.Position.x - dragStartPos_.x) / width;
    const float dy = (e.Position.y - dragStartPos_.y) / height * (width / height);
    // For a purely horizontal drag on a screen 1000 wide, 30 pixels give 0.03 and keep the
    // tooltip, while 50 give 0.05 and hide it.
    if (std::sqrt(dx * dx + dy * dy) > DragHideDistance) HideTooltip();
}

void TooltipHandle::OnEndDrag(engine::PointerEventData& e)
{
    engine::ScrollRect* scroll = ParentScroll();
    if (!scroll) return;
    scroll->OnEndDrag(e);
    isDragging_ = false;
    // Catches a tooltip that survived a drag too short for OnDrag to hide it.
    if (TooltipSystem* system = System(); system && system->IsShowing() && Touches() <= 1) system->Hide();
}

} // namespace QMX::UI
