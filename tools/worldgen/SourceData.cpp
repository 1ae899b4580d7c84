/*
 * Loads administrative regions from GeoJSON and cities from a compact protobuf stream, and can
 * write that same stream. The region reader passes over features it cannot use and throws only
 * when the file as a whole is unreadable. The city reader throws on a malformed record: positions
 * are stored as differences from the previous record, so losing one would shift those after it.
 * Reader and encoder share field numbers, coordinate scale and delta order, which have to change
 * together.
 */
#include "worldgen/SourceData.hpp"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <simdjson.h>

namespace QMX::Worldgen {
namespace {

using Core::Coord;
using Core::Geometry;

std::string ReadFile(const std::filesystem::path& file)
{
    // Binary mode matters for the city stream, whose bytes must not go through newline
    // translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open " + file.string() + " (run tools/worldgen/fetch-sources)");
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

/// Absent when a position is not two numbers: the feature is then unusable, not read past its end.
std::optional<std::vector<Coord>> Ring(simdjson::dom::element ring)
{
    simdjson::dom::array a;
    // The simdjson `get` calls return an error code, so a true condition means failure here and in
    // the checks below.
    if (ring.get_array().get(a)) return std::nullopt;
    std::vector<Coord> pts;
    for (auto p : a) {
        simdjson::dom::array xy;
        if (p.get_array().get(xy) || xy.size() < 2) return std::nullopt;
        double x = 0, y = 0;
        if (xy.at(0).get_double().get(x) || xy.at(1).get_double().get(y)) return std::nullopt;
        // Numbers after the first two, such as a height, are ignored.
        pts.push_back({x, y});
    }
    return pts;
}

Geometry PolygonFrom(simdjson::dom::array rings)
{
    std::vector<std::vector<Coord>> out;
    for (auto r : rings) {
        auto ring = Ring(r);
        // A malformed ring gives up the whole polygon, whereas a ring that is merely too short is
        // left out.
        if (!ring) return {};
        auto pts = std::move(*ring);
        // A closed triangle needs four positions, the first one repeated at the end.
        if (pts.size() < 4) continue;
        if (pts.front() != pts.back()) pts.push_back(pts.front());
        out.push_back(std::move(pts));
    }
    if (out.empty()) return {};
    return Geometry::MakePolygonFromRings(out);
}

// Protobuf wire reading, just what the city stream uses.
struct Reader
{
    const uint8_t* p;
    const uint8_t* end;
    // Each byte carries 7 bits, lowest first, and a set high bit means more follow: AC 02 reads as
    // 44 + 2 * 128 = 300. A 64-bit value takes at most ten bytes.
    uint64_t Varint()
    {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= end) throw std::runtime_error("cities: truncated varint");
            uint8_t b = *p++;
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        throw std::runtime_error("cities: varint too long");
    }
    // Undoes the zigzag mapping, in which small negative numbers stay short: 0, 1, 2, 3 read as 0,
    // -1, 1, -2.
    int64_t SVarint()
    {
        uint64_t v = Varint();
        return int64_t(v >> 1) ^ -int64_t(v & 1);
    }
    std::string Bytes()
    {
        uint64_t n = Varint();
        // Compares with the bytes left instead of adding n to `p`, which a huge n would carry past
        // the buffer.
        if (n > uint64_t(end - p)) throw std::runtime_error("cities: truncated string");
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
};

// The reverse of `Reader::Varint`: 300 is written as AC 02, and 0 still takes one byte.
void PutVarint(std::string& out, uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}
void PutSVarint(std::string& out, int64_t v)
{
    // For -2 the shift gives -4, and flipping all bits gives 3. The shift is done unsigned; `v >>
    // 63` is all ones for negative values and 0 otherwise.
    PutVarint(out, (uint64_t(v) << 1) ^ uint64_t(v >> 63));
}
void PutString(std::string& out, int field, const std::string& s)
{
    // The key holds the field number above three bits of wire type; type 2 means a length and then
    // that many bytes.
    PutVarint(out, (uint64_t(field) << 3) | 2);
    PutVarint(out, s.size());
    out += s;
}

} // namespace

std::vector<SourceRegion> ReadAdminRegions(const std::filesystem::path& file)
{
    const std::string text = ReadFile(file);
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (auto error = parser.parse(text).get(root))
        throw std::runtime_error(file.string() + ": " + simdjson::error_message(error));
    simdjson::dom::array features;
    if (root["features"].get_array().get(features))
        throw std::runtime_error(file.string() + ": not a FeatureCollection");
    std::vector<SourceRegion> out;
    for (auto f : features) {
        simdjson::dom::object props;
        if (f["properties"].get_object().get(props)) continue;
        // These views point into memory owned by `parser`, so they are copied into strings before
        // the function returns.
        std::string_view adm1, iso2, code, name;
        if (props["adm1_code"].get_string().get(adm1)) continue;
        // The id is the number after the last dash: "ABC-042" gives 42. Anything but digits there,
        // or a value of 0, skips the feature.
        auto dash = adm1.rfind('-');
        if (dash == std::string_view::npos || dash + 1 >= adm1.size()) continue;
        int64_t id = 0;
        bool numeric = true;
        for (char c : adm1.substr(dash + 1)) {
            if (c < '0' || c > '9')
                numeric = false;
            else
                id = id * 10 + (c - '0');
            if (id > INT32_MAX) {
                numeric = false;
                break; // more digits would overflow the count
            }
        }
        if (!numeric || id <= 0) continue;
        // Missing members leave the views empty.
        if (props["iso_a2"].get_string().get(iso2)) iso2 = {};
        if (props["iso_3166_2"].get_string().get(code)) code = {};
        if (props["name"].get_string().get(name)) name = {};
        if (iso2.size() != 2) continue;

        simdjson::dom::object g;
        if (f["geometry"].get_object().get(g)) continue;
        std::string_view type;
        simdjson::dom::array coords;
        if (g["type"].get_string().get(type) || g["coordinates"].get_array().get(coords)) continue;
        Geometry geometry;
        if (type == "Polygon") {
            geometry = PolygonFrom(coords);
        } else if (type == "MultiPolygon") {
            std::vector<Geometry> parts;
            for (auto p : coords) {
                simdjson::dom::array rings;
                if (p.get_array().get(rings)) continue;
                // A malformed part is dropped while the remaining parts still form the region.
                if (auto poly = PolygonFrom(rings)) parts.push_back(std::move(poly));
            }
            if (!parts.empty()) geometry = Geometry::MakeCollection(Core::GeometryType::MultiPolygon, std::move(parts));
        }
        if (!geometry) continue;
        out.push_back(
            SourceRegion{int32_t(id), std::string(iso2), std::string(code), std::string(name), std::move(geometry)});
    }
    return out;
}

std::vector<SourceCity> ReadCitiesPbf(const std::filesystem::path& file)
{
    const std::string bytes = ReadFile(file);
    Reader r{reinterpret_cast<const uint8_t*>(bytes.data()),
             reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size()};
    std::vector<SourceCity> out;
    // Running totals in units of 1/100000 degree. They live outside the loop because each record
    // adds to the one before.
    int64_t lastLon = 0, lastLat = 0;
    while (r.p < r.end) {
        uint64_t len = r.Varint();
        if (len > uint64_t(r.end - r.p)) throw std::runtime_error(file.string() + ": truncated city record");
        // A reader limited to this record, so a bad field length cannot run into the next one. The
        // outer reader moves on by the stated length.
        Reader m{r.p, r.p + len};
        r.p += len;
        SourceCity c;
        while (m.p < m.end) {
            uint64_t key = m.Varint();
            int field = int(key >> 3), wire = int(key & 7);
            // Fields are matched by number and wire type together. Unknown ones of type 0 or 2 are
            // read and discarded to reach the next key; other types throw.
            if (field == 1 && wire == 0)
                c.Id = m.SVarint();
            else if (field == 2 && wire == 2)
                c.Name = m.Bytes();
            else if (field == 3 && wire == 2)
                c.Country = m.Bytes();
            else if (field == 9 && wire == 0)
                c.Population = int32_t(std::min<uint64_t>(m.Varint(), INT32_MAX));
            else if (field == 10 && wire == 0)
                c.Longitude = double(lastLon += m.SVarint()) / 1e5;
            else if (field == 11 && wire == 0)
                c.Latitude = double(lastLat += m.SVarint()) / 1e5;
            else if (wire == 2)
                m.Bytes();
            else if (wire == 0)
                m.Varint();
            else
                throw std::runtime_error(file.string() + ": unexpected field in city record");
        }
        // Delta coding carries over from the previous record, so every record is read, kept or not.
        out.push_back(std::move(c));
    }
    return out;
}

std::string EncodeCitiesPbf(const std::vector<SourceCity>& cities)
{
    std::string out;
    int64_t lastLon = 0, lastLat = 0;
    for (const auto& c : cities) {
        // Built separately because its length has to be written before it.
        std::string m;
        PutVarint(m, (1 << 3) | 0);
        PutSVarint(m, c.Id);
        PutString(m, 2, c.Name);
        PutString(m, 3, c.Country);
        // A population of 0 is left out of the record.
        if (c.Population) {
            PutVarint(m, (9 << 3) | 0);
            PutVarint(m, uint64_t(c.Population));
        }
        // Rounded to whole units before subtracting, so rounding errors do not add up along the
        // list. Longitudes 10.0 and 10.0025 are stored as 1000000 and then 250.
        int64_t lon = std::llround(c.Longitude * 1e5), lat = std::llround(c.Latitude * 1e5);
        PutVarint(m, (10 << 3) | 0);
        PutSVarint(m, lon - lastLon);
        PutVarint(m, (11 << 3) | 0);
        PutSVarint(m, lat - lastLat);
        lastLon = lon;
        lastLat = lat;
        PutVarint(out, m.size());
        out += m;
    }
    return out;
}

} // namespace QMX::Worldgen
