/*
 * Turns the JSON decor definitions into shared flat meshes and picks one model for a map position.
 * The constructor checks the definitions, has BuildDecorLevels assemble each model's three meshes
 * from the Add helpers, and links the weighted sets to the models by name. The sets hold plain
 * pointers into templates_, which owns the models, so a pick must not outlive the library. A query
 * maps x and y to a biome, takes a set for it and draws with a generator seeded from the
 * coordinates. The climate system is held by reference and must outlive the library.
 */
#include "world/decor/DecorLibrary.hpp"

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

#include "core/random/DefaultRandomnessSource.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/log/Log.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"DecorLibrary"};
constexpr float Tau = 2 * std::numbers::pi_v<float>;

/// A filled polygon around (cx, cy): a fan of `steps` triangles with radius r(angle).
void AddFan(engine::Mesh& mesh, float cx, float cy, int steps, const std::function<float(float)>& radius,
            engine::Color color, float turn = 0)
{
    // Taken before anything is appended, so the indices stay right when the mesh already holds
    // other parts.
    const auto centre = static_cast<uint32_t>(mesh.Vertices.size());
    mesh.Vertices.push_back({cx, cy, 0});
    mesh.Colors.push_back(color);
    for (int i = 0; i < steps; ++i) {
        const float a = turn + Tau * static_cast<float>(i) / static_cast<float>(steps);
        const float r = radius(a);
        mesh.Vertices.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
        mesh.Colors.push_back(color);
    }
    // The modulo joins the last rim point to the first. With centre 0 and four steps the triangles
    // are (0,1,2), (0,2,3), (0,3,4) and (0,4,1), all counter-clockwise.
    for (int i = 0; i < steps; ++i)
        mesh.Indices.insert(mesh.Indices.end(), {centre, centre + 1 + static_cast<uint32_t>(i),
                                                 centre + 1 + static_cast<uint32_t>((i + 1) % steps)});
}

void AddDisc(engine::Mesh& mesh, float cx, float cy, float r, int steps, engine::Color color, float turn = 0)
{
    AddFan(
        mesh, cx, cy, steps, [r](float) { return r; }, color, turn);
}

/// Alternating outer and inner points.
void AddStar(engine::Mesh& mesh, float r, float inner, int points, engine::Color color, float turn = 0)
{
    const float step = Tau / static_cast<float>(2 * points);
    AddFan(
        mesh, 0, 0, 2 * points,
        [&](float a) {
            // AddFan hands over the angle with turn already added, so it is taken off again to get
            // back the point's number. Rounding matters: float error could leave 2.9999, and a
            // plain cast would turn that inner point 3 into the outer point 2.
            const int k = static_cast<int>(std::lround((a - turn) / step));
            return k % 2 == 0 ? r : inner;
        },
        color, turn);
}

/// Thin leaves or blades from the foot outwards.
void AddSpikes(engine::Mesh& mesh, float r, float width, int count, engine::Color color, float turn)
{
    for (int i = 0; i < count; ++i) {
        const float a = turn + Tau * static_cast<float>(i) / static_cast<float>(count);
        const auto base = static_cast<uint32_t>(mesh.Vertices.size());
        // Perpendicular to the blade's direction, so width is half the breadth of the foot, and
        // the foot's middle lies on the origin.
        const float nx = -std::sin(a) * width, ny = std::cos(a) * width;
        mesh.Vertices.push_back({nx, ny, 0});
        mesh.Vertices.push_back({r * std::cos(a), r * std::sin(a), 0});
        mesh.Vertices.push_back({-nx, -ny, 0});
        mesh.Colors.insert(mesh.Colors.end(), 3, color);
        mesh.Indices.insert(mesh.Indices.end(), {base, base + 2, base + 1});
    }
}

