/*
 * Lays the UI out and draws it. Update places the root canvases, runs the layout passes that are
 * due and gathers the active graphics into sorted draw lists, each item with its clip, group alpha
 * and node index. Render then walks these lists, works out each object's axes from its parent's,
 * and either hands triangles to the batcher or draws whole rectangles and cached pictures
 * directly. It relies on the lists and nodes of the last Update. Whatever bypasses the batcher, or
 * changes the clip or the target, calls Flush first so that the drawing order holds.
 */
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiKinds.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "engine/ui/layout/LayoutPass.hpp"

namespace engine {

namespace {

// Shared by the whole process rather than kept per UiSystem, which is why the accessors can be
// static.
float g_delta = 0;
// A counter rather than a flag: a rebuild asked for inside a pass nests, and InLayoutPass must
// stay true until the outermost scope ends.
int g_layoutDepth = 0;

struct LayoutScope
{
    LayoutScope() { ++g_layoutDepth; }
    ~LayoutScope() { --g_layoutDepth; }
};

// Safe-area fitters are applied first, so the pass works with the rectangles they leave. The dirty
// mark is cleared last, which also drops marks the pass itself put on this canvas.
void RunLayout(Canvas& canvas)
{
    LayoutScope scope;
    SceneObject& o = canvas.Object();
    for (SafeAreaFitter* f : o.GetComponentsInChildren<SafeAreaFitter>())
        f->Apply({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
    LayoutPass::Run(o);
    canvas.ClearLayoutDirty();
}

/// Whether a nested canvas's layout depends on nothing above it: its parent has no layout controller.
bool IsLaidOutAlone(const Canvas& canvas)
{
    const SceneObject* parent = canvas.Object().Parent();
    if (!parent || !parent->GetComponent<RectTransform>()) return false;
    // Goes by type alone, so a controller that is switched off counts as well and leaves the pass
    // to the root.
    for (std::size_t i = 0; i < parent->ComponentCount(); ++i)
        if (UiKind::Of(parent->ComponentAt(i)).IsController()) return false;
    return true;
}

/// Sizes and places a root canvas on the screen or its camera.
void PlaceRoot(Canvas& canvas, int screenW, int screenH)
{
    RectTransform* rt = canvas.GetComponent<RectTransform>();
    if (!rt) return;
    if (canvas.Mode() == RenderMode::WorldSpace) {
        // A world-space canvas keeps its own size, position and scale; the screen has no say in
        // them.
        rt->SetRootRect(rt->SizeDelta());
        return;
    }
    Rect area{0, 0, static_cast<float>(screenW), static_cast<float>(screenH)};
    // A camera canvas without a camera falls back to the whole screen, matching Collect, which
    // sorts it as an overlay.
    if (canvas.Mode() == RenderMode::ScreenSpaceCamera && canvas.WorldCamera()) {
        const Rect px = canvas.WorldCamera()->Projection().PixelRect();
        area = px;
    }
    float scale = canvas.ScaleFactor();
    if (auto* scaler = canvas.GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        scale = scaler->ComputeScale({area.Width, area.Height});
    // Written as a negation so that NaN is caught along with zero and negative values; the
    // divisions below need a positive scale.
    if (!(scale > 0)) scale = 1;
    canvas.SetScaleFactor(scale);
    // A 1920x1080 area at scale 0.75 is 2560x1440 units, and the local scale of 0.75 set below
    // turns units back into pixels.
    const Vec2 size{area.Width / scale, area.Height / scale};
    const Rect before = rt->GetRect();
    rt->SetRootRect(size);
    // Only a real change of size asks for a pass, so an unchanged screen does not lay everything
    // out each frame.
    if (!(before == rt->GetRect())) canvas.MarkLayoutDirty();
    const Vec2 pivot = rt->Pivot();
    auto& t = canvas.Transform();
    // The object sits at its pivot, in pixels with y upwards: a centred pivot on 1920x1080 gives
    // (960, 540).
    const Vec3 pos{area.X + area.Width * pivot.x, area.Y + area.Height * pivot.y, 0};
    if (!(t.Position() == pos)) t.SetPosition(pos);
    if (!(t.LocalScale() == Vec3{scale, scale, 1})) t.SetLocalScale({scale, scale, 1});
    t.SetRotation({});
}

// Rectangles that merely touch do not intersect: x from 0 to 10 and from 10 to 20 gives width 0
// and false. The result is written even then, never with a negative size. It may be the same
// object as an input, since the corners are worked out before it is assigned.
bool Intersect(const Rect& a, const Rect& b, Rect& out)
{
    const float x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const float x1 = std::min(a.X + a.Width, b.X + b.Width), y1 = std::min(a.Y + a.Height, b.Y + b.Height);
    out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return x1 > x0 && y1 > y0;
}

/// An object's axes from its whole transform chain (a list's root, under objects that are not gathered).
UiPlacement PlaceFromChain(const Transform& t)
{
    // Each axis is a transformed unit point minus the transformed origin, so it carries the scale
    // and rotation of every ancestor.
    const Vec3 o = t.TransformPoint({0, 0, 0});
    return {o, t.TransformPoint({1, 0, 0}) - o, t.TransformPoint({0, 1, 0}) - o, t.TransformPoint({0, 0, 1}) - o};
}

/// An object's axes from its parent's and its own local pose.
UiPlacement PlaceUnder(const UiPlacement& p, const Transform& t)
{
    // Expresses a local vector in the parent's axes. With a parent at (100, 50) scaled by 2 and a
    // child at local (10, 0) scaled by 3, the child's origin is (120, 50) and its X axis is 6
    // long.
    auto apply = [&p](Vec3 v) { return p.X * v.x + p.Y * v.y + p.Z * v.z; };
    const Vec3 l = t.LocalPosition(), s = t.LocalScale();
    const Quaternion q = t.LocalRotation();
    // Without rotation each axis is the parent's, merely scaled. An upright parent thus gives
    // exact zeros off the axis, which Render compares with ==.
    if (q == Quaternion{}) return {p.O + apply(l), p.X * s.x, p.Y * s.y, p.Z * s.z};
    return {p.O + apply(l), apply(q * Vec3{s.x, 0, 0}), apply(q * Vec3{0, s.y, 0}), apply(q * Vec3{0, 0, s.z})};
}

std::uint8_t ToByte(float v)
{
    // Clamping comes first so that a value above 1 cannot wrap round in the byte; 0.5 becomes 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

UiSystem* UiSystem::Current()
{
    return Ambient<UiSystem>::Current();
}

float UiSystem::DeltaTime()
{
    return g_delta;
}

void UiSystem::SetDeltaTime(float unscaledDeltaSeconds)
{
    g_delta = unscaledDeltaSeconds;
}

bool UiSystem::InLayoutPass()
{
    return g_layoutDepth > 0;
}

void UiSystem::RebuildLayout(RectTransform& rt)
{
    Canvas* canvas = rt.GetCanvas();
    // Outside any canvas there is no root to place, so only this object's subtree is laid out.
    if (!canvas) {
        LayoutScope scope;
        LayoutPass::Run(rt.Object());
        return;
    }
    // Climbs through the nested canvases to the root, starting each step at the parent so that the
    // same canvas is not found again.
    while (!canvas->IsRootCanvas())
        canvas = canvas->Object().Parent()->GetComponentInParent<Canvas>(true);
    // Placed first, so the pass runs against the present screen size even before the next Update.
    PlaceRoot(*canvas, Screen::Width(), Screen::Height());
    RunLayout(*canvas);
}

void UiSystem::Update(float unscaledDeltaSeconds)
{
    g_delta = unscaledDeltaSeconds;
    ambient_.MakeCurrent();
    screenW_ = Screen::Width();
    screenH_ = Screen::Height();
    stats_.LayoutPasses = 0;
    // What was drawn last frame and changed its scale on screen since lays itself out again in the passes below.
    for (const UiDrawList& list : lists_)
        for (const UiDrawItem& item : list.Items)
            if (Graphic* g = item.Item.Get(); g && g->IsActiveAndEnabled()) g->FollowScreenScale();
    roots_.clear();
    for (Canvas* c : Canvas::All())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots_.push_back(c);
    laidOut_.clear();
    for (Canvas* c : roots_) {
        PlaceRoot(*c, screenW_, screenH_);
        // Both marks are read after PlaceRoot, which may itself set the dirty one; read earlier, a
        // resize would be laid out a frame late.
        if (c->Moved()) {
            c->ClearMoved();
            c->MarkLayoutDirty();
        }
        if (c->LayoutDirty()) {
            RunLayout(*c);
            laidOut_.push_back(c);
            ++stats_.LayoutPasses;
        }
    }
    // A nested canvas marks itself. When nothing above it lays it out (its parent has no layout controller),
    // its own subtree is the whole pass: a plate whose content changed costs its own objects only, and one that
    // only moved is placed again without a pass. Otherwise its root does the pass, once however many of its
    // canvases moved (and not again when it ran above: that pass saw the same marks).
    dirtyRoots_.clear();
    alone_.clear();
    for (Canvas* c : Canvas::All()) {
        if (c->IsRootCanvas() || !(c->LayoutDirty() || c->Moved())) continue;
        // Remembered before the marks are cleared: it tells a canvas that needs a pass from one
        // that only has to be placed again.
        const bool dirty = c->LayoutDirty();
        c->ClearLayoutDirty();
        c->ClearMoved();
        Canvas* root = c->RootCanvas();
        while (!root->IsRootCanvas())
            root = root->Object().Parent()->GetComponentInParent<Canvas>(true);
        if (std::find(laidOut_.begin(), laidOut_.end(), root) != laidOut_.end()) continue;
        if (IsLaidOutAlone(*c))
            alone_.push_back({c, root, dirty});
        else if (std::find(dirtyRoots_.begin(), dirtyRoots_.end(), root) == dirtyRoots_.end())
            dirtyRoots_.push_back(root);
    }
    for (Canvas* root : dirtyRoots_) {
        RunLayout(*root);
        ++stats_.LayoutPasses;
    }
    for (const Alone& a : alone_) {
        // A canvas later in the loop above may have queued this root after the entry was made; the
        // root's pass has then covered this canvas too.
        if (std::find(dirtyRoots_.begin(), dirtyRoots_.end(), a.Root) != dirtyRoots_.end()) continue;
        // The rectangle is brought up to date with its parent first, since the pass lays the
        // content out inside it.
        if (auto* rt = a.Nested->GetComponent<RectTransform>()) rt->UpdateRectFromParent();
        if (!a.Dirty) continue;
        RunLayout(*a.Nested);
        ++stats_.LayoutPasses;
    }
    // Both start empty, so a node index held by a draw item is good only until the next Update.
    lists_.clear();
    nodes_.clear();
    for (Canvas* c : roots_)
        Collect(*c);
    // Camera and world canvases come before overlays whatever their order: a world canvas at 5 is
    // drawn before an overlay at 0. Equal ones keep the order they were collected in, so a nested
    // canvas with its root's sorting order still follows that root.
    std::stable_sort(lists_.begin(), lists_.end(), [](const UiDrawList& a, const UiDrawList& b) {
        if (a.Overlay != b.Overlay) return !a.Overlay;
        return a.SortingOrder < b.SortingOrder;
    });
}

void UiSystem::Collect(Canvas& root)
{
    lists_.push_back({});
    UiDrawList& l = lists_.back();
    l.Owner = &root;
    l.Root = &root;
    l.SortingOrder = root.SortingOrder();
    l.Overlay = root.Mode() == RenderMode::ScreenSpaceOverlay ||
                (root.Mode() == RenderMode::ScreenSpaceCamera && !root.WorldCamera());
    int depth = 0;
    // The list is passed by index because nested canvases append to lists_, which can move its
    // elements; the reference above must not be used after this call. The depth counter is shared
    // by the whole tree under this root, nested canvases included.
    CollectNode(root.Object(), -1, lists_.size() - 1, -1, 1, true, true, depth);
}

// Clip, alpha and the two switches are passed by value, so a change made here reaches the object's
// children but not its siblings. Depth is the exception: it counts on through the whole tree.
void UiSystem::CollectNode(SceneObject& o, int parentNode, std::size_t list, int clip, float alpha, bool interactable,
                           bool blocks, int& depth)
{
    if (!o.ActiveInHierarchy()) return;
    const int node = static_cast<int>(nodes_.size());
    // A parent is always pushed before its children, so the Parent link points to a lower index
    // and following it ends at the root's -1.
    nodes_.push_back({&o, parentNode});
    // One pass over the components, without allocating: groups, a nested canvas, a mask, graphics.
    Canvas* nestedCanvas = nullptr;
    RectMask* rectMask = nullptr;
    const std::size_t count = o.ComponentCount();
    // Each component's kind is looked up once here and kept for the graphics below.
    constexpr std::size_t kKept = 16;
    const UiKind* kinds[kKept];
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = o.ComponentAt(i);
        const UiKind& kind = UiKind::Of(c);
        // Components past the sixteenth are looked up again below. The pointers stay good when a
        // new type is added meanwhile, since stored kinds never move.
        if (i < kKept) kinds[i] = &kind;
        if (auto* g = kind.AsGroup(c)) {
            if (!g->Enabled()) continue;
            // The reset comes before the group's own values: under a parent at 0.5, a group at 0.8
            // that ignores its parents gives 0.8, not 0.4.
            if (g->IgnoreParentGroups) {
                alpha = 1;
                interactable = blocks = true;
            }
            alpha *= g->Alpha();
            interactable = interactable && g->Interactable;
            blocks = blocks && g->BlocksRaycasts;
        } else if (auto* cv = kind.AsCanvas(c))
            nestedCanvas = cv;
        else if (auto* m = kind.AsMask(c))
            rectMask = m;
    }
    // A switched-off canvas draws nothing below it (plates culled off screen).
    if (nestedCanvas && !nestedCanvas->Enabled() && lists_[list].Owner != nestedCanvas) return;
    // A canvas with its own sorting gets its own list, so it can be sorted apart from its root.
    // The Owner test keeps a canvas that already owns the current list from opening another.
    if (Canvas* nested = nestedCanvas;
        nested && nested->IsActiveAndEnabled() && nested->OverrideSorting() && lists_[list].Owner != nested) {
        const std::size_t parent = list;
        lists_.push_back({});
        lists_.back().Owner = nested;
        lists_.back().Root = lists_[parent].Root;
        lists_.back().SortingOrder = nested->SortingOrder();
        // Whether it is an overlay follows the root; only the sorting order is the nested canvas's
        // own.
        lists_.back().Overlay = lists_[parent].Overlay;
        list = lists_.size() - 1;
        // Masks above the nested canvas still clip it.
        if (clip >= 0) {
            // Clip indices count within one list, so the inherited rectangle is copied over and
            // becomes entry 0 there.
            const Rect inherited = lists_[parent].Clips[static_cast<std::size_t>(clip)];
            lists_[list].Clips.push_back(inherited);
            clip = 0;
        }
    }
    if (RectMask* mask = rectMask; mask && mask->Enabled()) {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            Rect r = rt->ScreenRect();
            // Positive padding widens the clip on every side: 100 wide with a padding of 8 becomes
            // 116.
            r.X -= mask->Padding;
            r.Y -= mask->Padding;
            r.Width += 2 * mask->Padding;
            r.Height += 2 * mask->Padding;
            auto& clips = lists_[list].Clips;
            // Masks that do not overlap leave a clip of zero size, which is kept on purpose:
            // Render skips its items, whereas without a clip they would be drawn in full.
            if (clip >= 0) Intersect(clips[static_cast<std::size_t>(clip)], r, r);
            clips.push_back(r);
            clip = static_cast<int>(clips.size()) - 1;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = o.ComponentAt(i);
        Graphic* g = (i < kKept ? *kinds[i] : UiKind::Of(c)).AsGraphic(c);
        if (!g || !g->IsActiveAndEnabled()) continue;
        // Only graphics that will be listed take a number, so depths run without gaps in drawing
        // order.
        g->SetDepth(depth++);
        // Held through a Ref because the graphic may be destroyed before Render, which skips items
        // whose Ref has become empty.
        lists_[list].Items.push_back({Ref<Graphic>(g), clip, node, alpha, interactable, blocks});
    }
    // Children follow the object's own graphics, so they are drawn over their parent, and later
    // siblings over earlier ones.
    for (SceneObject& child : o.Children())
        if (child.ActiveSelf()) CollectNode(child, node, list, clip, alpha, interactable, blocks, depth);
}

UiPlacement UiSystem::PlacementOf(int node)
{
    // Up to the nearest object placed this frame, checking that each step is still the object's parent (the
    // drawn object is alive, so each checked parent is), then down again.
    chain_.clear();
    int n = node;
    // A placement counts only if its stamp is the current frame. For node 7 under 3 under an
    // already placed 0, the chain holds 7 and 3.
    while (n >= 0 && placedIn_[static_cast<std::size_t>(n)] != renderFrame_) {
        chain_.push_back(n);
        const int parent = nodes_[static_cast<std::size_t>(n)].Parent;
        if (parent >= 0 &&
            nodes_[static_cast<std::size_t>(n)].Object->Parent() != nodes_[static_cast<std::size_t>(parent)].Object) {
            // Moved to another parent since the lists were made: placed from its own chain, kept for no one.
            return PlaceFromChain(nodes_[static_cast<std::size_t>(node)].Object->Transform());
        }
        n = parent;
    }
    // Runs from the topmost unplaced object down, because each step reads its parent's finished
    // placement.
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        const auto i = static_cast<std::size_t>(*it);
        const Node& nd = nodes_[i];
        const Transform& t = nd.Object->Transform();
        placements_[i] =
            nd.Parent < 0 ? PlaceFromChain(t) : PlaceUnder(placements_[static_cast<std::size_t>(nd.Parent)], t);
        placedIn_[i] = renderFrame_;
    }
    return placements_[static_cast<std::size_t>(node)];
}

void UiSystem::Flush(SDL_Renderer* sdl)
{
    // DrawRect may call this in the middle of a run; the triangles gathered so far come before its
    // quad and must go out first.
    if (!piece_.empty()) {
        batcher_.Add(pieceTexture_, piece_);
        piece_.clear();
    }
    if (!batcher_.Empty()) stats_.DrawCalls += batcher_.Flush(sdl, stats_.Triangles);
}

// Decides for each camera that redraws only on change whether its picture would differ from the
// last one, by hashing what its lists would draw. Lists shown by the same camera feed one
// signature. Render calls it before drawing anything, since both its list loop and DrawLeaned read
// the outcome.
void UiSystem::SignShown(SDL_Renderer* sdl)
{
    signing_.clear();
    for (const UiDrawList& list : lists_) {
        if (list.Root->Mode() == RenderMode::ScreenSpaceOverlay) continue;
        Camera* cam = list.Root->WorldCamera();
        if (!cam || !cam->RedrawOnChange || !cam->TargetTexture) continue;
        auto it = std::find_if(signing_.begin(), signing_.end(), [cam](const Shown& s) { return s.Viewer == cam; });
        if (it == signing_.end()) {
            // FNV-1a over everything the camera's items depend on.
            signing_.push_back({cam, cam->TargetTexture->DeviceTexture(sdl), 1469598103934665603ull, true});
            // Taken again because push_back may have moved the storage.
            it = signing_.end() - 1;
        }
        std::uint64_t& h = it->Signature;
        // Hashes the value's raw bytes, so it suits only types without padding, where equal values
        // have equal bytes. Each step builds on the last, so swapping two items changes the
        // signature as well.
        auto mix = [&h](const auto& value) {
            const auto* b = reinterpret_cast<const unsigned char*>(&value);
            for (std::size_t i = 0; i < sizeof value; ++i)
                h = (h ^ b[i]) * 1099511628211ull;
        };
        mix(list.Owner);
        for (const UiDrawItem& item : list.Items) {
            Graphic* g = item.Item.Get();
            // What is not drawn does not change the picture.
            if (!g || item.Alpha <= 0) continue;
            const UiMesh& mesh = g->GetMesh();
            if (mesh.Indices.empty()) continue;
            mix(g);
            mix(g->MeshVersion());
            mix(item.Alpha);
            mix(g->Tint());
            mix(item.Clip);
            if (item.Clip >= 0) mix(list.Clips[static_cast<std::size_t>(item.Clip)]);
            const UiPlacement at = item.Node >= 0 ? PlacementOf(item.Node) : PlaceFromChain(g->Transform());
            // The Z axis is left out because drawing uses only the origin and the X and Y axes.
            mix(at.O);
            mix(at.X);
            mix(at.Y);
            for (const UiMesh::Run& run : mesh.Runs)
                if (run.Image) {
                    mix(run.Image);
                    // A texture marked GrowsOnly counts by its address alone, so a new version of
                    // it does not cause a redraw.
                    if (!run.Image->GrowsOnly) mix(run.Image->Version());
                }
        }
    }
    for (Shown& now : signing_) {
        const auto last =
            std::find_if(shown_.begin(), shown_.end(), [&now](const Shown& s) { return s.Viewer == now.Viewer; });
        // A target that was replaced does not hold the last picture, so it is redrawn even with an
        // equal signature.
        now.Redraw = last == shown_.end() || last->Target != now.Target || last->Signature != now.Signature;
        if (!now.Redraw) ++stats_.KeptTargets;
    }
    // A camera that shows nothing this frame starts afresh when it shows something again.
    shown_.swap(signing_);
}

// Null for a camera that is not tracked, which the caller takes as a reason to draw. The pointer
// is good until the next SignShown.
const UiSystem::Shown* UiSystem::ShownBy(const Camera* camera) const
{
    const auto it = std::find_if(shown_.begin(), shown_.end(), [camera](const Shown& s) { return s.Viewer == camera; });
    return it == shown_.end() ? nullptr : &*it;
}

void UiSystem::Render(RenderDevice& device)
{
    SDL_Renderer* sdl = device.Sdl();
    stats_.DrawCalls = 0;
    stats_.Graphics = 0;
    stats_.Triangles = 0;
    stats_.CachedLabels = 0;
    stats_.KeptTargets = 0;
    // The number goes up before anything is placed, which outdates all placements of the last
    // frame at once. Every 60th frame the three picture caches are pruned.
    if (++renderFrame_ % 60 == 0) {
        labels_.Prune(renderFrame_);
        packed_.Prune(renderFrame_);
        leaned_.Prune(renderFrame_);
    }
    if (!sdl) return;
    placements_.resize(nodes_.size());
    // New entries get -1, which no frame number equals; older ones hold past frames and are just
    // as outdated.
    placedIn_.resize(nodes_.size(), -1);
    const float screenH = static_cast<float>(device.Height());
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    // With FastRects at Always on a GPU, both this and label packing can be on; DrawPicture is
    // then tried first.
    fastRects_ = FastRects == FastRectMode::Always || (FastRects == FastRectMode::Software && device.IsSoftware());
    packLabels_ = PackLabels && !device.IsSoftware();
    SignShown(sdl);
    cleared_.clear();
    SDL_Texture* target = nullptr;
    for (const UiDrawList& list : lists_) {
        const bool world = list.Root->Mode() == RenderMode::WorldSpace && list.Root->WorldCamera();
        // A camera canvas whose camera renders into a texture draws into that texture (shown elsewhere).
        float deviceW = static_cast<float>(device.Width()), deviceH = screenH;
        SDL_Texture* wanted = nullptr;
        const Camera* clearing = nullptr;
        if (list.Root->Mode() != RenderMode::ScreenSpaceOverlay)
            if (Camera* cam = list.Root->WorldCamera(); cam && cam->TargetTexture) {
                if (cam->RedrawOnChange) {
                    const Shown* shown = ShownBy(cam);
                    // The texture still holds the camera's last picture. All its lists share one
                    // entry, so they are skipped or drawn together.
                    if (shown && !shown->Redraw) continue;
                    // Only the camera's first list clears; a second one must draw over the first,
                    // not wipe it.
                    if (cam->ClearFlags == CameraClearFlags::SolidColor &&
                        std::find(cleared_.begin(), cleared_.end(), cam) == cleared_.end())
                        clearing = cam;
                }
                wanted = cam->TargetTexture->DeviceTexture(sdl);
                deviceW = static_cast<float>(cam->TargetTexture->Width());
                deviceH = static_cast<float>(cam->TargetTexture->Height());
            }
        if (wanted != target) {
            // Anything still batched belongs to the old target, so it goes out before the switch.
            Flush(sdl);
            SDL_SetRenderTarget(sdl, wanted);
            target = wanted;
        }
        if (clearing) {
            // The world pass leaves such a camera alone: its target is cleared here, before its first list.
            cleared_.push_back(clearing);
            const Color c = clearing->BackgroundColor;
            SDL_SetRenderDrawColor(sdl, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
            SDL_RenderClear(sdl);
        }
        // Neither -1 (no clip) nor an index, so the first item drawn sets the clip whatever it is.
        int currentClip = -2;
        // Sized to this list's own target, which may be a camera's texture. Begin forgets what the
        // batcher holds, hence the Flush at the end of each list.
        batcher_.Begin(deviceW, deviceH, !device.IsSoftware());
        for (const UiDrawItem& item : list.Items) {
            Graphic* alive = item.Item.Get();
            if (!alive) continue;
            Graphic& g = *alive;
            const UiMesh& mesh = g.GetMesh();
            if (mesh.Indices.empty() || item.Alpha <= 0) continue;
            if (item.Clip != currentClip) {
                // SDL applies the clip in force when a draw call is made, so pieces batched under
                // the old clip must go out before it changes.
                Flush(sdl);
                currentClip = item.Clip;
                if (item.Clip < 0)
                    SDL_RenderSetClipRect(sdl, nullptr);
                else {
                    const Rect& c = list.Clips[static_cast<std::size_t>(item.Clip)];
                    // The new index is already noted, so further items with this clip do not enter
                    // this block; the same test below stops them.
                    if (c.Width <= 0 || c.Height <= 0) continue;
                    // Rounded outwards so that partly covered pixels stay: 10.3 to 20.6 becomes 10
                    // to 21. Rows are also turned over, as the UI counts y upwards and SDL
                    // downwards: on a 1080 target, y from 100 to 150 becomes 930 to 980.
                    const int x0 = static_cast<int>(std::floor(c.X)), x1 = static_cast<int>(std::ceil(c.X + c.Width));
                    const int y0 = static_cast<int>(std::floor(deviceH - (c.Y + c.Height)));
                    const int y1 = static_cast<int>(std::ceil(deviceH - c.Y));
                    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
                    SDL_RenderSetClipRect(sdl, &r);
                }
            }
            if (item.Clip >= 0) {
                const Rect& c = list.Clips[static_cast<std::size_t>(item.Clip)];
                if (c.Width <= 0 || c.Height <= 0) continue;
            }
            ++stats_.Graphics;
            const Color tint = g.Tint();
            const float alpha = item.Alpha * tint.a;
            const UiPlacement at = item.Node >= 0 ? PlacementOf(item.Node) : PlaceFromChain(g.Transform());
            const Vec3 o = at.O, ax = at.X, ay = at.Y;
            // Mesh points lie in the object's own plane, so the Z axis is not needed. The result
            // is already in pixels except on a world canvas, whose root projects it first.
            auto toScreen = [&](Vec2 p) {
                const Vec3 w = o + ax * p.x + ay * p.y;
                const Vec2 sp = world ? list.Root->WorldToScreen(w) : Vec2{w.x, w.y};
                return SDL_FPoint{sp.x, deviceH - sp.y};
            };
            auto colourOf = [&](const Color& c) {
                return SDL_Color{ToByte(c.r * tint.r), ToByte(c.g * tint.g), ToByte(c.b * tint.b), ToByte(c.a * alpha)};
            };
            // Picture paths need an upright, unmirrored object on a flat canvas, so that it lands
            // on a plain pixel rectangle. The cast below relies on a rule: a graphic whose Leans()
            // is true must be a RawImage.
            if (!world && g.Leans() && ax.y == 0 && ay.x == 0 && ax.x > 0 && ay.y > 0) {
                // Reading its source back switches targets: the next item sets its clip again.
                const bool drawn =
                    DrawLeaned(sdl, static_cast<RawImage&>(g), ax.x, ay.y, toScreen, tint, alpha, target);
                currentClip = -2;
                if (drawn) continue;
            }
            if (fastRects_ && !world && g.PrefersPicture() && ax.y == 0 && ay.x == 0 && ax.x > 0 && ay.y > 0 &&
                DrawPicture(sdl, g, mesh, ax.x, ay.y, toScreen, tint, alpha))
                continue;
            if (packLabels_ && !world && g.PrefersPicture() && ax.y == 0 && ay.x == 0 && ax.x > 0 && ay.y > 0 &&
                AddPackedPicture(g, mesh, ax.x, ay.y, toScreen, tint, alpha))
                continue;
            for (const UiMesh::Run& run : mesh.Runs) {
                if (run.IndexCount == 0) continue;
                // Each run is one piece for the batches (a quad drawn on its own below flushes what came before).
                pieceTexture_ = run.Image;
                const int lo = run.FirstIndex, hi = run.FirstIndex + run.IndexCount;
                for (int k = lo; k < hi;) {
                    const int* ix = &mesh.Indices[static_cast<std::size_t>(k)];
                    // When a quad is refused, the loop moves on by one triangle. The quad's second
                    // triangle is indexed 2 3 0, which cannot begin the pattern DrawRect looks
                    // for, so the pairing is never shifted.
                    if (fastRects_ && !world && k + 6 <= hi && DrawRect(sdl, run.Image, mesh, ix, toScreen, colourOf)) {
                        k += 6;
                        continue;
                    }
                    for (int j = 0; j < 3; ++j) {
                        const UiVertex& src = mesh.Vertices[static_cast<std::size_t>(ix[j])];
                        piece_.push_back({toScreen(src.Position), colourOf(src.Colour), {src.Uv.x, src.Uv.y}});
                    }
                    k += 3;
                }
                // The piece is empty when DrawRect took every quad; Add returns early then, as no
                // vertex has any alpha.
                batcher_.Add(pieceTexture_, piece_);
                piece_.clear();
            }
        }
        // Has to come before the clip is lifted, or the last batches would be drawn unclipped.
        Flush(sdl);
        SDL_RenderSetClipRect(sdl, nullptr);
    }
    if (target) SDL_SetRenderTarget(sdl, nullptr);
    // Colour and alpha modulation stick to an SDL texture, so without this reset the next user of
    // the texture would draw it tinted.
    for (SDL_Texture* t : modded_) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    modded_.clear();
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
}

// Counts the pixel rows at the top and bottom that opaque overlay graphics cover over the full
// width, using the lists of the last Update. A graphic over the whole screen yields the full
// height for both.
CoveredRows UiSystem::OpaqueEdgeRows(int width, int height)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    bars_.clear();
    for (const UiDrawList& list : lists_) {
        if (list.Root->Mode() != RenderMode::ScreenSpaceOverlay) continue;
        for (const UiDrawItem& item : list.Items) {
            Graphic* g = item.Item.Get();
            // Render draws these through the same lists: whatever it skips or lets show through is left out.
            if (!g || item.Clip >= 0 || item.Alpha * g->Tint().a < 1 || g->Leans()) continue;
            const auto box = g->GetMesh().OpaqueBox();
            if (!box) continue;
            // Placed from its own chain: the placements Render keeps are made when it draws.
            const UiPlacement at = PlaceFromChain(g->Transform());
            if (at.X.y != 0 || at.Y.x != 0 || at.X.x <= 0 || at.Y.y <= 0) continue;
            const auto [lo, hi] = *box;
            // A bar must reach from the left edge to the right one; two halves side by side do not
            // add up.
            if (at.O.x + at.X.x * lo.x > 0 || at.O.x + at.X.x * hi.x < w) continue;
            // Stored as rows from the top: on a 1080 target, a box from y 1000 to 1080 becomes 0
            // to 80.
            bars_.emplace_back(h - (at.O.y + at.Y.y * hi.y), h - (at.O.y + at.Y.y * lo.y));
        }
    }
    if (bars_.empty()) return {};
    // Bars that touch or overlap add up from each edge; only whole rows count.
    std::sort(bars_.begin(), bars_.end());
    // Sorted by upper edge, each bar that starts within the covered part extends it: 0 to 60 and
    // 50 to 90 give 90, and one starting at 200 leaves a gap and adds nothing.
    float top = 0;
    for (const auto& [from, to] : bars_)
        if (from <= top) top = std::max(top, to);
    float bottom = h;
    // The same from below needs the bars ordered by lower edge, lowest first.
    std::sort(bars_.begin(), bars_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [from, to] : bars_)
        if (to >= bottom) bottom = std::min(bottom, from);
    // Rounded down so that a partly covered row does not count: 80.6 gives 80.
    return {static_cast<int>(std::floor(std::clamp(top, 0.0f, h))),
            static_cast<int>(std::floor(std::clamp(h - bottom, 0.0f, h)))};
}

// Draws a graphic as one copy of its cached picture. Until it returns true nothing has been drawn,
// so on false the caller can go on with the mesh.
template <class ToScreen>
bool UiSystem::DrawPicture(SDL_Renderer* sdl, Graphic& g, const UiMesh& mesh, float scaleX, float scaleY,
                           ToScreen& toScreen, Color tint, float alpha)
{
    const LabelCache::Entry* e = labels_.Get(g, mesh, scaleX, scaleY, renderFrame_);
    if (!e) return false;
    SDL_Texture* tex = e->Image->DeviceTexture(sdl);
    if (!tex) return false;
    // Flushed only once nothing can fail any more: what was batched earlier lies under this
    // picture.
    Flush(sdl);
    const SDL_FPoint topLeft = toScreen({e->LocalMin.x, e->LocalMax.y});
    // Whole-pixel position and the picture's own size, so its pixels are copied one to one without
    // being resampled.
    const SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(e->Image->Width()),
                        static_cast<float>(e->Image->Height())};
    const Uint8 r = ToByte(tint.r), gg = ToByte(tint.g), b = ToByte(tint.b), a = ToByte(alpha);
    SDL_SetTextureColorMod(tex, r, gg, b);
    SDL_SetTextureAlphaMod(tex, a);
    // The bitwise AND is 255 only if all four values are, so just the textures that really get a
    // tint are noted for the reset.
    if ((r & gg & b & a) != 255 && std::find(modded_.begin(), modded_.end(), tex) == modded_.end())
        modded_.push_back(tex);
    SDL_RenderCopyF(sdl, tex, nullptr, &dst);
    ++stats_.DrawCalls;
    ++stats_.CachedLabels;
    stats_.Triangles += 2;
    return true;
}

// The batched counterpart of DrawPicture: the label becomes a quad on its page's texture, so
// labels that share a page can share a draw call.
template <class ToScreen>
bool UiSystem::AddPackedPicture(Graphic& g, const UiMesh& mesh, float scaleX, float scaleY, ToScreen& toScreen,
                                Color tint, float alpha)
{
    const LabelCache::Entry* e = packed_.Get(g, mesh, scaleX, scaleY, renderFrame_);
    // A picture that has no page is left to the mesh path.
    if (!e || !e->Page) return false;
    // On whole pixels, where the picture's pixels were composed.
    const SDL_FPoint topLeft = toScreen({e->LocalMin.x, e->LocalMax.y});
    const float x0 = std::round(topLeft.x), y0 = std::round(topLeft.y);
    const float x1 = x0 + static_cast<float>(e->Width), y1 = y0 + static_cast<float>(e->Height);
    // The tint travels in the vertices instead of the texture's modulation, so labels of different
    // colours still fit into one batch.
    const SDL_Color c{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(alpha)};
    const SDL_Vertex tl{{x0, y0}, c, {e->Uv0.x, e->Uv0.y}}, tr{{x1, y0}, c, {e->Uv1.x, e->Uv0.y}},
        br{{x1, y1}, c, {e->Uv1.x, e->Uv1.y}}, bl{{x0, y1}, c, {e->Uv0.x, e->Uv1.y}};
    const SDL_Vertex quad[6] = {tl, tr, br, br, bl, tl};
    batcher_.Add(e->Page, quad);
    ++stats_.CachedLabels;
    return true;
}

// Draws a leaning image through a picture made for its exact size on screen. A false result sends
// the caller on to the ordinary mesh.
template <class ToScreen>
bool UiSystem::DrawLeaned(SDL_Renderer* sdl, RawImage& image, float scaleX, float scaleY, ToScreen& toScreen,
                          Color tint, float alpha, SDL_Texture* current)
{
    const RectTransform* rt = image.Rect();
    if (!rt) return false;
    const Rect r = rt->GetRect();
    const int width = static_cast<int>(std::lround(r.Width * scaleX));
    const int height = static_cast<int>(std::lround(r.Height * scaleY));
    // A camera that kept its target this frame has nothing new for the picture.
    const Texture* source = image.GetTexture().get();
    // An image without a texture matches nothing here, because every tracked camera has a target.
    const bool kept = std::any_of(shown_.begin(), shown_.end(), [source](const Shown& s) {
        return !s.Redraw && s.Viewer->TargetTexture.get() == source;
    });
    // Making the picture may switch the render target, so earlier pieces go out first, while their
    // own target is still set.
    Flush(sdl);
    const Texture* picture = leaned_.Get(sdl, image, width, height, !kept, current, renderFrame_);
    if (!picture) return false;
    SDL_Texture* tex = const_cast<Texture*>(picture)->DeviceTexture(sdl);
    if (!tex) return false;
    const SDL_FPoint topLeft = toScreen({r.X, r.Y + r.Height});
    const SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(width),
                        static_cast<float>(height)};
    // The image's own colour is multiplied in here, whereas DrawPicture applies the tint alone.
    const Color c = image.GetColor();
    const Uint8 red = ToByte(c.r * tint.r), green = ToByte(c.g * tint.g), blue = ToByte(c.b * tint.b);
    const Uint8 a = ToByte(c.a * alpha);
    SDL_SetTextureColorMod(tex, red, green, blue);
    SDL_SetTextureAlphaMod(tex, a);
    if ((red & green & blue & a) != 255 && std::find(modded_.begin(), modded_.end(), tex) == modded_.end())
        modded_.push_back(tex);
    SDL_RenderCopyF(sdl, tex, nullptr, &dst);
    ++stats_.DrawCalls;
    stats_.Triangles += 2;
    return true;
}

// Draws two triangles as one rectangle fill or copy if they form an upright quad of a single
// colour. True means the quad is dealt with, even if nothing was visible; false leaves it to the
// triangle path.
template <class ToScreen, class ColourOf>
bool UiSystem::DrawRect(SDL_Renderer* sdl, Texture* texture, const UiMesh& mesh, const int* ix, ToScreen& toScreen,
                        ColourOf& colourOf)
{
    // Quads as AddQuad makes them: bottom-left, top-left, top-right, bottom-right; (0 1 2) (2 3 0).
    const int b = ix[0];
    if (ix[1] != b + 1 || ix[2] != b + 2 || ix[3] != b + 2 || ix[4] != b + 3 || ix[5] != b) return false;
    const UiVertex* v = &mesh.Vertices[static_cast<std::size_t>(b)];
    if (!(v[0].Colour == v[1].Colour && v[0].Colour == v[2].Colour && v[0].Colour == v[3].Colour)) return false;
    const SDL_FPoint bl = toScreen(v[0].Position), tl = toScreen(v[1].Position), tr = toScreen(v[2].Position),
                     br = toScreen(v[3].Position);
    // Edges may be off by a hundredth of a pixel, which absorbs rounding in the transforms. The
    // last two tests turn away mirrored quads.
    constexpr float eps = 0.01f;
    if (std::fabs(bl.x - tl.x) > eps || std::fabs(tr.x - br.x) > eps || std::fabs(tl.y - tr.y) > eps ||
        std::fabs(bl.y - br.y) > eps || tr.x < tl.x || bl.y < tl.y)
        return false;
    // The texture must map straight onto the rectangle as well.
    if (v[0].Uv.x != v[1].Uv.x || v[2].Uv.x != v[3].Uv.x || v[1].Uv.y != v[2].Uv.y || v[0].Uv.y != v[3].Uv.y)
        return false;
    const SDL_Color c = colourOf(v[0].Colour);
    if (c.a == 0) return true;
    const SDL_FRect dst{tl.x, tl.y, tr.x - tl.x, bl.y - tl.y};
    // Small textured quads stay with the batched triangles; plain ones are filled directly
    // whatever their size.
    if (texture && dst.w * dst.h < SmallQuadPixels) return false;
    Flush(sdl);
    if (!texture) {
        // An opaque fill needs no blending. The mode may be left at NONE, because the batcher sets
        // BLEND before it draws and Render does so at its end.
        SDL_SetRenderDrawBlendMode(sdl, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(sdl, &dst);
        ++stats_.DrawCalls;
        stats_.Triangles += 2;
        return true;
    }
    SDL_Texture* tex = texture->DeviceTexture(sdl);
    if (!tex) return true;
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    const float u0 = std::min(v[1].Uv.x, v[2].Uv.x), u1 = std::max(v[1].Uv.x, v[2].Uv.x);
    const float t0 = std::min(v[1].Uv.y, v[0].Uv.y), t1 = std::max(v[1].Uv.y, v[0].Uv.y);
    // From texture coordinates to pixels: 0.25 to 0.5 on a 256 wide texture gives x 64 and width
    // 64. At least one pixel is kept, so a sliver of a texture does not yield an empty source.
    const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(t0 * th)),
                       std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                       std::max(1, static_cast<int>(std::lround((t1 - t0) * th)))};
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    if (std::find(modded_.begin(), modded_.end(), tex) == modded_.end()) modded_.push_back(tex);
    // The source rectangle always runs from the smaller coordinate to the larger, so a mirrored
    // mapping is passed on as a flip: horizontal when the top-left corner has a larger u than the
    // top-right.
    const int flip =
        (v[1].Uv.x > v[2].Uv.x ? SDL_FLIP_HORIZONTAL : 0) | (v[1].Uv.y > v[0].Uv.y ? SDL_FLIP_VERTICAL : 0);
    if (flip)
        SDL_RenderCopyExF(sdl, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else
        SDL_RenderCopyF(sdl, tex, &src, &dst);
    ++stats_.DrawCalls;
    stats_.Triangles += 2;
    return true;
}

} // namespace engine
