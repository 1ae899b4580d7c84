/*
 * Fills the area around a minigame with a blurred picture and keeps it fitted to the screen.
 * InitializeWithBackground requests the blur, hands the second target to the border's material and
 * fits the quad. MinigameResolutionWatcher repeats only the fitting when the screen size changes.
 * The two blur targets are static, so all border renderers share them.
 */
#include "minigames/core/MinigameBorderRenderer.hpp"

#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QMX::Minigames {

namespace {

const engine::Logger kLog{"MinigameBorderRenderer"};

// Only indexes 0 and 1 are valid. The reference lets BlurClearImage fill the slots in place.
std::shared_ptr<engine::RenderTexture>& SharedTarget(int index)
{
    static std::shared_ptr<engine::RenderTexture> targets[2];
    return targets[index];
}

} // namespace

std::shared_ptr<engine::RenderTexture> MinigameBorderRenderer::BlurPass1()
{
    return SharedTarget(0);
}

std::shared_ptr<engine::RenderTexture> MinigameBorderRenderer::BlurPass2()
{
    return SharedTarget(1);
}

// The lower left corner sits at the origin and the sides are 1 long, so FitToScreen can use the
// position as the corner and the scale as the size.
std::shared_ptr<engine::Mesh> MinigameBorderRenderer::UnitQuad()
{
    auto quad = std::make_shared<engine::Mesh>();
    quad->Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad->UV0 = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad->Indices = {0, 2, 1, 0, 3, 2};
    return quad;
}

std::shared_ptr<engine::RenderTexture>
MinigameBorderRenderer::BlurClearImage(std::shared_ptr<engine::Texture> clearImage)
{
    if (!SharedTarget(0)) {
        // A quarter of the screen per side, so 1920x1080 gives 480x270. Both targets are made
        // together, which is why checking the first is enough.
        const int width = engine::Screen::Width() / 4, height = engine::Screen::Height() / 4;
        SharedTarget(0) = std::make_shared<engine::RenderTexture>(width, height);
        SharedTarget(1) = std::make_shared<engine::RenderTexture>(width, height);
        SharedTarget(0)->Name = "MinigameBlurPass1";
        SharedTarget(1)->Name = "MinigameBlurPass2";
    }
    render_.RequestBlur({std::move(clearImage), SharedTarget(0), SharedTarget(1)});
    return SharedTarget(1);
}

void MinigameBorderRenderer::InitializeWithBackground(std::shared_ptr<engine::Texture> clearImage)
{
    // This copy has to come before the move below, which leaves clearImage empty.
    background_ = clearImage; // kept until the blur has read it
    std::shared_ptr<engine::RenderTexture> blurred = BlurClearImage(std::move(clearImage));
    if (parts_.Border)
        if (auto* renderer = parts_.Border->GetComponent<engine::MeshRenderer>()) {
            if (!renderer->SharedMaterial) renderer->SharedMaterial = std::make_shared<engine::Material>();
            renderer->SharedMaterial->MainTexture = blurred;
            renderer->MarkDirty();
        }
    FitToScreen();
}

void MinigameBorderRenderer::FitToScreen()
{
    kLog.Debug("Refitting border to screen.");
    if (!parts_.Border) return;
    engine::Camera* camera = parts_.Border->GetComponentInParent<engine::Camera>(true);
    if (!camera || !camera->Orthographic) return;
    // Without the casts this would be an integer division, and 1920 / 1080 would give 1.
    const float aspect = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    const float s = camera->OrthographicSize;
    engine::Transform& t = parts_.Border->Transform();
    // OrthographicSize is half the view's height. With size 5 at 1920x1080 the corner lies at
    // about (-8.89, -5) and the quad measures about 17.78 by 10, covering the view exactly.
    t.SetLocalPosition({-aspect * s, -s, 1});
    t.SetLocalScale({aspect * 2 * s, 2 * s, 1});
    if (parts_.CloseButton)
        if (auto* canvas = parts_.CloseButton->Object().GetComponentInParent<engine::Canvas>(true)) {
            const auto* canvasRect = canvas->Object().GetComponent<engine::RectTransform>();
            // A canvas not laid out yet has no width: the button keeps its place until the next refit.
            const float width = canvasRect ? canvasRect->GetRect().Width : 0;
            // The horizontal inset grows with the canvas: a width of 1000 puts the button at x =
            // -44.5, while y stays at -5.
            if (width > 0) parts_.CloseButton->SetAnchoredPosition({width * -0.0445f, -5});
        }
}

void MinigameResolutionWatcher::Start()
{
    // Taking the size here keeps the first Update from refitting when nothing has changed.
    lastWidth_ = engine::Screen::Width();
    lastHeight_ = engine::Screen::Height();
}

void MinigameResolutionWatcher::Update()
{
    if (engine::Screen::Width() == lastWidth_ && engine::Screen::Height() == lastHeight_) return;
    // Stored before the refit, so one change of size leads to one refit.
    lastWidth_ = engine::Screen::Width();
    lastHeight_ = engine::Screen::Height();
    if (auto* border = GetComponent<MinigameBorderRenderer>()) border->FitToScreen();
}

} // namespace QMX::Minigames
