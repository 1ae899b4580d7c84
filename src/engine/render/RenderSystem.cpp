#include "engine/render/RenderSystem.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/render/Camera.hpp"
#include "engine/render/EdgeCut.hpp"
#include "engine/render/ProjectionCache.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/ThreadPool.hpp"

namespace engine {
namespace {

// Consecutive renderers with one texture share a draw call up to this many vertices: a driver's cost per
// call outweighs copying the projected vertices once more.
constexpr std::size_t kBatchLimit = 1u << 20;

// A camera projects on helper threads only from this many vertices: below it, waking them costs more than
// they save.
constexpr std::size_t kSharedProjectionVertices = 8192;

SDL_Color ToSdl(Color c)
{
    const auto to8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

struct ScreenMap
{
    Rect px;
    float targetHeight;
    SDL_FPoint operator()(Vec4 c) const
    {
        const float iw = 1.0f / c.w;
        return {px.X + (c.x * iw * 0.5f + 0.5f) * px.Width,
                targetHeight - (px.Y + (c.y * iw * 0.5f + 0.5f) * px.Height)};
    }
};

/// True when all corners of the box lie outside one side of the view.
bool OutsideView(const Mat4& vp, Vec3 lo, Vec3 hi, bool orthographic, float nearPlane)
{
    int outside[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vec3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vec4 c = vp * Vec4{p.x, p.y, p.z, 1};
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += !orthographic && c.w < nearPlane;
    }
    return std::any_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

/// Front faces wind clockwise on the screen (y up), as sprites and quads are made.
bool FacesAway(const Vec4& a, const Vec4& b, const Vec4& c)
{
    const float ax = a.x / a.w, ay = a.y / a.w;
    const float cross = (b.x / b.w - ax) * (c.y / c.w - ay) - (b.y / b.w - ay) * (c.x / c.w - ax);
    return cross >= 0;
}

} // namespace

struct RenderSystem::View
{
    const CameraProjection& Cam;
    Mat4 ViewProjection;
    float TargetHeight;
    std::optional<LensDistortion> Distortion;
    bool CutAtEdges;
};

RenderSystem::RenderSystem(std::size_t projectionHelpers) : helperCount_(projectionHelpers) {}

RenderSystem::~RenderSystem() = default;

std::size_t RenderSystem::DefaultProjectionHelpers()
{
    return std::min<std::size_t>(3, std::thread::hardware_concurrency() / 2);
}

void RenderSystem::RequestBlur(BlurRequest request)
{
    if (!request.Source || !request.Horizontal || !request.Result) return;
    std::erase_if(blurs_, [&](const BlurRequest& b) { return b.Result == request.Result; });
    blurs_.push_back(std::move(request));
}

void RenderSystem::Render(RenderDevice& device, CoveredRows covered)
{
    for (BlurRequest& blur : blurs_)
        BlurPass::Apply(device.Sdl(), *blur.Source, *blur.Horizontal, *blur.Result);
    blurs_.clear();
    Screen::SetSize(device.Width(), device.Height());
    cameras_.clear();
    for (Camera* c : RenderRegistry::Instance().Cameras())
        if (c->IsActiveAndEnabled() && !c->RedrawOnChange) cameras_.push_back(c);
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
        if ((a->TargetTexture != nullptr) != (b->TargetTexture != nullptr)) return a->TargetTexture != nullptr;
        return a->Depth < b->Depth;
    });
    stats_ = {};
    for (Camera* c : cameras_) {
        // Only a camera that paints the whole screen itself: one drawn over another needs what lies under it.
        const bool scaled = renderScale_ < 1 && device.IsSoftware() && !c->TargetTexture && c->ViewportRect == Rect{} &&
                            c->ClearFlags == CameraClearFlags::SolidColor;
        if (scaled)
            RenderScaled(device, *c, covered);
        else
            RenderCamera(device, *c, covered);
    }
}

void RenderSystem::SetRenderScale(float scale)
{
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.1f, 1.0f) : 1.0f;
    if (renderScale_ >= 1) scaled_.reset();
}

