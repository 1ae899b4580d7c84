#pragma once
/// Mesh modifiers of UI graphics: a mirror flip, a two-colour gradient, a soft glow and a shine band that
/// sweeps across; and a line graphic through a list of points.

#include <vector>

#include "engine/ui/Graphic.hpp"

namespace engine {

/// Mirrors the mesh inside its rectangle.
class FlipMeshModifier final : public Component, public IMeshModifier
{
public:
    bool Horizontal = true;
    bool Vertical = false;
    void ModifyMesh(UiMesh& mesh) override;
};

/// Multiplies vertex colours by a blend of two colours across the rectangle (left to right, or bottom to top).
class GradientMeshModifier final : public Component, public IMeshModifier
{
public:
    enum class Direction
    {
        Horizontal,
        Vertical,
    };
    Color From = Color::White();
    Color To{1, 1, 1, 0.4f};
    Direction Along = Direction::Vertical;
    void ModifyMesh(UiMesh& mesh) override;
};

/// A bright slanted band that sweeps across the rectangle, then waits, in a loop; drawn over the mesh and cut
/// to the rectangle.
class ShineMeshModifier final : public Component, public IMeshModifier
{
public:
    Color ShineColor{1, 1, 1, 0.45f};
    /// Band width as a share of the rectangle's width; slant as x offset per unit of height.
    float Width = 0.2f;
    float Slant = 0.35f;
    float SweepSeconds = 0.8f;
    float PauseSeconds = 2.0f;
    /// 0 before the band enters, 1 once it left; driven by Update, settable for a still picture.
    float Position = 0;
    void ModifyMesh(UiMesh& mesh) override;

protected:
    void Update() override;

private:
    float time_ = 0;
};

} // namespace engine