void AddRect(engine::Mesh& mesh, float x0, float y0, float x1, float y1, engine::Color color)
{
    const auto base = static_cast<uint32_t>(mesh.Vertices.size());
    mesh.Vertices.insert(mesh.Vertices.end(), {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
    mesh.Colors.insert(mesh.Colors.end(), 4, color);
    mesh.Indices.insert(mesh.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

engine::Color Mix(engine::Color a, engine::Color b)
{
    return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1};
}

engine::Color ParseColor(const engine::DefinitionReader& reader, std::string_view field)
{
    const auto text = reader.Required<std::string>(field);
    unsigned r = 0, g = 0, b = 0;
    if (text.size() != 7 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%02x%02x%02x", &r, &g, &b) != 3)
        reader.Fail(field, "must be a colour \"#RRGGBB\", not \"" + text + "\"");
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, 1};
}

// The order must follow the numeric values of Biome: the constructor fills frequent_ by this
// index, and FrequentOf reads it back by the enum's value.
constexpr const char* FrequentSetNames[7] = {
    "desertFrequent", "tropicalFrequent", "temperateFrequent", "savannaFrequent",
    "tundraFrequent", "taigaFrequent",    "winterFrequent",
};

} // namespace

// The entries share the meshes in Levels and copy none. Without levels all three are null; with
// more than three, middle and far are null and TemplatedDecorLodGroup puts the near mesh in their
// place.
std::array<std::shared_ptr<const engine::Mesh>, 3> DecorTemplate::LodMeshes() const
{
    switch (Levels.size()) {
    case 0:
        return {};
    case 1:
        return {Levels[0], Levels[0], Levels[0]};
    case 2:
        return {Levels[0], Levels[0], Levels[1]};
    case 3:
        return {Levels[0], Levels[1], Levels[2]};
    default:
        return {Levels[0], nullptr, nullptr};
    }
}

std::optional<LibraryDecor> ModelSet::GetRandomWeightedDecor(Core::IRandomnessSource& random) const
{
    if (random.NextDouble() > Density) return std::nullopt;
    if (Models.empty()) return std::nullopt;
    double sum = 0;
    for (const float p : Probabilities)
        sum += p;
    // The weights need not add up to 1, since the draw is scaled by their sum. With weights 1, 3
    // and 6 a draw of 0.35 gives 3.5; taking off 1 leaves 2.5, which is not above 3, so the second
    // model is picked.
    double value = random.NextDouble() * sum;
    size_t i = 0;
    // Stops at the last model whatever is left of value, so rounding in the sum cannot push i past
    // the end.
    while (i + 1 < Models.size() && i < Probabilities.size() && value > Probabilities[i]) {
        value -= Probabilities[i];
        ++i;
    }
    return LibraryDecor{Models[i], i < RequiredNearbyDecor.size() ? RequiredNearbyDecor[i] : 0};
}

int32_t PositionSeed(float x, float y, float z)
{
    auto h = [](float v) -> int32_t {
        // −0 has its sign bit set, so without this test the two zeros would give different seeds
        // for one place.
        if (v == 0.0f) return 0;
        if (std::isnan(v)) return 0x7F800000;
        return std::bit_cast<int32_t>(v);
    };
    // Shifted as unsigned, so high bits simply drop off. For (1, 1, 0) this is 0xFE000000, and
    // with h(x) = 0x3F800000 the seed is 0xC1800000. Since x is not shifted, swapping x and y
    // normally changes the seed.
    const auto left = static_cast<int32_t>(static_cast<uint32_t>(h(y)) << 2);
    return h(x) ^ left ^ (h(z) >> 2);
}

std::vector<std::shared_ptr<const engine::Mesh>> BuildDecorLevels(const std::string& shape, float size,
                                                                  engine::Color color, engine::Color shade)
{
    // size is a diameter, while the helpers work with radii. The near mesh uses both colours and
    // the other two a single mix; a Crown goes from 25 triangles to 8 and then 4.
    const float r = size / 2;
    engine::Mesh near, middle, far;
    const engine::Color mixed = Mix(color, shade);
    if (shape == "Crown") {
        // Five lobes with three rim points each: cos(5a) is 1, −0.5 and −0.5 in turn, so the
        // radius runs r, 0.85r, 0.85r.
        AddFan(
            near, 0, 0, 15, [r](float a) { return r * (0.9f + 0.1f * std::cos(5 * a)); }, shade);
        AddDisc(near, -0.15f * r, 0.15f * r, 0.6f * r, 10, color);
        AddDisc(middle, 0, 0, 0.95f * r, 8, mixed);
        AddDisc(far, 0, 0, r, 4, mixed);
    } else if (shape == "Conifer") {
        AddStar(near, r, 0.55f * r, 8, shade);
        AddStar(near, 0.55f * r, 0.25f * r, 6, color, 0.3f);
        AddStar(middle, r, 0.5f * r, 5, mixed);
        AddDisc(far, 0, 0, 0.9f * r, 3, mixed, Tau / 4);
    } else if (shape == "Palm") {
        AddSpikes(near, r, 0.18f * r, 7, color, 0.2f);
        AddDisc(near, 0, 0, 0.2f * r, 6, shade);
        AddSpikes(middle, r, 0.25f * r, 4, mixed, 0.2f);
        AddDisc(far, 0, 0, 0.7f * r, 4, mixed);
    } else if (shape == "Bush") {
        AddDisc(near, -0.35f * r, -0.15f * r, 0.6f * r, 9, shade);
        AddDisc(near, 0.35f * r, -0.15f * r, 0.6f * r, 9, shade);
        AddDisc(near, 0, 0.3f * r, 0.6f * r, 9, color);
        AddDisc(middle, 0, 0, 0.85f * r, 7, mixed);
        AddDisc(far, 0, 0, 0.8f * r, 4, mixed);
    } else if (shape == "Cactus") {
        AddRect(near, -0.22f * r, -r, 0.22f * r, r, color);
        AddRect(near, -r, -0.22f * r, r, 0.22f * r, shade);
        AddDisc(near, 0, 0, 0.3f * r, 6, color);
        AddRect(middle, -0.25f * r, -r, 0.25f * r, r, mixed);
        AddRect(middle, -r, -0.25f * r, r, 0.25f * r, mixed);
        AddDisc(far, 0, 0, 0.6f * r, 4, mixed);
    } else if (shape == "Rock") {
        AddFan(
            near, 0, 0, 7, [r](float a) { return r * (0.75f + 0.25f * std::sin(3 * a + 1)); }, shade);
        AddDisc(near, -0.2f * r, 0.2f * r, 0.35f * r, 5, color);
        AddFan(
            middle, 0, 0, 5, [r](float a) { return r * (0.8f + 0.2f * std::sin(3 * a + 1)); }, mixed);
        AddDisc(far, 0, 0, 0.8f * r, 4, mixed);
    } else if (shape == "Tuft") {
        AddSpikes(near, r, 0.2f * r, 5, color, 0.4f);
        AddSpikes(middle, r, 0.3f * r, 3, mixed, 0.4f);
        AddDisc(far, 0, 0, 0.5f * r, 4, mixed);
    } else
        throw std::invalid_argument("unknown decoration shape \"" + shape + "\"");
    // LodMeshes relies on the order near, middle, far.
    return {std::make_shared<const engine::Mesh>(std::move(near)),
            std::make_shared<const engine::Mesh>(std::move(middle)),
            std::make_shared<const engine::Mesh>(std::move(far))};
}

namespace {

std::shared_ptr<const nlohmann::json> ParseLibrary(const engine::AssetStore& assets)
{
    std::shared_ptr<const nlohmann::json> json =
        engine::ParseDefinitionFile(assets, ClimateAwareDecorLibrary::DefinitionPath);
    if (!json->is_object())
        throw engine::DefinitionError(ClimateAwareDecorLibrary::DefinitionPath, {},
                                      "the file must hold one JSON object");
    return json;
}

} // namespace

// The parsed JSON is held by a temporary that lives until the delegated constructor has finished.
// Members must therefore copy what they need from the reader and not keep it.
ClimateAwareDecorLibrary::ClimateAwareDecorLibrary(const IClimateSystem& climate, const engine::AssetStore& assets)
    : ClimateAwareDecorLibrary(climate, engine::DefinitionReader(*ParseLibrary(assets), DefinitionPath))
{}

ClimateAwareDecorLibrary::ClimateAwareDecorLibrary(const IClimateSystem& climate,
                                                   const engine::DefinitionReader& definition)
    : climate_(climate)
{
    // Pointers to the models stay good when templates_ grows, because the vector moves the
    // unique_ptrs and not the models.
    std::map<std::string, const DecorTemplate*> byName;
    for (const auto& model : definition.Array("Models")) {
        auto t = std::make_unique<DecorTemplate>();
        t->Name = model.Required<std::string>("Name");
        const float size = model.Required<float>("Size");
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(size > 0 && size < 10)) model.Fail("Size", "must be between 0 and 10 km");
        try {
            t->Levels = BuildDecorLevels(model.Required<std::string>("Shape"), size, ParseColor(model, "Color"),
                                         ParseColor(model, "Shade"));
        } catch (const std::invalid_argument& e) {
            model.Fail("Shape", e.what());
        }
        if (!byName.emplace(t->Name, t.get()).second) model.Fail("Name", "names a second model \"" + t->Name + "\"");
        templates_.push_back(std::move(t));
    }
    auto readSet = [&](const engine::DefinitionReader& sets, const char* name) {
        const engine::DefinitionReader set = sets.Object(name);
        ModelSet out;
        for (const auto& model : set.RequiredList<std::string>("Models")) {
            const auto it = byName.find(model);
            if (it == byName.end()) set.Fail("Models", "names no model \"" + model + "\"");
            out.Models.push_back(it->second);
        }
        out.Probabilities = set.RequiredList<float>("Probabilities");
        out.RequiredNearbyDecor = set.Optional<std::vector<int32_t>>("RequiredNearbyDecor", {});
        out.Density = set.Required<float>("Density");
        if (out.Probabilities.size() != out.Models.size())
            set.Fail("Probabilities", "must give one weight for each model");
        // Weights above 0 keep the sum positive and give each model a share of it; the negated
        // test also refuses NaN.
        for (const float p : out.Probabilities)
            if (!(p > 0)) set.Fail("Probabilities", "must be above 0");
        if (out.RequiredNearbyDecor.size() > out.Models.size())
            set.Fail("RequiredNearbyDecor", "has more entries than there are models");
        if (!(out.Density >= 0 && out.Density <= 1)) set.Fail("Density", "must be between 0 and 1");
        return out;
    };
    const engine::DefinitionReader sets = definition.Object("Sets");
    for (int b = 0; b < 7; ++b)
        frequent_[b] = readSet(sets, FrequentSetNames[b]);
    desertLone_ = readSet(sets, "desertLone");
}

Biome ClimateAwareDecorLibrary::PositionToBiome(float x, float y) const
{
    return biomeMapper_.Map(climate_.SampleData(x, y));
}

const ModelSet& ClimateAwareDecorLibrary::FrequentOf(Biome biome) const
{
    const auto index = static_cast<int32_t>(biome);
    if (index < 0 || index >= 7) throw std::out_of_range("biome: " + std::to_string(index));
    return frequent_[static_cast<size_t>(index)];
}

std::optional<LibraryDecor> ClimateAwareDecorLibrary::GetForestTree(float x, float y, float z) const
{
    // A fresh generator for each call makes the result independent of earlier calls. z changes the
    // seed but not the biome.
    Core::DefaultRandomnessSource random(PositionSeed(x, y, z));
    return FrequentOf(PositionToBiome(x, y)).GetRandomWeightedDecor(random);
}

// Null both outside the desert and when the density draw grows nothing. The seed is the one
// GetForestTree uses for the same coordinates.
const DecorTemplate* ClimateAwareDecorLibrary::GetLoneGrowth(float x, float y, float z) const
{
    if (PositionToBiome(x, y) != Biome::Desert) return nullptr;
    Core::DefaultRandomnessSource random(PositionSeed(x, y, z));
    const auto pick = desertLone_.GetRandomWeightedDecor(random);
    return pick ? pick->Model : nullptr;
}

} // namespace QMX::World
