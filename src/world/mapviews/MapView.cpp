/*
 * Keeps map plates on the screen point of a world place and drives a progress marker on the
 * ground. InitMapView gives a plate its host and its tracked object; from then on LateUpdate lifts
 * the tracked position, projects it through a projection shared across this file, bends the result
 * if there is a curvature handler, and moves the plate. A plate is moved again only when its
 * lifted point, the projection's generation or its own standing place has changed. The ground
 * marker projects nothing: it is scaled in Initialize and then follows the signals of the work it
 * watches until OnDestroy.
 */
#include "world/mapviews/MapView.hpp"

#include <algorithm>
#include <cmath>

#include "core/config/GameConfig.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "world/camera/CameraController.hpp"
#include "world/strategic/StrategicCurvatureHandler.hpp"

namespace QMX::World {
namespace {

/// One camera's projection, rebuilt only when the camera moved or its lens or target changed; the many plates
/// of a frame share it.
struct SharedProjection
{
    const engine::Camera* Camera = nullptr;
    std::uint32_t Version = 0;
    float FieldOfView = 0, OrthographicSize = 0, Near = 0, Far = 0;
    bool Orthographic = false;
    int Width = 0, Height = 0;
    engine::Rect Viewport;
    engine::CameraProjection Projection;
    engine::Mat4 WorldToCamera, Lens;
    // Goes up by one with each rebuild, so a plate compares one number instead of two matrices. A
    // new plate remembers 0 and the first Refresh makes this 1, so its first projection is never
    // skipped.
    std::uint64_t Generation = 0;

