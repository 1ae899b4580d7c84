#pragma once
/// Runs the UI each frame: layout passes of dirty canvases, sorted draw lists, and drawing them after the
/// world cameras into the render device with batched triangles.

#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/di/Ambient.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LabelCache.hpp"
#include "engine/ui/LeanedPictures.hpp"
#include "engine/ui/UiBatcher.hpp"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class RawImage;
class RectTransform;
class RenderDevice;
class SceneObject;
class Texture;

struct UiDrawItem
{
    Ref<Graphic> Item; // weak: a graphic destroyed since the lists were made is skipped
    int Clip = -1;     // index into the list's clips, -1 none
    int Node = -1;     // its object among the objects the lists were gathered from
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

/// What one canvas (a root, or a nested one with its own sorting) draws, back to front.
struct UiDrawList
{
    Canvas* Owner = nullptr;
    Canvas* Root = nullptr; // the outermost canvas it belongs to
    int SortingOrder = 0;
    bool Overlay = true;
    std::vector<UiDrawItem> Items;
    std::vector<Rect> Clips; // screen pixels
};

/// Where an object's axes lie in world space: o + x * X + y * Y + z * Z.
struct UiPlacement
{
    Vec3 O, X, Y, Z;
};

struct UiRenderStats
{
    int DrawCalls = 0;
    int Graphics = 0;
    std::size_t Triangles = 0;
    int LayoutPasses = 0;
    int CachedLabels = 0; // labels drawn from their cached picture
    int KeptTargets = 0;  // redraw-on-change targets left as they were
};

class UiSystem
{
public:
    /// Software renderers fill and copy axis-aligned quads far faster than they rasterise triangles.
    enum class FastRectMode
    {
        Never,
        Software,
        Always,
    };
    FastRectMode FastRects = FastRectMode::Software;
    /// Textured quads smaller than this (glyphs) stay in the triangle batches, cheaper than a copy each.
    float SmallQuadPixels = 0;
    /// On a GPU driver, labels are drawn from pictures packed into shared pages: one quad each in the batches
    /// instead of two triangles a glyph, whose edges a CPU driver pays for.
    bool PackLabels = true;

    UiSystem() = default;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Lays out what changed and gathers the draw lists for the screen size (Screen::Width/Height).
    void Update(float unscaledDeltaSeconds = 0);
    /// Draws the lists of the last Update over what the device holds.
    void Render(RenderDevice& device);
    /// The rows along the top and bottom of a `width` x `height` screen that the lists of the last Update
    /// paint opaque across the whole width (a bar of one flat colour), where the world need not be drawn.
    CoveredRows OpaqueEdgeRows(int width, int height);
    /// Draw lists from back to front (camera canvases first, then overlays, each by sorting order).
    const std::vector<UiDrawList>& DrawLists() const { return lists_; }
    const UiRenderStats& Stats() const { return stats_; }

    /// The system made last (for raycasters), or null.
    static UiSystem* Current();
    /// The delta the last Update was given, for controls that move on their own (scroll inertia).
    static float DeltaTime();
    /// Gives this frame's delta to those controls where the lists of the last Update stand for the frame.
    static void SetDeltaTime(float unscaledDeltaSeconds);
    /// Runs the layout pass of the canvas tree holding `rt` now.
    static void RebuildLayout(RectTransform& rt);
    /// True while a layout pass runs: its own changes do not mark anything dirty again.
    static bool InLayoutPass();

private:
    void Collect(Canvas& root);
    void CollectNode(SceneObject& o, int parentNode, std::size_t list, int clip, float alpha, bool interactable,
                     bool blocks, int& depth);
    UiPlacement PlacementOf(int node);
    void Flush(SDL_Renderer* sdl);
    template <class ToScreen>
    bool DrawPicture(SDL_Renderer* sdl, Graphic& g, const struct UiMesh& mesh, float scaleX, float scaleY,
                     ToScreen& toScreen, Color tint, float alpha);
    /// Adds the label's packed picture to the batches as one quad.
    template <class ToScreen>
    bool AddPackedPicture(Graphic& g, const struct UiMesh& mesh, float scaleX, float scaleY, ToScreen& toScreen,
                          Color tint, float alpha);
    template <class ToScreen>
    bool DrawLeaned(SDL_Renderer* sdl, RawImage& image, float scaleX, float scaleY, ToScreen& toScreen, Color tint,
                    float alpha, SDL_Texture* current);
    template <class ToScreen, class ColourOf>
    bool DrawRect(SDL_Renderer* sdl, Texture* texture, const struct UiMesh& mesh, const int* ix, ToScreen& toScreen,
                  ColourOf& colourOf);

    std::vector<UiDrawList> lists_;
    std::vector<std::pair<float, float>> bars_; // reused: full-width opaque boxes as rows from the top
    /// The gathered objects, parents before children: each frame's placements are made once per object from
    /// its parent's, not once per graphic up the whole chain.
    struct Node
    {
        SceneObject* Object;
        int Parent; // -1 at a list's root
    };
    std::vector<Node> nodes_;
    std::vector<UiPlacement> placements_;
    std::vector<std::int64_t> placedIn_; // the render frame each placement was made in
    std::vector<int> chain_;
    std::vector<Canvas*> roots_;
    std::vector<Canvas*> laidOut_, dirtyRoots_; // reused each update
    struct Alone
    {
        Canvas* Nested;
        Canvas* Root;
        bool Dirty; // else it only moved
    };
    std::vector<Alone> alone_; // nested canvases laid out or placed by themselves
    UiRenderStats stats_;
    /// What each redraw-on-change camera's target last showed.
    struct Shown
    {
        const Camera* Viewer;
        SDL_Texture* Target;
        std::uint64_t Signature;
        bool Redraw; // in this frame
    };
    std::vector<Shown> shown_, signing_;
    LeanedPictures leaned_;
    std::vector<const Camera*> cleared_; // in this frame
    void SignShown(SDL_Renderer* sdl);
    const Shown* ShownBy(const Camera* camera) const;
    UiBatcher batcher_;
    std::vector<SDL_Vertex> piece_; // the run being gathered, not yet in a batch
    Texture* pieceTexture_ = nullptr;
    std::vector<SDL_Texture*> modded_;
    LabelCache labels_;
    LabelCache packed_{LabelCache::Storage::Atlas};
    std::int64_t renderFrame_ = 0;
    bool fastRects_ = false;
    bool packLabels_ = false;
    int screenW_ = 0, screenH_ = 0;
    Ambient<UiSystem> ambient_{*this}; // last, so current only while whole
};

} // namespace engine
