#pragma once
/// The drawing of a region border on the strategic map: a band of even width along each ring of the border,
/// baked into a small mesh file by the world tool and read by the game.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "engine/render/Mesh.hpp"

namespace QMX::World {

class BorderBand
{
public:
    /// Full width of the band in game-plane km, centred on the ring.
    static constexpr float DefaultWidthKm = 3.0f;
    /// Corners sharper than this stretch no further than the limit times the half width.
    static constexpr float MiterLimit = 2.5f;

    /// The strategic map shows several km per pixel: rings are simplified this far before they are drawn.
    static constexpr double SimplifyKm = 2.0;

    /// A band along every ring (outer and holes) of a polygon or multipolygon, simplified by `simplifyKm`
    /// (0 keeps every point), z = 0.
    static engine::Mesh Build(Core::GeometryView border, float widthKm = DefaultWidthKm,
                              double simplifyKm = SimplifyKm);
    /// A band along one closed ring (the last point may repeat the first).
    static void AppendRing(std::span<const Core::Coord> ring, float widthKm, engine::Mesh& out);

    /// The baked file's bytes: "QBRD", version 1, vertex and index counts, then float32 x y pairs and uint32
    /// indices, little-endian.
    static std::vector<uint8_t> Encode(const engine::Mesh& mesh);
    /// Null for bytes that are not a well-formed baked border (`error` then says why).
    static std::optional<engine::Mesh> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);

    /// "Graphics/Baked/Borders/border{id}".
    static std::string ResourcePath(int32_t regionId);
    /// "Graphics/Baked/Borders/inland": the thin lines of every region border, drawn under the regions' own.
    static constexpr const char* InlandResourcePath = "Graphics/Baked/Borders/inland";
    static constexpr float InlandWidthKm = 1.0f;
    /// The inland lines lie under the regions' own borders: a coarse drawing is enough.
    static constexpr double InlandSimplifyKm = 5.0;
    static engine::Mesh BuildInland(std::span<const Core::GeometryView> borders, float widthKm = InlandWidthKm,
                                    double simplifyKm = InlandSimplifyKm);
    static constexpr const char* FileExtension = ".bin";
};

} // namespace QMX::World
