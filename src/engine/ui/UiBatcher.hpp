#pragma once
/// Gathers the UI's screen-space triangles into one batch per texture where the drawing order allows it, so a
/// hundred nameplates of a plate, a label and an icon each take a few draw calls, not a few hundred.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <SDL.h>

namespace engine {

class Texture;

class UiBatcher
{
public:
    /// The grid over the target that tells whether two pieces may touch the same pixel.
    static constexpr int Cells = 32;
    /// How many batches a piece looks back past for one of its texture.
    static constexpr std::size_t LookBack = 16;

    /// Starts over on a target of that size (pixels): what was added before must have been drawn. With
    /// `sharePlain`, plain-colour pieces and textures with a white spot (`Texture::WhiteUv`) share batches, the
    /// plain ones sampling that spot: one draw call for a plate and its label. Only for renderers that draw a
    /// white-sampled triangle exactly as a plain one (a GPU's); the software renderer fills the two differently.
    void Begin(float width, float height, bool sharePlain = false);
    /// Adds triangles (three vertices each, in screen pixels) drawn with `texture` (none: plain colour). A piece
    /// joins an earlier batch of its texture only when nothing drawn after that batch may cover the same pixels,
    /// so the picture is the one drawing every piece in order gives. A piece whose every vertex is fully
    /// transparent is left out: blended, it changes no pixel.
    void Add(Texture* texture, std::span<const SDL_Vertex> triangles);
    /// Draws every batch in order and empties them; returns the draw calls made.
    int Flush(SDL_Renderer* sdl, std::size_t& triangles);
    bool Empty() const { return used_ == 0; }

private:
    using Rows = std::array<std::uint32_t, Cells>; // a bit per cell, a word per row
    struct Cover
    {
        int Row0 = 0, Row1 = -1;
        std::uint32_t Columns = 0;
    };
    struct Batch
    {
        Texture* Image = nullptr;
        std::vector<SDL_Vertex> Vertices;
        Rows Covered{};
    };

    Cover CoverOf(std::span<const SDL_Vertex> triangles) const;
    static bool Overlaps(const Batch& b, const Cover& c);
    bool Joins(const Texture* batch, const Texture* piece) const;

    std::vector<Batch> batches_; // kept between frames with their storage; the first used_ are live
    std::size_t used_ = 0;
    float cellW_ = 1, cellH_ = 1;
    bool sharePlain_ = false;
};

} // namespace engine
