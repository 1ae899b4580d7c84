#pragma once

/// Press-and-hold tooltips: a handle on an element shows its payload beside the finger after 100 ms; one
/// tooltip at a time fades in, stays while a finger or the mouse button is down, and fades out after.

#include <memory>
#include <optional>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/events/EventInterfaces.hpp"
#include "ui/tooltips/TooltipPayloads.hpp"

namespace engine {
class CanvasGroup;
class Image;
class Input;
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine

namespace QMX::UI {

/// An icon and a label; each argument left out keeps what is shown.
class IconWithTextUI final : public engine::Component
{
public:
    void SetParts(engine::Image* icon, engine::Text* text);
    void Initialize(std::optional<std::string> icon, std::optional<std::string> text,
                    std::optional<engine::Color> iconColour = std::nullopt);
    engine::Image* IconImage() const { return icon_; }
    engine::Text* Label() const { return text_; }

private:
    engine::Image* icon_ = nullptr;
    engine::Text* text_ = nullptr;
};

class GenericTooltipUI final : public engine::Component
{
public:
    static GenericTooltipUI& Create(engine::SceneObject& parent);
    void SetData(const std::string& icon, const std::string& headline, const std::string& mainText);
    engine::SceneObject& IconContainer() const { return *iconContainer_; }
    engine::Text& Headline() const { return *headline_; }
    engine::Text& MainText() const { return *text_; }

private:
    engine::SceneObject* iconContainer_ = nullptr;
    engine::Image* icon_ = nullptr;
    engine::Text* headline_ = nullptr;
    engine::Text* text_ = nullptr;
};

class ProductIconTooltipUI final : public engine::Component
{
public:
    static ProductIconTooltipUI& Create(engine::SceneObject& parent);
    void SetProductData(const IProductTooltipData& product, std::optional<ProductIconTooltipSettings> settings);
    /// A product by its kind alone: no amount, deliveries or reservations.
    void SetProductDefinitionData(const IProductTooltipData& product);

    IconWithTextUI& Basic() const { return *lines_[0]; }
    IconWithTextUI& Reservations() const { return *lines_[1]; }
    IconWithTextUI& Deliveries() const { return *lines_[2]; }
    IconWithTextUI& Producer() const { return *lines_[3]; }
    IconWithTextUI& Import() const { return *lines_[4]; }

private:
    void FillProducerAndImport(const IProductTooltipData& product);
    IconWithTextUI* lines_[5] = {};
};

class TooltipSystem final : public engine::Component
{
public:
    static constexpr float AnchorXThreshold = 0.3f;
    static constexpr float AnchorYThreshold = 0.6f;
    static constexpr float FadeSpeed = 3; // opacity a second

    /// Builds the tooltip layer (a top overlay canvas) under a scene; the input tells whether fingers are down.
    static TooltipSystem& Create(engine::SceneObject& layer, engine::Input& input);

    void Show(std::shared_ptr<const ITooltipPayload> payload, engine::Vec2 touchPosition);
    void Hide() { isVisible_ = false; }
    bool IsShowing() const { return isVisible_; }
    float Opacity() const;
    /// The tooltip shown now, if any.
    engine::RectTransform* Spawned() const { return spawned_.Get(); }
    engine::Input& Input() const { return *input_; }

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Input* input_ = nullptr;
    engine::CanvasGroup* layer_ = nullptr;
    bool isVisible_ = false;
    engine::Ref<engine::RectTransform> spawned_;
    engine::Vec2 lastTouchPosition_{};
};

/// Where a scene's handles find its tooltip layer: bound before the scene's container starts, filled once the
/// HUD has built the layer, so that handles made before then still find it.
struct TooltipSystemSlot
{
    TooltipSystem* Value = nullptr;
};

/// On an element: shows its payload when the element is held for 100 ms, hands drags on to a scroll view above.
/// It never takes a tap from what it sits on: press, release and click go on to the element's own handler, or,
/// where the element has none, to the nearest one above it (the card or button the element belongs to).
class TooltipHandle final : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerClickHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler
{
public:
    static constexpr float ShowDelaySeconds = 0.1f;
    static constexpr float DragHideDistance = 0.04f;

    void SetTooltipSystem(TooltipSystem* system) { system_ = system; }
    void SetPayload(std::shared_ptr<const ITooltipPayload> payload) { payload_ = std::move(payload); }
    const ITooltipPayload* Payload() const { return payload_.get(); }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void Inject(engine::Container& container) override;
    void Update() override;

private:
    int Touches() const;
    void HideTooltip();
    engine::ScrollRect* ParentScroll() const;
    /// Where a press event of kind H goes on from here: none when another component of this object handles it
    /// (the engine reaches that one itself), else the nearest handler above.
    template <class H> engine::SceneObject* HandOnTarget() const;

    TooltipSystem* System() const { return system_ ? system_ : slot_ ? slot_->Value : nullptr; }

    TooltipSystem* system_ = nullptr;
    const TooltipSystemSlot* slot_ = nullptr;
    std::shared_ptr<const ITooltipPayload> payload_;
    std::optional<float> showIn_; // seconds until the delayed show checks its conditions
    engine::Vec2 pressPosition_{};
    engine::Vec2 dragStartPos_{};
    bool isDragging_ = false;
};

} // namespace QMX::UI