void RenderSystem::RenderScaled(RenderDevice& device, Camera& camera, CoveredRows covered)
{
    const int w = std::max(1, static_cast<int>(std::lround(device.Width() * renderScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(device.Height() * renderScale_)));
    if (!scaled_ || scaled_->Width() != w || scaled_->Height() != h) scaled_ = std::make_shared<RenderTexture>(w, h);
    SDL_Renderer* sdl = device.Sdl();
    SDL_Texture* picture = scaled_->DeviceTexture(sdl);
    if (!picture) {
        RenderCamera(device, camera); // no picture of that size here: at full size, as without a scale
        return;
    }
    // The rows the UI covers are left out of the smaller picture as they are of the screen (which also has SDL
    // clip what reaches past them, as it does on the screen).
    const CoveredRows rows{static_cast<int>(covered.Top * renderScale_),
                           static_cast<int>(covered.Bottom * renderScale_)};
    camera.TargetTexture = scaled_;
    scaling_ = true;
    RenderCamera(device, camera, rows);
    scaling_ = false;
    camera.TargetTexture = nullptr;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    SDL_RenderCopy(sdl, picture, nullptr, nullptr);
    ++stats_.DrawCalls;
    ++stats_.ScaledCameras;
}

void RenderSystem::RenderCamera(RenderDevice& device, Camera& camera, CoveredRows covered)
{
    SDL_Renderer* sdl = device.Sdl();
    SDL_Texture* target = camera.TargetTexture ? camera.TargetTexture->DeviceTexture(sdl) : nullptr;
    // A target the renderer cannot make (too large, say) leaves the camera dark rather than painting the screen.
    if (camera.TargetTexture && !target) return;
    // Changing targets costs a flush in some drivers: only when it really changes.
    if (SDL_GetRenderTarget(sdl) != target) SDL_SetRenderTarget(sdl, target);

    const CameraProjection cam = camera.Projection();
    const Rect px = cam.PixelRect();
    const float targetHeight = static_cast<float>(cam.TargetHeight);
    const bool wholeTarget = camera.ViewportRect == Rect{};
    const SDL_Rect viewport{static_cast<int>(std::lround(px.X)),
                            static_cast<int>(std::lround(targetHeight - px.Y - px.Height)),
                            static_cast<int>(std::lround(px.Width)), static_cast<int>(std::lround(px.Height))};
    // Triangles reaching past a part-screen camera's rectangle must not paint the rest of the target, nor the
    // screen's rows an opaque bar covers: the driver fills no pixel there.
    SDL_Rect drawn = viewport;
    if (!target || scaling_) {
        const int top = std::max(drawn.y, covered.Top);
        const int bottom = std::min(drawn.y + drawn.h, static_cast<int>(targetHeight) - covered.Bottom);
        drawn.h = bottom - top;
        drawn.y = top;
    }
    // An empty clip would draw everywhere: a camera of which nothing shows draws nothing.
    const bool shows = drawn.w > 0 && drawn.h > 0;
    const bool clipped = shows && (!wholeTarget || drawn.y != viewport.y || drawn.h != viewport.h);
    if (clipped) SDL_RenderSetClipRect(sdl, &drawn);
    if (camera.ClearFlags == CameraClearFlags::SolidColor) {
        const SDL_Color c = ToSdl(camera.BackgroundColor);
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
        if (wholeTarget)
            SDL_RenderClear(sdl); // the whole target: the cheap path
        else {
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(sdl, &viewport);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        }
    }

    if (!shows) {
        if (target) SDL_SetRenderTarget(sdl, nullptr);
        return;
    }

    View view{cam, cam.ViewProjectionMatrix(), targetHeight, std::nullopt, !device.IsSoftware()};
    if (camera.RenderPostProcessing)
        if (const PostProcessVolume* volume = PostProcessVolume::Active())
            if (volume->Profile.LensDistortion && volume->Profile.LensDistortion->IsActive())
                view.Distortion = volume->Profile.LensDistortion;
    const Vec3 forward = cam.Forward();
    items_.clear();
    for (Renderer* r : RenderRegistry::Instance().Renderers()) {
        if (!r->IsActiveAndEnabled() || !(camera.CullingMask & (1u << r->Object().Layer()))) continue;
        const WorldGeometry& g = r->Geometry();
        if (g.Indices.empty()) continue;
        const Vec3 centre = (g.BoundsMin + g.BoundsMax) * 0.5f;
        items_.push_back({r, &g, Vec3::Dot(centre - cam.Position, forward)});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.renderer->SortingLayer != b.renderer->SortingLayer)
            return a.renderer->SortingLayer < b.renderer->SortingLayer;
        if (a.renderer->SortingOrder != b.renderer->SortingOrder)
            return a.renderer->SortingOrder < b.renderer->SortingOrder;
        if (a.renderer->RenderQueue() != b.renderer->RenderQueue())
            return a.renderer->RenderQueue() < b.renderer->RenderQueue();
        if (a.depth != b.depth) return a.depth > b.depth; // farther first
        return a.renderer->Serial() < b.renderer->Serial();
    });

    ProjectAll(view);
    for (const Item& item : items_) {
        ++stats_.Renderers;
        if (item.culled) {
            ++stats_.Culled;
            continue;
        }
        const auto& cache = item.renderer->Cache();
        if (cache.Indices.empty()) continue;
        stats_.Triangles += cache.Indices.size() / 3;
        Submit(sdl, item.geometry->Image, cache.Vertices, cache.Indices);
    }
    Flush(sdl);
    if (clipped) SDL_RenderSetClipRect(sdl, nullptr);
    if (target) SDL_SetRenderTarget(sdl, nullptr);
}