    void Refresh(const engine::Camera& c)
    {
        const std::uint32_t version = c.Object().Transform().Version();
        const int w = c.PixelWidth(), h = c.PixelHeight();
        // Floats are compared exactly, since even a tiny change must reach the plates. Only one
        // camera is remembered: two cameras taking turns would cause a rebuild at every call.
        if (Camera == &c && Version == version && FieldOfView == c.FieldOfView &&
            OrthographicSize == c.OrthographicSize && Near == c.NearClipPlane && Far == c.FarClipPlane &&
            Orthographic == c.Orthographic && Width == w && Height == h && Viewport == c.ViewportRect)
            return;
        // Each value compared above is stored here; one that is compared but not stored could
        // force a rebuild on every call.
        Camera = &c;
        Version = version;
        FieldOfView = c.FieldOfView;
        OrthographicSize = c.OrthographicSize;
        Near = c.NearClipPlane;
        Far = c.FarClipPlane;
        Orthographic = c.Orthographic;
        Width = w;
        Height = h;
        Viewport = c.ViewportRect;
        Projection = c.Projection();
        WorldToCamera = Projection.WorldToCameraMatrix();
        Lens = Projection.ProjectionMatrix();
        ++Generation;
    }
    engine::Vec3 ToScreen(engine::Vec3 world) const
    {
        const engine::Vec3 cam = WorldToCamera.MultiplyPoint3x4(world);
        const engine::Vec4 clip = Lens * engine::Vec4{cam.x, cam.y, cam.z, 1};
        // An orthographic lens needs no perspective divide. A w of exactly 0 is swapped for a tiny
        // number to avoid dividing by zero.
        const float w = Orthographic ? 1.0f : (clip.w != 0 ? clip.w : 1e-12f);
        // Maps -1..1 to 0..1: a divided x of 0.5 becomes (0.5 + 1) * 0.5 = 0.75.
        return Projection.ViewportToScreenPoint({(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, cam.z});
    }
};

SharedProjection g_projection;

} // namespace

void MapView::InitMapView(engine::SceneObject& trackedObject, engine::SceneObject& viewHost)
{
    Object().SetLayer(UiLayer);
    Object().SetParent(&viewHost, true);
    if (cameras_) SetMainCamera(cameras_->MainCamera());
    tracked_ = &trackedObject;
}

void MapView::LateUpdate()
{
    engine::SceneObject* tracked = tracked_.Get();
    engine::Camera* camera = MainCamera();
    // Before InitMapView, or once the tracked object or camera is gone, the plate is left where it
    // is.
    if (!tracked || !camera) return;
    // Stands ahead of the early return below, so it also runs in frames where the plate is not
    // moved.
    BillboardStep();
    const engine::Vec3 p = tracked->Transform().Position();
    const engine::Vec2 shift = PlanarShift();
    const engine::Vec3 lifted{p.x + shift.x, p.y + shift.y, p.z - MapViewHeight()};
    // Has to come before Generation is read, or the plate would be checked against an outdated
    // projection.
    g_projection.Refresh(*camera);
    // The strategic lens bends with the camera's height, which moves the camera too: same camera, same bend.
    // The plate is placed in its host's space: when the host moved or scaled since (a resized window gives the
    // HUD's canvas a new scale after the plates were placed), the same screen point is placed again.
    if (lifted == projectedFrom_ && g_projection.Generation == projectedWith_ && StandsWherePlaced()) return;
    projectedFrom_ = lifted;
    projectedWith_ = g_projection.Generation;
    const engine::Vec3 screen = g_projection.ToScreen(lifted);
    const engine::Vec2 bent = curvature_ ? curvature_->Project({screen.x, screen.y}) : engine::Vec2{screen.x, screen.y};
    SetScreenPosition(bent);
}

bool MapView::StandsWherePlaced() const
{
    const engine::Vec3 at = Object().Transform().Position();
    const engine::Vec2 placed = ScreenPosition();
    // Half a unit of drift is tolerated on each axis: 100.4 against 100 still stands, 100.5 does
    // not.
    return std::fabs(at.x - placed.x) < 0.5f && std::fabs(at.y - placed.y) < 0.5f;
}

float MapObjectMapView::MapViewHeight() const
{
    return config_.DefaultMapViewHeight();
}

void MapObjectMapView::Initialize(const Core::IIdentifiable& mapObject, engine::SceneObject& viewHost,
                                  engine::SceneObject& trackedObject)
{
    Object().SetName(mapObject.Id() + "_" + mapObject.ObjectName() + "_MapView");
    InitMapView(trackedObject, viewHost);
}

void GroundView::Awake()
{
    // Takes the first component that implements the interface. The fade, the ground and the bar
    // are all optional, and later code checks for each.
    for (std::size_t i = 0; i < Object().ComponentCount() && !fade_; ++i)
        fade_ = dynamic_cast<IFadeVisibility*>(&Object().ComponentAt(i));
    if (engine::SceneObject* ground = Object().FindChild("Ground")) groundView_ = ground;
    const std::vector<IProgressBar*> bars = Object().GetComponentsInChildren<IProgressBar>(true);
    bar_ = bars.empty() ? nullptr : bars.front();
}

void GroundView::Initialize(IProgressable& progressable, engine::SceneObject& hostingObject)
{
    // Kept as a plain pointer and read again at each progress signal, so the work must outlive the
    // subscription.
    watched_ = &progressable;
    const engine::Collider2D* collider = hostingObject.GetComponentInChildren<engine::Collider2D>(true);
    if (collider && groundView_) {
        const engine::Vec3 scale = collider->Object().Transform().LossyScale();
        // The larger ratio wins, so neither side falls short of the collider's scale: 60 by 21
        // gives max(2, 1) = 2.
        const float s = std::max(scale.x / TemplateWidth, scale.y / TemplateHeight);
        groundView_->Transform().SetLocalScale({s, s, 0});
    }
    if (engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>()) group->SetAlpha(0);
    if (bar_) bar_->SetProgress(progressable.Progress());
    // The first state is set at once; later status changes are animated.
    ShowFor(progressable.ProgressStatus(), false);
    onProgress_ = progressable.OnProgressChanged().Subscribe([this](Core::ProgressionStatus) {
        if (bar_ && watched_) bar_->SetProgress(watched_->Progress());
    });
    onStatus_ = progressable.OnStatusChanged().Subscribe([this](Core::ProgressionStatus s) { ShowFor(s, true); });
}

void GroundView::ShowFor(Core::ProgressionStatus status, bool animate)
{
    if (fade_) fade_->Show(status != Core::ProgressionStatus::Paused, animate);
}

void GroundView::OnDestroy()
{
    // The handlers capture this, so they must not outlive the marker.
    if (fade_) fade_->StopFade();
    onProgress_ = {};
    onStatus_ = {};
}

} // namespace QMX::World
