#pragma once
/// What layout asks of elements (minimum, preferred and flexible sizes) and what lays things out.

#include "engine/scene/Component.hpp"

namespace engine {

class RectTransform;

/// Sizes an element reports; negative means "no opinion".
class ILayoutElement
{
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    virtual int LayoutPriority() const { return 0; }
};

/// Sets sizes or places: children (groups) or itself (fitters, which go first on an object).
class ILayoutController
{
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool ControlsSelf() const { return false; }
};

/// Overrides the sizes of its object for layout groups, or takes it out of layout.
class LayoutElement final : public Component, public ILayoutElement
{
public:
    bool IgnoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool on);
    float MinWidth() const override { return minWidth_; }
    float PreferredWidth() const override { return preferredWidth_; }
    float FlexibleWidth() const override { return flexibleWidth_; }
    float MinHeight() const override { return minHeight_; }
    float PreferredHeight() const override { return preferredHeight_; }
    float FlexibleHeight() const override { return flexibleHeight_; }
    int LayoutPriority() const override { return priority_; }
    void SetMinWidth(float v) { Set(minWidth_, v); }
    void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
    void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    void SetMinHeight(float v) { Set(minHeight_, v); }
    void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
    void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
    void SetLayoutPriority(int p) { priority_ = p; }

private:
    void Set(float& field, float v);
    float minWidth_ = -1, preferredWidth_ = -1, flexibleWidth_ = -1;
    float minHeight_ = -1, preferredHeight_ = -1, flexibleHeight_ = -1;
    int priority_ = 1;
    bool ignoreLayout_ = false;
};

/// Reads an object's combined layout sizes: the highest-priority opinion wins, ties take the largest.
class LayoutUtility
{
public:
    static float GetMinSize(const RectTransform& rt, int axis);
    static float GetPreferredSize(const RectTransform& rt, int axis);
    static float GetFlexibleSize(const RectTransform& rt, int axis);
    static float GetMinWidth(const RectTransform& rt) { return GetMinSize(rt, 0); }
    static float GetPreferredWidth(const RectTransform& rt) { return GetPreferredSize(rt, 0); }
    static float GetMinHeight(const RectTransform& rt) { return GetMinSize(rt, 1); }
    static float GetPreferredHeight(const RectTransform& rt) { return GetPreferredSize(rt, 1); }
    /// Whether layout groups skip the object.
    static bool IgnoresLayout(const RectTransform& rt);
};

/// Runs a layout pass on the tree of a canvas now (normally they run before raycasts and rendering).
class LayoutRebuilder
{
public:
    static void ForceRebuildLayoutImmediate(RectTransform& rt);
    static void MarkLayoutForRebuild(RectTransform& rt);
};

} // namespace engine