namespace {

bool SameDistortion(const std::optional<LensDistortion>& a, const std::optional<LensDistortion>& b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->Intensity == b->Intensity && a->Center == b->Center && a->XMultiplier == b->XMultiplier &&
           a->YMultiplier == b->YMultiplier && a->Scale == b->Scale;
}

} // namespace

void RenderSystem::ProjectAll(const View& view)
{
    std::size_t vertices = 0;
    for (const Item& item : items_)
        vertices += item.geometry->Positions.size();
    const bool shared = helperCount_ > 0 && vertices >= kSharedProjectionVertices;
    if (shared && !helpers_) helpers_ = std::make_unique<ThreadPool>(helperCount_);
    const std::size_t threads = shared ? 1 + helpers_->Size() : 1;
    if (scratch_.size() < threads) scratch_.resize(threads);
    for (Scratch& s : scratch_)
        s.Reprojected = 0;
    stats_.ProjectingThreads = static_cast<int>(threads);

    // Each thread takes the next item until none is left; every renderer keeps its own projection, so the
    // threads share nothing but the count. The main thread takes items too and does them all if the helpers
    // are slow to wake.
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr>& errors = errors_;
    errors.assign(threads, nullptr);
    const auto work = [&](std::size_t thread) {
        try {
            for (std::size_t i = next++; i < items_.size(); i = next++)
                Project(items_[i], view, scratch_[thread]);
        } catch (...) {
            errors[thread] = std::current_exception();
            next = items_.size();
        }
    };
    if (threads > 1) {
        // Told under the lock: once the main thread sees the last helper done, no helper touches this frame.
        std::mutex m;
        std::condition_variable allDone;
        std::size_t running = threads - 1;
        for (std::size_t t = 1; t < threads; ++t)
            helpers_->Post([&, t] {
                work(t);
                std::lock_guard lock{m};
                if (--running == 0) allDone.notify_one();
            });
        work(0);
        std::unique_lock lock{m};
        allDone.wait(lock, [&] { return running == 0; });
    } else {
        work(0);
    }
    for (const Scratch& s : scratch_)
        stats_.Reprojected += s.Reprojected;
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

void RenderSystem::Project(Item& item, const View& view, Scratch& scratch)
{
    Renderer& r = *item.renderer;
    const WorldGeometry& g = *item.geometry;
    const CameraProjection& cam = view.Cam;
    const Mat4& vp = view.ViewProjection;
    const float targetHeight = view.TargetHeight;
    const std::optional<LensDistortion>& distortion = view.Distortion;
    const bool cutAtEdges = view.CutAtEdges;
    item.culled = OutsideView(vp, g.BoundsMin, g.BoundsMax, cam.Orthographic, cam.NearClipPlane);
    if (item.culled) return;
    auto& cache = r.Cache();
    std::vector<Vec4>& clip = scratch.Clip;
    const Rect px = cam.PixelRect();
    if (cache.Valid && cache.GeometryVersion == g.Version && cache.ViewProjection == vp && cache.ViewportX == px.X &&
        cache.ViewportY == px.Y && cache.ViewportW == px.Width && cache.ViewportH == px.Height &&
        cache.TargetWidth == static_cast<float>(cam.TargetWidth) && cache.TargetHeight == targetHeight &&
        cache.Orthographic == cam.Orthographic && cache.CutAtEdges == cutAtEdges &&
        SameDistortion(cache.Distortion, distortion))
        return;
    ++scratch.Reprojected;
    // The same geometry as last time: its colours and texture coordinates are in the first vertices already,
    // and only the positions move with the camera.
    const bool sameGeometry = cache.Valid && cache.GeometryVersion == g.Version;
    cache.ViewProjection = vp;
    cache.ViewportX = px.X;
    cache.ViewportY = px.Y;
    cache.ViewportW = px.Width;
    cache.ViewportH = px.Height;
    cache.TargetWidth = static_cast<float>(cam.TargetWidth);
    cache.TargetHeight = targetHeight;
    cache.CutAtEdges = cutAtEdges;
    cache.GeometryVersion = g.Version;
    cache.Orthographic = cam.Orthographic;
    cache.Distortion = distortion;
    cache.Valid = true;

    const std::size_t n = g.Positions.size();
    const ScreenMap map{px, targetHeight};
    const float nearW = cam.Orthographic ? -1e30f : cam.NearClipPlane;
    clip.resize(n);
    cache.Vertices.resize(n);
    if (!sameGeometry)
        for (std::size_t i = 0; i < n; ++i) {
            SDL_Vertex& v = cache.Vertices[i];
            v.color = ToSdl(i < g.Colors.size() ? g.Colors[i] : Color::White());
            const Vec2 uv = i < g.UVs.size() ? g.UVs[i] : Vec2{};
            v.tex_coord = {uv.x, uv.y};
        }
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = g.Positions[i];
        Vec4 c = vp * Vec4{p.x, p.y, p.z, 1};
        if (cam.Orthographic) c.w = 1;
        clip[i] = c;
        cache.Vertices[i].position = c.w >= nearW ? map(c) : SDL_FPoint{0, 0};
    }

    cache.Indices.clear();
    cache.Indices.reserve(g.Indices.size());
    const auto outside = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec4 &A = clip[a], &B = clip[b], &C = clip[c];
        return (A.x > A.w && B.x > B.w && C.x > C.w) || (A.x < -A.w && B.x < -B.w && C.x < -C.w) ||
               (A.y > A.w && B.y > B.w && C.y > C.w) || (A.y < -A.w && B.y < -B.w && C.y < -C.w);
    };
    for (std::size_t t = 0; t + 2 < g.Indices.size(); t += 3) {
        const std::uint32_t ids[3] = {g.Indices[t], g.Indices[t + 1], g.Indices[t + 2]};
        const int front = (clip[ids[0]].w >= nearW) + (clip[ids[1]].w >= nearW) + (clip[ids[2]].w >= nearW);
        if (front == 0) continue;
        if (front == 3) {
            if (outside(ids[0], ids[1], ids[2])) continue;
            if (g.CullBackFaces && FacesAway(clip[ids[0]], clip[ids[1]], clip[ids[2]])) continue;
            cache.Indices.insert(cache.Indices.end(), {int(ids[0]), int(ids[1]), int(ids[2])});
            continue;
        }
        // The triangle crosses the near plane: keep the part in front of it.
        int poly[4];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = ids[k], b = ids[(k + 1) % 3];
            const Vec4 ca = clip[a], cb = clip[b];
            const bool inA = ca.w >= nearW, inB = cb.w >= nearW;
            if (inA) poly[count++] = static_cast<int>(a);
            if (inA != inB) {
                const float s = (nearW - ca.w) / (cb.w - ca.w);
                const Vec4 c = ca + (cb - ca) * s;
                SDL_Vertex v = Between(cache.Vertices[a], cache.Vertices[b], s);
                v.position = map(c);
                cache.Vertices.push_back(v);
                poly[count++] = static_cast<int>(cache.Vertices.size() - 1);
            }
        }
        for (int k = 1; k + 1 < count; ++k)
            cache.Indices.insert(cache.Indices.end(), {poly[0], poly[k], poly[k + 1]});
    }
    if (distortion) {
        // Bent in the camera's own pixels, counted from its bottom-left corner as screen points are.
        const Vec2 size{px.Width, px.Height};
        const LensDistortion::Prepared bend = distortion->Prepare();
        // Only what a kept triangle draws where triangles were left out: most of a large mesh lies outside the
        // view, while a small one in view has all its vertices drawn.
        const bool culled = cache.Indices.size() < g.Indices.size();
        if (culled) {
            scratch.Used.assign(cache.Vertices.size(), 0);
            for (int i : cache.Indices)
                scratch.Used[static_cast<std::size_t>(i)] = 1;
        }
        for (std::size_t i = 0; i < cache.Vertices.size(); ++i) {
            if (culled && !scratch.Used[i]) continue;
            SDL_Vertex& v = cache.Vertices[i];
            const Vec2 bent = bend.Distort({v.position.x - px.X, targetHeight - v.position.y - px.Y}, size);
            v.position = {bent.x + px.X, targetHeight - (bent.y + px.Y)};
        }
    }
    // SDL's software renderer clips as it fills, and covers a target's last row and column by its own rule.
    if (cutAtEdges)
        CutAtTargetEdges(cache.Vertices, cache.Indices, scratch.Cut, static_cast<float>(cam.TargetWidth), targetHeight);
}

void RenderSystem::Submit(SDL_Renderer* sdl, Texture* texture, const std::vector<SDL_Vertex>& v,
                          const std::vector<int>& idx)
{
    if (v.size() > kBatchLimit) {
        Flush(sdl);
        SDL_RenderGeometry(sdl, texture ? texture->DeviceTexture(sdl) : nullptr, v.data(), static_cast<int>(v.size()),
                           idx.data(), static_cast<int>(idx.size()));
        ++stats_.DrawCalls;
        return;
    }
    if (texture != batchTexture_ || batchVertices_.size() + v.size() > 4 * kBatchLimit) Flush(sdl);
    batchTexture_ = texture;
    const int base = static_cast<int>(batchVertices_.size());
    batchVertices_.insert(batchVertices_.end(), v.begin(), v.end());
    for (int i : idx)
        batchIndices_.push_back(base + i);
}

void RenderSystem::Flush(SDL_Renderer* sdl)
{
    if (!batchIndices_.empty()) {
        SDL_RenderGeometry(sdl, batchTexture_ ? batchTexture_->DeviceTexture(sdl) : nullptr, batchVertices_.data(),
                           static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                           static_cast<int>(batchIndices_.size()));
        ++stats_.DrawCalls;
    }
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
}

} // namespace engine
