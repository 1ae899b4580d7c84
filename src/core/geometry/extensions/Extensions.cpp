/*
 * Bundles independent static helpers that keep no state of their own, so they need no order of
 * calls. The numeric ones compute on the values passed in, such as rotation, rounding and
 * clamping, while the text ones parse, decode or format strings. Two helpers reach into the scene:
 * one writes a transform's position and the other walks up its parents. Others use the camera for
 * ground picking and the log for timings.
 */
#include "core/geometry/extensions/Extensions.hpp"

#include <charconv>
#include <cmath>
#include <cxxabi.h>
#include <iterator>
#include <memory>

#include "engine/text/NetFormat.hpp"
#include "engine/text/Utf8.hpp"

namespace QMX::Core {

std::string Extensions::DivisionByZeroMessage(double s)
{
    return "Division of " + engine::FormatNumber(s, "G") + " by zero.";
}

std::optional<int32_t> Extensions::TryParse(std::string_view s)
{
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    // `from_chars` takes a leading minus but no plus, so a single plus is dropped here; a second
    // one is refused on the next line.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Overflow sets `ec`, and stopping early means trailing characters: "12a" parses 12 but ends
    // before the "a", so the result is none.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

bool Extensions::Compare(engine::Vec3 v1, engine::Vec3 v2, float tolerance)
{
    return std::fabs(v1.x - v2.x) < tolerance && std::fabs(v1.y - v2.y) < tolerance;
}

engine::Vec2 Extensions::Rotate(engine::Vec2 v, float angle)
{
    const float a = angle * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float Extensions::Range(RandomGenerator& random, float min, float max)
{
    return static_cast<float>(min + (max - min) * random.NextDouble());
}

engine::Vec3 Extensions::ToVec3(int64_t x, int64_t y, int64_t z)
{
    return {static_cast<float>(x * 0.001), static_cast<float>(y * 0.001), static_cast<float>(z * 0.001)};
}

MeshBounds Extensions::ToBounds(const Envelope& envelope, float z)
{
    const Coord c = envelope.Centre();
    return {{static_cast<float>(c.x), static_cast<float>(c.y), 0},
            {static_cast<float>(envelope.Width()), static_cast<float>(envelope.Height()), z}};
}

engine::Vec3 Extensions::ClampToBounds(engine::Vec3 vec, const MeshBounds& b)
{
    const engine::Vec3 min = b.Min(), max = b.Max();
    auto axis = [](float v, float lo, float hi) {
        float r = v;
        if (v > hi) r = hi;
        if (v < lo) r = lo;
        return r;
    };
    // When an x or y side is under 2 long the shrunken bounds cross, and the lower one wins
    // because it is tested last.
    return {axis(vec.x, min.x + 1, max.x - 1), axis(vec.y, min.y + 1, max.y - 1), axis(vec.z, min.z, max.z)};
}

void Extensions::UpdatePosition(engine::Transform& t, std::optional<float> x, std::optional<float> y,
                                std::optional<float> z)
{
    const engine::Vec3 p = t.Position();
    t.SetPosition({x.value_or(p.x), y.value_or(p.y), z.value_or(p.z)});
}

std::string Extensions::ReadAsString(std::istream& stream)
{
    std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    // `compare` clips to the bytes present, so input shorter than a mark simply does not match.
    auto starts = [&](std::string_view bom) { return bytes.compare(0, bom.size(), bom) == 0; };
    if (starts("\xEF\xBB\xBF")) return bytes.substr(3);
    const bool le = starts("\xFF\xFE"), be = starts("\xFE\xFF");
    if (!le && !be) return bytes;
    std::string out;
    auto put = [&](uint32_t cp) { engine::AppendUtf8(out, static_cast<char32_t>(cp)); };
    auto unit = [&](std::size_t i) {
        const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(le ? (b0 | (b1 << 8)) : ((b0 << 8) | b1));
    };
    // Starts past the two-byte mark; an odd last byte has no partner and is left out.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step below then skips the low half.
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        put(u);
    }
    return out;
}

void Extensions::PrintMeasurement(std::chrono::steady_clock::duration elapsed, std::string_view description,
                                  engine::LogLevel customLevel)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    const engine::LogValue args[] = {engine::LogValue(std::string(description)), engine::LogValue(ms)};
    engine::Log::Write(customLevel, {}, "Measurement: [{MeasurementLabel}]: {MeasurementTime:F2} ms.", args);
}

engine::Vec3 Extensions::ScreenToWorldPointOnGroundZero(const engine::Camera& camera, engine::Vec2 screenPosition)
{
    const engine::Ray ray = camera.ScreenPointToRay(screenPosition);
    // Plane z = 0 with normal (0, 0, -1): t = -origin.z / direction.z, used even behind the camera.
    if (ray.Direction.z == 0) return ray.Origin;
    const float t = -ray.Origin.z / ray.Direction.z;
    return ray.GetPoint(t);
}

std::string Extensions::BytesToHumanReadableString(int32_t bytes)
{
    static constexpr const char* Units[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    int unit = 0;
    int32_t value = bytes;
    // 1536 becomes 1 and "1KB"; the largest 32-bit value needs three divisions and ends as "1GB".
    // A negative count does not enter the loop and stays in "B".
    while (value > 1023) {
        value /= 1024;
        ++unit;
    }
    return std::to_string(value) + Units[unit];
}

engine::Vec3 Extensions::RoundToGraphPrecision(engine::Vec3 v)
{
    // The cast to int drops the fraction, 1.2345 giving 1.234, so the scaled value has to fit an
    // int.
    auto r = [](float c) { return static_cast<float>(static_cast<int>(c * 1000)) / 1000; };
    return {r(v.x), r(v.y), r(v.z)};
}

std::string Extensions::ToLowerSnakeCase(std::string_view str)
{
    // Upper-case letters of ASCII and of Latin-1 (two-byte UTF-8 from U+00C0 to U+00DE, but not the
    // multiplication sign) get the "_" and their lower-case form.
    std::string out;
    out.reserve(str.size() + 8);
    for (std::size_t i = 0; i < str.size(); ++i) {
        const auto c = static_cast<unsigned char>(str[i]);
        // Every capital gets its own underscore, so "HTMLPage" becomes "h_t_m_l_page".
        if (c >= 'A' && c <= 'Z') {
            if (i > 0) out += '_';
            out += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        if (c == 0xC3 && i + 1 < str.size()) {
            const auto d = static_cast<unsigned char>(str[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) {
                if (i > 0) out += '_';
                out += static_cast<char>(c);
                // In this block lower case lies 0x20 above upper case: C3 89 becomes C3 A9. The
                // lead byte stays the same, and `++i` skips the second byte, which is already
                // written.
                out += static_cast<char>(d + 0x20);
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

std::string Extensions::ToHierarchyString(const engine::Transform& t)
{
    std::vector<const engine::Transform*> chain;
    // Starts at the parent, so the transform's own name is left out and a root gives an empty
    // string.
    for (const engine::Transform* p = t.Parent(); p; p = p->Parent())
        chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += " -> ";
        out += (*it)->Object().Name();
    }
    return out;
}

std::string Extensions::AppleExceptionString(const std::exception& x)
{
    // `typeid` on a reference to a polymorphic type yields the dynamic type, so a derived
    // exception shows its own name.
    const char* mangled = typeid(x).name();
    int status = 0;
    // The demangler returns a buffer from malloc, hence `free` as the deleter; when it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return std::string(status == 0 && demangled ? demangled.get() : mangled) + ": " + x.what();
}

} // namespace QMX::Core
