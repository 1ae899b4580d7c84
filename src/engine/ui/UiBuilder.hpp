#pragma once
/// Builds UI trees in code in a few readable lines: a canvas, panels with images, texts and layout, buttons,
/// sliders and scroll lists.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/ui/TextAnchor.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"

namespace engine {

class Button;
class Canvas;
class Image;
class RectTransform;
class ScrollRect;
class Scene;
class Slider;
class Text;
class Toggle;

/// Keeps subscriptions a builder made for as long as the object lives.
class UiSubscriptions final : public Component
{
public:
    void Keep(Subscription s) { subs_.push_back(std::move(s)); }

private:
    std::vector<Subscription> subs_;
};

class UiBuilder
{
public:
    /// Wraps an object, giving it a rectangle if it has none.
    explicit UiBuilder(SceneObject& object);
    /// A root overlay canvas with a scaler (2560x1440, expand) and a graphic raycaster.
    static UiBuilder NewCanvas(Scene& scene, std::string name, int sortingOrder = 0);

    /// A new child, centred, 100x100.
    UiBuilder Child(std::string name) const;
    /// An axis whose anchors differ spans them exactly (its size reset to 0); call Size after to pad it.
    UiBuilder& Anchors(Vec2 min, Vec2 max);
    UiBuilder& Pivot(Vec2 p);
    UiBuilder& Position(Vec2 anchored);
    UiBuilder& Size(Vec2 size);
    /// Fills the parent, inset by the given margins.
    UiBuilder& Stretch(RectOffset insets = {});
    UiBuilder& Image(Color colour, std::optional<engine::Sprite> sprite = std::nullopt);
    UiBuilder& Label(std::string text, float fontSize = 32, Color colour = Color::White(),
                     TextAnchor alignment = TextAnchor::MiddleCenter);
    UiBuilder& Vertical(float spacing = 0, RectOffset padding = {}, TextAnchor align = TextAnchor::UpperLeft,
                        bool controlChildSize = true, bool expandChildren = false);
    UiBuilder& Horizontal(float spacing = 0, RectOffset padding = {}, TextAnchor align = TextAnchor::MiddleLeft,
                          bool controlChildSize = true, bool expandChildren = false);
    UiBuilder& Grid(Vec2 cell, Vec2 spacing = {}, int columns = 0);
    UiBuilder& Fit(ContentSizeFitter::FitMode horizontal, ContentSizeFitter::FitMode vertical);
    /// Preferred size for layout groups (negative: no opinion).
    UiBuilder& LayoutSize(float preferredWidth, float preferredHeight, float flexibleWidth = -1,
                          float flexibleHeight = -1);
    UiBuilder& Group(float alpha, bool interactable = true, bool blocksRaycasts = true);
    UiBuilder& Mask();
    UiBuilder& OnClick(std::function<void()> handler);

    /// A button child with a background and a centred label.
    UiBuilder AddButton(std::string name, std::string label, std::function<void()> onClick,
                        Color background = {0.2f, 0.45f, 0.85f, 1}) const;
    /// A horizontal slider child: track, fill and handle.
    UiBuilder AddSlider(std::string name, float min, float max, float value) const;
    UiBuilder AddToggle(std::string name, bool on) const;
    /// A scroll view child (viewport with a mask, content with a vertical layout sized to fit); returns the
    /// builder of the content, to add rows to.
    UiBuilder AddScrollList(std::string name, float spacing = 0, bool vertical = true) const;

    template <class T, class... A> T& Add(A&&... args) { return object_->AddComponent<T>(std::forward<A>(args)...); }
    SceneObject& Object() const { return *object_; }
    RectTransform& Rect() const;
    template <class T> T* Get() const { return object_->GetComponent<T>(); }

private:
    SceneObject* object_;
};

} // namespace engine
