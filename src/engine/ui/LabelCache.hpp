#pragma once
/// Pictures of many-quad graphics (labels) composed on the CPU, so a software renderer copies one image per
/// label instead of one per glyph; rebuilt only when the label's mesh or its scale on screen changes.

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
    struct Entry
    {
        std::shared_ptr<Texture> Image;
        Vec2 LocalMin, LocalMax; // the mesh's bounds in the graphic's space
        float ScaleX = 0, ScaleY = 0;
        std::uint64_t Version = 0;
        bool Ok = false;
        Ref<Graphic> Owner;
        std::int64_t LastUsed = 0;
    };

    /// The picture of the graphic's mesh at these pixels per unit, or null when it cannot be pictured
    /// (quads turned or flipped, or textures that live only on the device).
    const Entry* Get(Graphic& g, const UiMesh& mesh, float scaleX, float scaleY, std::int64_t frame);
    /// Forgets pictures of graphics gone or not drawn for a while.
    void Prune(std::int64_t frame);
    std::size_t Size() const { return entries_.size(); }

private:
    bool Compose(const UiMesh& mesh, Entry& e);
    std::unordered_map<const Graphic*, Entry> entries_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace engine
