// A canvas drawn by a camera into a texture, shown by a raw image on the overlay, with pointers forwarded
// from the picture to the canvas behind it.

#include "UiFixture.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/EventSystem.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

/// Takes pointers only when forwarded, and sorts as the canvas they came through.
class Receiver final : public GraphicRaycaster
{
public:
    int ForwardedOrder = 0;
    bool Forwarding = false;
    void Raycast(const PointerEventData& p, std::vector<RaycastResult>& out) override
    {
        if (Forwarding) GraphicRaycaster::Raycast(p, out);
    }
    std::optional<int> SortOrderPriority() const override { return ForwardedOrder; }
};

/// Maps a point on the picture to the texture's pixels and asks the receiver.
class Sender final : public GraphicRaycaster
{
public:
    Receiver* Target = nullptr;
    RawImage* Surface = nullptr;
    void Raycast(const PointerEventData& p, std::vector<RaycastResult>& out) override
    {
        const engine::Rect r = Surface->Rect()->ScreenRect();
        if (p.Position.x < r.X || p.Position.y < r.Y || p.Position.x > r.X + r.Width || p.Position.y > r.Y + r.Height) {
            GraphicRaycaster::Raycast(p, out);
            return;
        }
        const auto& tex = *Surface->GetTexture();
        PointerEventData mapped = p;
        mapped.Position = {(p.Position.x - r.X) / r.Width * static_cast<float>(tex.Width()),
                           (p.Position.y - r.Y) / r.Height * static_cast<float>(tex.Height())};
        Target->Forwarding = true;
        std::vector<RaycastResult> inner;
        Target->Raycast(mapped, inner);
        Target->Forwarding = false;
        // What the picture shows takes the pointer; the picture itself only where it shows nothing.
        if (inner.empty()) GraphicRaycaster::Raycast(p, inner);
        out.insert(out.end(), inner.begin(), inner.end());
    }
};

TEST_F(UiFixture, ProxyCanvasShowsItsContentAndForwardsPointers)
{
    Screen::SetSize(400, 200);
    auto device = RenderDevice::CreateOffscreen(400, 200);
    Input input;
    InputInjector inject(input);
    EventSystem events(input);

    auto target = std::make_shared<RenderTexture>(100, 50);
    SceneObject& camObject = scenes.CreateObject("ProxyCamera");
    auto& cam = camObject.AddComponent<Camera>();
    cam.TargetTexture = target;
    cam.BackgroundColor = Color::Black();
    cam.CullingMask = LayerBit(21);

    // Content: a camera canvas with a green button on its right half.
    SceneObject& content = scenes.CreateObject("Content");
    content.AddComponent<RectTransform>();
    auto& contentCanvas = content.AddComponent<Canvas>();
    contentCanvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
    contentCanvas.SetWorldCamera(&cam);
    content.AddComponent<CanvasScaler>().ScaleMode = UiScaleMode::ConstantPixelSize;
    auto& receiver = content.AddComponent<Receiver>();
    RectTransform& buttonRt = Rect(content, "Button", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    buttonRt.Object().AddComponent<Image>().SetColor({0, 1, 0, 1});
    int clicks = 0;
    auto sub = buttonRt.Object().AddComponent<Button>().OnClick.Subscribe([&] { ++clicks; });

    // Display: the overlay shows the texture at 2x in the screen's left half.
    canvasObject->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    auto& sender = canvasObject->AddComponent<Sender>();
    RectTransform& surfaceRt = Rect(*canvasObject, "Surface", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
    auto& surface = surfaceRt.Object().AddComponent<RawImage>();
    surface.SetTexture(target);
    sender.Target = &receiver;
    sender.Surface = &surface;

    RenderSystem world;
    ui.Update();
    device->Clear(Color::Black());
    world.Render(*device);
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    auto green = [&](int x, int y) {
        return rgb[(static_cast<std::size_t>(199 - y) * 400 + static_cast<std::size_t>(x)) * 3 + 1];
    };
    EXPECT_GT(green(150, 50), 200); // the button, drawn into the texture, shown at 2x
    EXPECT_LT(green(50, 50), 40);
    EXPECT_LT(green(300, 50), 40); // nothing drawn straight onto the screen

    // A tap on the picture of the button clicks it; one beside it does not.
    auto tap = [&](Vec2 at) {
        inject.Tap(at);
        for (int f = 0; f < 3; ++f) {
            input.BeginFrame();
            ui.Update();
            events.Process();
        }
    };
    tap({150, 50});
    EXPECT_EQ(clicks, 1);
    tap({50, 50});
    tap({300, 50});
    EXPECT_EQ(clicks, 1);
}

} // namespace
