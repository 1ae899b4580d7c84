#pragma once
/// The root of a UI tree and how it maps to the screen; its scaler; groups that fade and block subtrees.

#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {

enum class RenderMode
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas final : public Component
{
public:
    RenderMode Mode() const { return mode_; }
    void SetRenderMode(RenderMode m);
    /// The camera of a camera or world canvas (a camera canvas without one draws as an overlay).
    Camera* WorldCamera() const { return camera_.Get(); }
    void SetWorldCamera(Camera* camera);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// A nested canvas with its own sorting order draws and raycasts as a canvas of its own.
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }
    bool PixelPerfect = false;

    bool IsRootCanvas() const;
    /// The outermost canvas, or the nearest one with its own sorting.
    Canvas* RootCanvas() const;
    /// Screen pixels per canvas unit (the scaler's result on a root canvas; 1 for world canvases).
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f);

    /// World space of the canvas tree to screen pixels (bottom-left, y up).
    Vec2 WorldToScreen(Vec3 world) const;
    /// Where a screen point's ray meets a plane (through the camera for world canvases; straight for overlays).
    bool ScreenToWorldOnPlane(Vec2 screen, Vec3 planePoint, Vec3 planeNormal, Vec3& world) const;

    void MarkLayoutDirty() { layoutDirty_ = true; }
    bool LayoutDirty() const { return layoutDirty_; }
    void ClearLayoutDirty() { layoutDirty_ = false; }
    /// The canvas's own rectangle moved in its parent: what it holds keeps its layout.
    void MarkMoved() { moved_ = true; }
    bool Moved() const { return moved_; }
    void ClearMoved() { moved_ = false; }

    /// Every enabled canvas, in the order they were enabled.
    static const std::vector<Canvas*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode mode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> camera_;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    bool layoutDirty_ = true;
    bool moved_ = false;
};

enum class UiScaleMode
{
    ConstantPixelSize = 0,
    ScaleWithScreenSize = 1,
};

enum class ScreenMatchMode
{
    MatchWidthOrHeight = 0,
    Expand = 1,
    Shrink = 2,
};

/// Sets a root canvas's scale factor from the screen size.
class CanvasScaler final : public Component
{
public:
    UiScaleMode ScaleMode = UiScaleMode::ScaleWithScreenSize;
    Vec2 ReferenceResolution{2560, 1440};
    ScreenMatchMode MatchMode = ScreenMatchMode::Expand;
    float MatchWidthOrHeight = 0;
    float ConstantScaleFactor = 1;

    /// The canvas scale for a screen of this size.
    float ComputeScale(Vec2 screen) const;
};

/// Fades a subtree and decides whether it takes input; groups multiply down the chain until one ignores its
/// parents.
class CanvasGroup final : public Component
{
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    /// Combined over this object's chain of groups (enabled ones only).
    struct State
    {
        float Alpha = 1;
        bool Interactable = true;
        bool BlocksRaycasts = true;
    };
    static State Resolve(const SceneObject& object);

private:
    float alpha_ = 1;
};

/// Fits its rectangle to the screen's safe area (inside the canvas it sits on).
class SafeAreaFitter final : public Component
{
public:
    /// Sets the anchors from the screen's safe area now; the UI system calls it before each layout pass.
    void Apply(Vec2 screenSize);
};

} // namespace engine
