/*
 * Gives each UI test a fresh scene and UI system and a way to run a frame. Tests hang objects
 * under the canvas, then run an update before reading their sizes.
 */
#pragma once
// A scene with one overlay canvas on a 2560x1440 screen (scale 1), and helpers to add rectangles.

#include <gtest/gtest.h>

#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/events/Raycasters.hpp"

namespace engine::test {

struct UiFixture : ::testing::Test
{
    SceneManager scenes;
    UiSystem ui;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    UiFixture()
    {
        // The screen size is shared by the whole program, so it is set anew here, before the
        // canvas is made.
        Screen::SetSize(2560, 1440);
        scenes.CreateScene("Ui");
        canvasObject = &MakeCanvas("Canvas", 0);
        canvas = canvasObject->GetComponent<Canvas>();
    }

    SceneObject& MakeCanvas(const std::string& name, int order)
    {
        SceneObject& o = scenes.CreateObject(name);
        o.AddComponent<RectTransform>();
        auto& c = o.AddComponent<Canvas>();
        c.SetSortingOrder(order);
        o.AddComponent<CanvasScaler>();
        o.AddComponent<GraphicRaycaster>();
        return o;
    }

    /// A child rectangle with anchors, pivot, position and size.
    RectTransform& Rect(SceneObject& parent, const std::string& name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos,
                        Vec2 size)
    {
        SceneObject& o = parent.AddChild(name);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors(amin, amax);
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition(pos);
        // The size is added to the span of the anchors; it is the full size only where `amin`
        // equals `amax`.
        rt.SetSizeDelta(size);
        return rt;
    }

    // Scene updates come first so that the layout sees their changes in the same frame.
    void Frame(float dt = 1.0f / 60)
    {
        scenes.Update();
        scenes.LateUpdate();
        ui.Update(dt);
        scenes.EndOfFrame();
    }
};

} // namespace engine::test
