/*
 * Measures and places the children of rows, columns and grids, and resizes an object to its own
 * content. The calculate steps turn the children's sizes into totals for one axis; the set steps
 * then share out the rectangle's real size using those totals. The horizontal calculation has to
 * run first, because it rebuilds the child list that the other steps read. Widths must also be set
 * before heights are calculated, since a flexible grid derives its row count from its width.
 */
#include "engine/ui/layout/LayoutGroup.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {

float Along(Vec2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

float SizeOf(const RectTransform& rt, int axis)
{
    return Along(rt.Size(), axis);
}

} // namespace

RectTransform& LayoutGroup::Self() const
{
    // Requires a RectTransform on the object, as the pointer is dereferenced directly.
    return *GetComponent<RectTransform>();
}

void LayoutGroup::MarkDirty()
{
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

void LayoutGroup::SetPadding(RectOffset p)
{
    padding_ = p;
    MarkDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a)
{
    childAlignment_ = a;
    MarkDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    // The list is rebuilt from scratch here and then reused by the vertical steps, so a child that
    // is activated or opts out later counts from the next horizontal calculation.
    children_.clear();
    for (SceneObject& child : Object().Children()) {
        if (!child.ActiveInHierarchy()) continue;
        auto* rt = child.GetComponent<RectTransform>();
        if (!rt || LayoutUtility::IgnoresLayout(*rt)) continue;
        children_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis)
{
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const
{
    const int a = static_cast<int>(childAlignment_);
    // Reads the anchor as a cell of a 3 by 3 grid numbered row by row, giving 0, 0.5 or 1. Value 5
    // is column 2, row 1: 1 horizontally and 0.5 vertically.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    const float available = SizeOf(Self(), axis);
    // With size 200, padding 10 on each side and content 100, the surplus is 80, and centred
    // content starts at 10 + 40 = 50. If the content is too large the surplus is negative:
    // alignment 0 then overflows at the far edge, and 0.5 on both sides.
    const float surplus = available - required;
    return (axis == 0 ? padding_.Left : padding_.Top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const
{
    // Positions are measured from the left or top edge, so a larger vertical position lies further
    // down.
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) const
{
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos,
                                        Along(child.SizeDelta(), axis));
}

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s)
{
    spacing_ = s;
    MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis, bool control, bool forceExpand,
                                                 float& min, float& pref, float& flex) const
{
    // A child the group doesn't control reports its present size as both minimum and preference,
    // so shrinking has no effect on it.
    if (!control) {
        min = Along(child.SizeDelta(), axis);
        pref = min;
        flex = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: they gain a share of the spare room as a slot, though
    // their own size stays.
    if (forceExpand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical)
{
    const float padding = axis == 0 ? padding_.Horizontal() : padding_.Vertical();
    const bool control = childControl_[axis];
    const bool expand = childForceExpand_[axis];
    float totalMin = padding, totalPref = padding, totalFlex = 0;
    // True when the axis runs across the stacking direction, such as the width of a column. Sizes
    // across are combined by maximum, sizes along by sum. Children of 30 and 50 with spacing 10
    // and total padding 20 need 110 along, but 70 across.
    const bool alongOther = isVertical != (axis == 1);
    const auto& kids = RectChildren();
    for (RectTransform* child : kids) {
        float min, pref, flex;
        ChildSizes(*child, axis, control, expand, min, pref, flex);
        if (alongOther) {
            totalMin = std::max(min + padding, totalMin);
            totalPref = std::max(pref + padding, totalPref);
            totalFlex = std::max(flex, totalFlex);
        } else {
            totalMin += min + spacing_;
            totalPref += pref + spacing_;
            totalFlex += flex;
        }
    }
    // The loop adds a spacing after each child, one more than there are gaps. With no children
    // none was added, so none is taken back.
    if (!alongOther && !kids.empty()) {
        totalMin -= spacing_;
        totalPref -= spacing_;
    }
    // Keeps the preferred total at or above the minimum, which the interpolation in
    // SetChildrenAlongAxis depends on.
    SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPref), totalFlex, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical)
{
    const float size = SizeOf(Self(), axis);
    const bool control = childControl_[axis];
    const bool expand = childForceExpand_[axis];
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOther = isVertical != (axis == 1);
    const float inner = size - (axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    const auto& kids = RectChildren();
    const std::size_t n = kids.size();
    // Reversal only changes the order of visiting; the stored child list stays as it is.
    auto at = [&](std::size_t i) -> RectTransform& { return *kids[reverseArrangement_ ? n - 1 - i : i]; };
    if (alongOther) {
        for (std::size_t i = 0; i < n; ++i) {
            RectTransform& child = at(i);
            float min, pref, flex;
            ChildSizes(child, axis, control, expand, min, pref, flex);
            // The inner maximums keep the upper bound from falling below min, as std::clamp
            // requires. With inner 180, size 200, min 50 and pref 100, a child gets 100 without
            // flex and 180 with it.
            const float required = std::clamp(inner, min, flex > 0 ? std::max(min, size) : std::max(min, pref));
            const float start = StartOffset(axis, required);
            // An uncontrolled child is moved within its slot instead of resized: 40 wide in a slot
            // of 100 and centred, it shifts by 30.
            if (control)
                SetChildAlongAxis(child, axis, start, required);
            else
                SetChildAlongAxis(child, axis, start + (required - Along(child.SizeDelta(), axis)) * alignment);
        }
        return;
    }
    float pos = axis == 0 ? padding_.Left : padding_.Top;
    float flexMultiplier = 0;
    // These totals already contain the padding, so they compare directly with the full size.
    const float totalPref = axis == 0 ? PreferredWidth() : PreferredHeight();
    const float totalMin = axis == 0 ? MinWidth() : MinHeight();
    const float totalFlex = axis == 0 ? FlexibleWidth() : FlexibleHeight();
    const float surplus = size - totalPref;
    if (surplus > 0) {
        // Without flex, the whole block is moved by the alignment; padding is taken off first
        // because StartOffset adds it again. With flex, the surplus is split per unit: 60 spare
        // over a total flex of 3 gives each unit 20.
        if (totalFlex == 0)
            pos = StartOffset(axis, totalPref - (axis == 0 ? padding_.Horizontal() : padding_.Vertical()));
        else
            flexMultiplier = surplus / totalFlex;
    }
    float lerp = 0;
    // Between minimum and preferred, the children grow by the same fraction. Totals of 100 and 200
    // at size 150 give 0.5, so a child ranging from 20 to 60 gets 40. Below the minimum the
    // fraction is 0 and the children run past the edge. Equal totals are skipped to avoid dividing
    // by zero.
    if (totalMin != totalPref) lerp = std::clamp((size - totalMin) / (totalPref - totalMin), 0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        RectTransform& child = at(i);
        float min, pref, flex;
        ChildSizes(child, axis, control, expand, min, pref, flex);
        float childSize = min + (pref - min) * lerp + flex * flexMultiplier;
        if (control)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - Along(child.SizeDelta(), axis)) * alignment);
        // Advances by the slot, not by the child's own size, so uncontrolled children keep their
        // share of the expanded room.
        pos += childSize + spacing_;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The base call collects the children and must come before they are measured.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, true);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(RectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    // A count below 1 is treated as 1, which also keeps the divisions below valid.
    const int cc = std::max(1, constraintCount_);
    if (constraint_ == Constraint::FixedColumnCount)
        minColumns = preferredColumns = cc;
    else if (constraint_ == Constraint::FixedRowCount)
        minColumns = preferredColumns = (n + cc - 1) / cc;
    else {
        // Can shrink to a single column but prefers a roughly square grid: 10 children give a root
        // of about 3.16, so 4 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    auto width = [&](int cols) {
        return padding_.Horizontal() + (cellSize_.x + spacing_.x) * static_cast<float>(cols) - spacing_.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int n = static_cast<int>(RectChildren().size());
    const int cc = std::max(1, constraintCount_);
    int minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount)
        minRows = (n + cc - 1) / cc;
    else if (constraint_ == Constraint::FixedRowCount)
        minRows = cc;
    else {
        // Uses the width as it is now, so the horizontal set step must already have run. With no
        // padding, width 320, cells of 100 and spacing 10, (320 + 10) / 110 gives 3 columns. The
        // small addend keeps an exact fit from rounding down to 2.
        const float width = SizeOf(Self(), 0);
        const int cellsX =
            std::max(1, static_cast<int>(std::floor((width - padding_.Horizontal() + spacing_.x + 0.001f) /
                                                    std::max(1e-3f, cellSize_.x + spacing_.x))));
        // Division rounding up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
        minRows = (n + cellsX - 1) / cellsX;
    }
    const float h = padding_.Vertical() + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(h, h, -1, 1);
}

// Works out the full arrangement on both axes at each call but writes only the requested one, as
// the other axis is set in a separate step.
void GridLayoutGroup::SetCells(int axis)
{
    const auto& kids = RectChildren();
    const int n = static_cast<int>(kids.size());
    if (n == 0) return;
    const Vec2 size = Self().Size();
    const int cc = std::max(1, constraintCount_);
    int cellsX = 1, cellsY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellsX = cc;
        cellsY = (n + cc - 1) / cc;
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellsY = cc;
        cellsX = (n + cc - 1) / cc;
    } else {
        auto fit = [](float avail, float cell, float spacing) {
            return std::max(1,
                            static_cast<int>(std::floor((avail + spacing + 0.001f) / std::max(1e-3f, cell + spacing))));
        };
        cellsX = fit(size.x - padding_.Horizontal(), cellSize_.x, spacing_.x);
        cellsY = fit(size.y - padding_.Vertical(), cellSize_.y, spacing_.y);
    }
    // Splits the corner into right (cornerX 1) and bottom (cornerY 1): LowerLeft, 2, gives 0 and
    // 1.
    const int cornerX = static_cast<int>(startCorner_) % 2, cornerY = static_cast<int>(startCorner_) / 2;
    // perMain is how many cells are filled before wrapping. The actual counts cover only occupied
    // columns and rows, so two children in a grid with room for five are aligned as a block of
    // two.
    int perMain = 0, actualX = 0, actualY = 0;
    if (startAxis_ == Axis::Horizontal) {
        perMain = cellsX;
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, (n + perMain - 1) / perMain);
    }
    const Vec2 required{static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                        static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y};
    const Vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px = 0, py = 0;
        // With perMain 3, child 4 lands in column 1, row 1; a vertical start axis swaps the two
        // roles.
        if (startAxis_ == Axis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Mirrors within the occupied block: with three columns, column 0 becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        RectTransform& child = *kids[static_cast<std::size_t>(i)];
        if (axis == 0)
            SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
        else
            SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
    }
}

void ContentSizeFitter::Fit(int axis)
{
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const FitMode mode = fit_[axis];
    // Leaves the rectangle's size on this axis to whoever else sets it.
    if (mode == FitMode::Unconstrained) return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, size);
}

void ContentSizeFitter::SetFit(int axis, FitMode mode)
{
    if (fit_[axis] == mode) return;
    fit_[axis] = mode;
    MarkDirty();
}

void ContentSizeFitter::MarkDirty()
{
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

} // namespace engine
