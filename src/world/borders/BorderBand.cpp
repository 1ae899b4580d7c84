/*
 * Turns region borders into flat triangle bands and stores them in a compact binary form. Build
 * simplifies a border and hands each ring to AppendRing, which adds vertices and indices to a
 * shared mesh; BuildInland merges several such meshes into one. Encode and Decode must agree on
 * one layout: a 16-byte header, 8 bytes per vertex and 4 per index.
 */
#include "world/borders/BorderBand.hpp"

#include <bit>
#include <cmath>
#include <cstring>

namespace QMX::World {
namespace {

constexpr uint32_t kVersion = 1;
constexpr char kMagic[4] = {'Q', 'B', 'R', 'D'};

// Writes the lowest byte first by shifting, so the result does not depend on the host's byte
// order: 1 becomes 01 00 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct P
{
    double x, y;
};

} // namespace

// Appends without clearing `out`, so several rings can share a mesh. Each kept point gives two
// vertices, one on either side of the ring; a ring with fewer than three points left after
// cleaning adds nothing.
void BorderBand::AppendRing(std::span<const Core::Coord> ring, float widthKm, engine::Mesh& out)
{
    std::vector<P> pts;
    // Repeated neighbours are dropped, as a segment of zero length would make the normal divide by
    // zero. The closing point goes for the same reason.
    for (const Core::Coord& c : ring)
        if (pts.empty() || pts.back().x != c.x || pts.back().y != c.y) pts.push_back({c.x, c.y});
    if (pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) pts.pop_back();
    const size_t n = pts.size();
    if (n < 3) return;
    const double half = widthKm * 0.5;
    // Indices count from the vertices already in the mesh.
    const uint32_t base = static_cast<uint32_t>(out.Vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const P& prev = pts[(i + n - 1) % n];
        const P& cur = pts[i];
        const P& next = pts[(i + 1) % n];
        const auto normal = [](P a, P b) {
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double len = std::hypot(dx, dy);
            return P{-dy / len, dx / len};
        };
        const P n1 = normal(prev, cur), n2 = normal(cur, next);
        P m{n1.x + n2.x, n1.y + n2.y};
        const double mlen = std::hypot(m.x, m.y);
        double scale = half;
        // When the ring doubles back on itself the two normals cancel and give no direction, so
        // the first normal is used at plain half width.
        if (mlen < 1e-9) {
            m = n1;
        } else {
            m = {m.x / mlen, m.y / mlen};
            const double cosHalf = m.x * n1.x + m.y * n1.y;
            // Moving along the averaged normal needs a longer step to keep the band's width. With
            // a half width of 1.5, a right angle has cosHalf 0.707 and steps 2.12; the limit of
            // 2.5 caps any step at 1.5 / 0.4 = 3.75.
            scale = half / std::max(cosHalf, 1.0 / MiterLimit);
        }
        out.Vertices.push_back({static_cast<float>(cur.x + m.x * scale), static_cast<float>(cur.y + m.y * scale), 0});
        out.Vertices.push_back({static_cast<float>(cur.x - m.x * scale), static_cast<float>(cur.y - m.y * scale), 0});
    }
    for (uint32_t i = 0; i < n; ++i) {
        // The modulo closes the band: with n = 4 and base 0, i = 3 joins vertices 6 and 7 to 0 and
        // 1.
        const uint32_t j = (i + 1) % static_cast<uint32_t>(n);
        const uint32_t a = base + 2 * i, b = base + 2 * i + 1, c = base + 2 * j, d = base + 2 * j + 1;
        out.Indices.insert(out.Indices.end(), {a, b, c, c, b, d});
    }
}

engine::Mesh BorderBand::Build(Core::GeometryView input, float widthKm, double simplifyKm)
{
    engine::Mesh mesh;
    if (!input) return mesh;
    // Declared outside the branch so that the geometry outlives the view taken of it below.
    Core::Geometry simplified;
    if (simplifyKm > 0) simplified = input.SimplifyPreserveTopology(simplifyKm);
    const Core::GeometryView border = simplifyKm > 0 ? Core::GeometryView(simplified) : input;
    const int parts = border.NumGeometries();
    for (int g = 0; g < parts; ++g) {
        const Core::GeometryView polygon = border.Part(g);
        AppendRing(polygon.ExteriorRing().Coordinates(), widthKm, mesh);
        for (int h = 0; h < polygon.NumInteriorRings(); ++h)
            AppendRing(polygon.InteriorRing(h).Coordinates(), widthKm, mesh);
    }
    mesh.MarkChanged();
    return mesh;
}

engine::Mesh BorderBand::BuildInland(std::span<const Core::GeometryView> borders, float widthKm, double simplifyKm)
{
    engine::Mesh mesh;
    for (const Core::GeometryView border : borders) {
        engine::Mesh one = Build(border, widthKm, simplifyKm);
        const auto base = static_cast<uint32_t>(mesh.Vertices.size());
        mesh.Vertices.insert(mesh.Vertices.end(), one.Vertices.begin(), one.Vertices.end());
        // Each border's indices start at zero and must be shifted past the vertices merged before
        // it: after 8 vertices, index 0 becomes 8.
        for (uint32_t i : one.Indices)
            mesh.Indices.push_back(base + i);
    }
    mesh.MarkChanged();
    return mesh;
}

// The z coordinate is not stored; Decode puts 0 back.
std::vector<uint8_t> BorderBand::Encode(const engine::Mesh& mesh)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(mesh.Vertices.size()));
    PutU32(out, static_cast<uint32_t>(mesh.Indices.size()));
    for (const engine::Vec3& v : mesh.Vertices) {
        PutU32(out, std::bit_cast<uint32_t>(v.x));
        PutU32(out, std::bit_cast<uint32_t>(v.y));
    }
    for (uint32_t i : mesh.Indices)
        PutU32(out, i);
    return out;
}

