#pragma once

/// Passive elements view templates are built from: a panel whose size snaps to whole steps, an arched row, a
/// line between two points, scrollbar arrows that follow its direction, a modal panel driven by an animator, a
/// filler of numbered panels for a snapping strip, and an invisible touch target.

#include <functional>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {
class Animator;
class Image;
class RectTransform;
class ScrollRect;
class ScrollSnap;
class Scrollbar;
class Text;
} // namespace engine

namespace QMX::UI {

class DorVanePanel final : public engine::Component
{
public:
    float SizeStepX = 50, SizeStepY = 50;
    float HorizontalCornerSum = 0, VerticalCornerSum = 0;

protected:
    void Update() override;

private:
    float previousWidth_ = 0, previousHeight_ = 0;
};

class DorVaneCurvedLayoutGroup final : public engine::Component
{
public:
    float VerticalStep = 10;
    float HorizontalShift = 100;
    void Arrange();

protected:
    void Start() override { Arrange(); }
};

class Line final : public engine::Component
{
public:
    engine::Vec3 LineStart{}, LineEnd{};
    float LineWidth = 5;
    void SetLine(engine::Vec3 start, engine::Vec3 end);
    void ShowLine(bool show);
    engine::Image* LineImage() const;
    void Apply();

protected:
    void Update() override { Apply(); }
};

/// The four directions a scrollbar runs in.
enum class ScrollbarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

class DorVaneScrollbar final : public engine::Component
{
public:
    engine::Image* Arrow1 = nullptr;
    engine::Image* Arrow2 = nullptr;
    /// The scrollbar's direction now (the engine's scrollbar, or a template's own control).
    std::function<ScrollbarDirection()> Direction;

protected:
    void Update() override;

private:
    ScrollbarDirection previousDirection_ = ScrollbarDirection::LeftToRight;
};

/// Marks the kit's scroll view: a scroll rect whose scrollbar carries the kit's arrows.
class DorVaneScrollView final : public engine::Component
{};

/// Fills `bar`, which the template has placed along the scroll view's edge, with the kit's scrollbar: a handle
/// that shows and moves the list's position and the two arrows at its ends, turned to its direction (along the
/// list's axis: left to right, or bottom to top for a list that scrolls only vertically).
engine::Scrollbar& MakeDorVaneScrollbar(engine::ScrollRect& scroll, engine::SceneObject& bar);

class ModalPanelViewModel final : public engine::Component
{
public:
    engine::SceneObject* Overlay = nullptr;
    engine::Animator* PanelAnimator = nullptr;
    bool IsOpened() const { return isOpened_; }
    void SetIsOpened(bool open);
    /// Hides the panel unless it is open (after its closing animation played).
    void Deactivate();

private:
    bool isOpened_ = false;
};

class PanelSnapItemsVirtualizerItem final : public engine::Component
{
public:
    void SetLabel(engine::Text* label) { lvlLabel_ = label; }
    void Initialize(int id);
    int Id() const { return id_; }
    void SetId(int id) { id_ = id; }

private:
    engine::Text* lvlLabel_ = nullptr;
    int id_ = 0;
};

class PanelSnapItemsVirtualizer final : public engine::Component
{
public:
    int DisplayItems = 15;
    engine::ScrollSnap* Snap = nullptr;
    /// Builds one numbered panel (without a parent); the template.
    std::function<PanelSnapItemsVirtualizerItem&(engine::SceneObject& scratch)> ItemTemplate;
    int SelectedId() const { return selectedId_; }

protected:
    void Start() override;

private:
    void SpawnAround(int centre);
    int selectedId_ = 0;
};

/// Draws nothing, takes touches like any graphic.
class Touchable final : public engine::Graphic
{
protected:
    void PopulateMesh(engine::UiMesh& mesh) override { mesh.Clear(); }
};

} // namespace QMX::UI
