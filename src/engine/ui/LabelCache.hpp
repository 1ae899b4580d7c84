#pragma once
/// Pictures of many-quad graphics (labels) composed on the CPU, rebuilt only when the label's mesh or its scale on
/// screen changes. A software renderer copies one picture per label instead of one quad per glyph; for a GPU
/// driver the pictures are packed into shared atlas pages, so each label is one quad in the batches, where its
/// glyphs were many small triangles that a CPU driver pays for by their edges.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class LabelCache
{
public:
    enum class Storage
    {
        OwnPictures, // a texture per label
        Atlas,       // rectangles of shared pages
    };
    static constexpr int PageSize = 1024;
    /// Pages at most: when they are full, labels that do not fit draw their glyphs until the next prune starts
    /// the pages afresh.
    static constexpr int MaxPages = 4;
    /// Packed, a label changed again within this many frames of its last change waits for them to pass
    /// without change before it is composed again.
    static constexpr std::int64_t SettleFrames = 10;

    struct Entry
    {
        std::shared_ptr<Texture> Image; // its own picture
        Texture* Page = nullptr;        // or the atlas page holding it
        Vec2 Uv0, Uv1;                  // the picture's corners in the page (top-left, bottom-right)
        int Width = 0, Height = 0;      // the picture's pixels
        Vec2 LocalMin, LocalMax;        // the mesh's bounds in the graphic's space
        float ScaleX = 0, ScaleY = 0;
        std::uint64_t Version = 0;
        std::uint64_t Sources = 0;    // the textures it was composed from, with their pixels' versions
        std::uint64_t Generation = 0; // the pages' generation its rectangle was taken in
        bool Ok = false;
        bool Stale = false;  // changed since its picture was composed
        bool Lively = false; // changed again soon after a change: packed only once it settles
        Ref<Graphic> Owner;
        std::int64_t LastUsed = 0;
        std::int64_t ChangedAt = 0;
    };

    explicit LabelCache(Storage storage = Storage::OwnPictures) : storage_(storage) {}

    /// The picture of the graphic's mesh at these pixels per unit, or null when it cannot be pictured
    /// (quads turned or flipped, or textures that live only on the device) or finds no room in the pages.
    const Entry* Get(Graphic& g, const UiMesh& mesh, float scaleX, float scaleY, std::int64_t frame);
    /// Forgets pictures of graphics gone or not drawn for a while; starts the pages afresh when a label found
    /// no room, or when the labels still shown fill less than a quarter of several pages. Call it between
    /// frames: a picture's rectangle holds from its Get to the end of the frame.
    void Prune(std::int64_t frame);
    std::size_t Size() const { return entries_.size(); }
    std::size_t Pages() const { return pages_.size(); }

private:
    struct Page
    {
        std::shared_ptr<Texture> Image;
        int ShelfX = 0, ShelfY = 0, ShelfHeight = 0;
    };

    bool Compose(const UiMesh& mesh, Entry& e);
    /// Copies the composed picture into the pages: into its old rectangle when the size is the same.
    bool Pack(int w, int h, Entry& e);
    void NewPage();
    static void StartShelves(Page& page);

    Storage storage_;
    std::unordered_map<const Graphic*, Entry> entries_;
    std::vector<std::uint8_t> buffer_;
    std::vector<Page> pages_;
    std::uint64_t generation_ = 1;
    bool overflowed_ = false;
};

} // namespace engine