// `error` is written only on failure and may be null.
std::optional<engine::Mesh> BorderBand::Decode(std::span<const uint8_t> bytes, std::string* error)
{
    const auto fail = [error](const char* why) -> std::optional<engine::Mesh> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < 16 || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a baked border");
    if (GetU32(bytes.data() + 4) != kVersion) return fail("unknown baked border version");
    // The counts are widened to 64 bits so that the length sum cannot wrap. 4 vertices and 6
    // indices need 16 + 32 + 24 = 72 bytes. Checking the length before reserving keeps a damaged
    // count from asking for huge memory.
    const uint64_t vertices = GetU32(bytes.data() + 8), indices = GetU32(bytes.data() + 12);
    if (bytes.size() != 16 + vertices * 8 + indices * 4) return fail("baked border of the wrong length");
    if (indices % 3 != 0) return fail("baked border indices are not whole triangles");
    engine::Mesh mesh;
    mesh.Vertices.reserve(vertices);
    const uint8_t* p = bytes.data() + 16;
    for (uint64_t i = 0; i < vertices; ++i, p += 8) {
        const float x = std::bit_cast<float>(GetU32(p)), y = std::bit_cast<float>(GetU32(p + 4));
        if (!std::isfinite(x) || !std::isfinite(y)) return fail("baked border vertex is not a number");
        mesh.Vertices.push_back({x, y, 0});
    }
    mesh.Indices.reserve(indices);
    for (uint64_t i = 0; i < indices; ++i, p += 4) {
        const uint32_t index = GetU32(p);
        // An index past the vertices would make whoever draws the mesh read outside the vertex
        // array.
        if (index >= vertices) return fail("baked border index past its vertices");
        mesh.Indices.push_back(index);
    }
    mesh.MarkChanged();
    return mesh;
}

std::string BorderBand::ResourcePath(int32_t regionId)
{
    return "Graphics/Baked/Borders/border" + std::to_string(regionId);
}

} // namespace QMX::World
