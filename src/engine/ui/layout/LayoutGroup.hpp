/*
 * Declares the groups that arrange children and the fitter that sizes its own object. Arrays of
 * two are indexed by axis, 0 for horizontal and 1 for vertical. A group keeps its measured totals
 * and reports them as its own layout sizes, which lets an outer group measure an inner one.
 * Property changes only mark layout dirty; children move when the set steps next run.
 */
#pragma once
/// Lays out an object's children in a row, a column or a grid; fits an object to its content.

#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/TextAnchor.hpp"
#include "engine/ui/layout/LayoutElement.hpp"

namespace engine {

// Space kept free inside each edge. The two sums are what a group adds to its content size.
struct RectOffset
{
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    float Horizontal() const { return Left + Right; }
    float Vertical() const { return Top + Bottom; }
};

// Acts as both element and controller: it reports sizes upward, then places its children within
// the size it was given. A subclass that overrides the horizontal calculation must call this one
// first, or the child list stays out of date.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController
{
public:
    RectOffset Padding() const { return padding_; }
    void SetPadding(RectOffset p);
    TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a);

    void CalculateLayoutInputHorizontal() override;
    // The size getters return the results of the last calculation, and zero before the first. The
    // group keeps the default priority 0, so a LayoutElement on the same object, at its default of
    // 1, overrides it wherever it has an opinion.
    float MinWidth() const override { return totalMin_[0]; }
    float PreferredWidth() const override { return totalPreferred_[0]; }
    float FlexibleWidth() const override { return totalFlexible_[0]; }
    float MinHeight() const override { return totalMin_[1]; }
    float PreferredHeight() const override { return totalPreferred_[1]; }
    float FlexibleHeight() const override { return totalFlexible_[1]; }

protected:
    void OnEnable() override { MarkDirty(); }
    // A disabled group no longer reports sizes or places children, so its surroundings need a new
    // layout as well.
    void OnDisable() override { MarkDirty(); }
    void MarkDirty();
    /// Sets a layout property; a change lays the group out again.
    template <class V> void Change(V& field, V value)
    {
        // Skipping equal values lets callers set a property repeatedly without causing a layout
        // each time.
        if (field == value) return;
        field = value;
        MarkDirty();
    }
    /// The children layout works on: active, with a rectangle, not ignoring layout.
    const std::vector<RectTransform*>& RectChildren() const { return children_; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    // Takes the content size without padding and adds the padding itself.
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;
    // Without a size argument, the child keeps its own and is only positioned.
    void SetChildAlongAxis(RectTransform& child, int axis, float pos) const;
    RectTransform& Self() const;

    // Subclasses read these directly, but writes should go through the setters, which also mark
    // layout dirty.
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;

private:
    // Non-owning, and refreshed only by the horizontal calculation, so don't rely on the pointers
    // between layouts.
    std::vector<RectTransform*> children_;
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

/// A row or column; the two subclasses pick the axis.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float s);
    bool ChildControlWidth() const { return childControl_[0]; }
    void SetChildControlWidth(bool on) { Change(childControl_[0], on); }
    bool ChildControlHeight() const { return childControl_[1]; }
    void SetChildControlHeight(bool on) { Change(childControl_[1], on); }
    bool ChildForceExpandWidth() const { return childForceExpand_[0]; }
    void SetChildForceExpandWidth(bool on) { Change(childForceExpand_[0], on); }
    bool ChildForceExpandHeight() const { return childForceExpand_[1]; }
    void SetChildForceExpandHeight(bool on) { Change(childForceExpand_[1], on); }
    bool ReverseArrangement() const { return reverseArrangement_; }
    void SetReverseArrangement(bool on) { Change(reverseArrangement_, on); }

protected:
    // isVertical tells which way the children stack, while axis is the dimension being worked on.
    // A column therefore handles axis 0 as its cross direction.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    void ChildSizes(const RectTransform& child, int axis, bool control, bool forceExpand, float& min, float& pref,
                    float& flex) const;
    float spacing_ = 0;
    // With both defaults on, children are resized and each has a flex of at least 1, so together
    // they fill the group.
    bool childControl_[2] = {true, true};
    bool childForceExpand_[2] = {true, true};
    bool reverseArrangement_ = false;
};

// Passes isVertical as false throughout; the vertical steps thus handle the cross direction of the
// row.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup
{
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup
{
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup final : public LayoutGroup
{
public:
    // The numbers carry meaning: SetCells takes the value modulo 2 as right and divided by 2 as
    // bottom, so renumbering would move the starting corner.
    enum class Corner
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    // The direction filled first: Horizontal completes a row before starting the next, Vertical a
    // column.
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    Vec2 CellSize() const { return cellSize_; }
    void SetCellSize(Vec2 size) { Change(cellSize_, size); }
    Vec2 Spacing() const { return spacing_; }
    void SetSpacing(Vec2 spacing) { Change(spacing_, spacing); }
    Corner StartCorner() const { return startCorner_; }
    void SetStartCorner(Corner corner) { Change(startCorner_, corner); }
    Axis StartAxis() const { return startAxis_; }
    void SetStartAxis(Axis axis) { Change(startAxis_, axis); }
    Constraint ConstraintMode() const { return constraint_; }
    void SetConstraintMode(Constraint mode) { Change(constraint_, mode); }
    int ConstraintCount() const { return constraintCount_; }
    // Stored as given; values below 1 count as 1 when the grid is measured or placed.
    void SetConstraintCount(int count) { Change(constraintCount_, count); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }

private:
    void SetCells(int axis);

    // Each child gets exactly this size, whatever sizes it reports itself.
    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    // Has no effect while the constraint is Flexible.
    int constraintCount_ = 2;
};

/// Sizes its own rectangle to its minimum or preferred layout size.
class ContentSizeFitter final : public Component, public ILayoutController
{
public:
    enum class FitMode
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };
    FitMode HorizontalFit() const { return fit_[0]; }
    void SetHorizontalFit(FitMode mode) { SetFit(0, mode); }
    FitMode VerticalFit() const { return fit_[1]; }
    void SetVerticalFit(FitMode mode) { SetFit(1, mode); }

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    // Puts the fitter ahead of groups on the same object, so that they place children in the
    // fitted rectangle.
    bool ControlsSelf() const override { return true; }

protected:
    void OnEnable() override { MarkDirty(); }
    void OnDisable() override { MarkDirty(); }

private:
    void Fit(int axis);
    void SetFit(int axis, FitMode mode);
    void MarkDirty();

    // Each axis is chosen separately, so an object can keep its width and fit only its height.
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

} // namespace engine
