/*
 * Declares a component that turns its six event handlers into three protected flags, from which,
 * with interactability, a single SelectionState is derived. A derived control that overrides a
 * handler or OnEnable and OnDisable should call the base version, which keeps the flags and the
 * painted look in step. The look itself is private, so derived code changes it through Refresh.
 */
#pragma once
/// The base of interactive controls: interactable state (with canvas groups), hover, press and selection,
/// shown by tinting or swapping the target graphic.

#include <optional>

#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace engine {

// Exactly one applies at a time; CurrentSelectionState settles overlaps by priority, not by these
// numbers.
enum class SelectionState
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Selected = 3,
    Disabled = 4,
};

// None still tracks the state but leaves the graphic untouched.
enum class SelectableTransition
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
};

// Tints per state, passed to the graphic's SetTint. The default disabled tint differs from the
// pressed one only in its halved alpha.
struct ColorBlock
{
    Color NormalColor{1, 1, 1, 1};
    Color HighlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color SelectedColor{0.96f, 0.96f, 0.96f, 1};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1;
};

// An empty entry means the state shows the base sprite; Normal has no entry because it is the base
// sprite.
struct SpriteState
{
    std::optional<Sprite> HighlightedSprite, PressedSprite, SelectedSprite, DisabledSprite;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler
{
public:
    // The control's own flag alone; input code should ask IsInteractable, which also counts the
    // canvas groups.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// Interactable itself and through every canvas group above it.
    bool IsInteractable() const;
    SelectableTransition Transition = SelectableTransition::ColorTint;
    ColorBlock Colors;
    SpriteState Sprites;
    Graphic* TargetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* g);
    SelectionState CurrentSelectionState() const;

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Refresh();

    // Raw input facts, kept apart from the shown state: several may be true at once. Call Refresh
    // after changing one.
    bool hovered_ = false, pressed_ = false, selected_ = false;

private:
    Ref<Graphic> target_;
    bool interactable_ = true;
    // The state last painted, meaningful only while shownOnce_ is true.
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
    // The image's sprite at the time it became the target, restored by SpriteSwap.
    std::optional<Sprite> baseSprite_;
};

} // namespace engine
