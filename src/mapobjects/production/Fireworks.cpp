/*
 * Parses and checks firework templates, launches them as small particle objects and clears them
 * away afterwards. FromJson returns sets that passed its checks or throws std::invalid_argument.
 * Play picks a template for each shell and hands it to Launch, which builds the shell with its
 * spark emitters and lets the shell's particle death start them. Launched objects stay in bursts_
 * until Update finds none of their particle systems alive. Picks and particle seeds are drawn from
 * the one global generator, so the order of the draws affects the result.
 */
#include "mapobjects/production/Fireworks.hpp"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::MapObjects {

namespace {

// Takes three or four channels; without a fourth, alpha is 1, so [1, 0.5, 0] is opaque. The size
// is checked first because the indexing at the end relies on it.
engine::Color ReadColour(const nlohmann::json& j, const std::string& where)
{
    if (!j.is_array() || j.size() < 3 || j.size() > 4) throw std::invalid_argument(where + " is not a colour");
    for (const auto& c : j)
        if (!c.is_number() || c.get<float>() < 0 || c.get<float>() > 1)
            throw std::invalid_argument(where + " has a channel outside 0..1");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

// A missing key gives the fallback unchecked, while a value that is present must be above 0. A
// value of the wrong type throws a json exception, which FromJson turns into
// std::invalid_argument.
float Positive(const nlohmann::json& j, const char* key, float fallback, const std::string& where)
{
    if (!j.contains(key)) return fallback;
    const float v = j.at(key).get<float>();
    if (!(v > 0)) throw std::invalid_argument(where + "." + key + " must be above 0");
    return v;
}

std::vector<FireworkTemplate> ReadSet(const nlohmann::json& root, const char* key, const std::string& source)
{
    std::vector<FireworkTemplate> set;
    // The list must be present even when it may be empty: at() throws for a missing key.
    const auto& items = root.at(key);
    if (!items.is_array()) throw std::invalid_argument(source + ": " + key + " is not a list");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& j = items[i];
        const std::string where = source + ": " + key + "[" + std::to_string(i) + "]";
        FireworkTemplate t;
        t.Name = j.at("name").get<std::string>();
        if (t.Name.empty()) throw std::invalid_argument(where + ".name is empty");
        t.ShellColour = ReadColour(j.at("shellColour"), where + ".shellColour");
        for (const auto& c : j.at("sparkColours"))
            t.SparkColours.push_back(ReadColour(c, where + ".sparkColours"));
        if (t.SparkColours.empty()) throw std::invalid_argument(where + ".sparkColours is empty");
        t.ShellBurst = j.value("shellBurst", 0);
        if (t.ShellBurst < 0) throw std::invalid_argument(where + ".shellBurst is below 0");
        t.ShellLifetime = Positive(j, "shellLifetime", t.ShellLifetime, where);
        // The count goes through float and is truncated, so 40.9 becomes 40. A fraction below 1
        // becomes 0, which Launch raises to one spark per colour.
        t.SparkCount = static_cast<int>(Positive(j, "sparkCount", static_cast<float>(t.SparkCount), where));
        t.SparkSpeedMin = Positive(j, "sparkSpeedMin", t.SparkSpeedMin, where);
        t.SparkSpeedMax = Positive(j, "sparkSpeedMax", t.SparkSpeedMax, where);
        // Compared after the defaults are filled in, so a template that sets only sparkSpeedMin to
        // 15 fails against the default maximum of 12.
        if (t.SparkSpeedMax < t.SparkSpeedMin) throw std::invalid_argument(where + ": sparkSpeedMax below sparkSpeedMin");
        t.SparkLifetime = Positive(j, "sparkLifetime", t.SparkLifetime, where);
        t.SparkSize = Positive(j, "sparkSize", t.SparkSize, where);
        set.push_back(std::move(t));
    }
    return set;
}

} // namespace

FireworksSets FireworksSets::FromJson(const std::string& text, const std::string& source)
{
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        FireworksSets sets;
        sets.standardFireworks = ReadSet(j, "standardFireworks", source);
        sets.epicFireworks = ReadSet(j, "epicFireworks", source);
        sets.additionalFireworks = ReadSet(j, "additionalFireworks", source);
        // These three may be left out, in which case the struct's own defaults stand.
        sets.maxIntensity = j.value("maxIntensity", sets.maxIntensity);
        sets.epicThreshold = j.value("epicThreshold", sets.epicThreshold);
        sets.additionalFrequency = j.value("additionalFrequency", sets.additionalFrequency);
        if (sets.standardFireworks.empty()) throw std::invalid_argument(source + ": standardFireworks is empty");
        // An empty additional set is accepted only when the frequency does not call for it. The
        // epic set may be empty at any threshold, because Play merely adds it to the standard one.
        if (sets.additionalFrequency > 0 && sets.additionalFireworks.empty())
            throw std::invalid_argument(source + ": additionalFireworks is empty but additionalFrequency is set");
        if (sets.maxIntensity < 1 || sets.additionalFrequency < 0)
            throw std::invalid_argument(source + ": maxIntensity must be at least 1, additionalFrequency at least 0");
        return sets;
    } catch (const nlohmann::json::exception& e) {
        // Parse errors, missing keys and wrong types all arrive as json exceptions and leave with
        // the source name in front. The std::invalid_argument errors thrown above pass by this
        // handler unchanged.
        throw std::invalid_argument(source + ": " + e.what());
    }
}

void Fireworks::Play(int32_t intensity, engine::SceneObject& parent)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, even for sets that were not made by FromJson.
    intensity = std::clamp(intensity, 1, std::max(1, sets_.maxIntensity));
    std::vector<const FireworkTemplate*> main;
    for (const FireworkTemplate& t : sets_.standardFireworks)
        main.push_back(&t);
    // The threshold itself is not enough: with 5, an intensity of 5 draws from the standard set
    // alone and 6 brings in the epic one.
    if (intensity > sets_.epicThreshold)
        for (const FireworkTemplate& t : sets_.epicFireworks)
            main.push_back(&t);
    // Returning before the clear below leaves LastPlayed as the previous call left it.
    if (main.empty()) return;
    Core::RandomGenerator& random = Core::RandomGenerator::Global();
    // Only the names start afresh. bursts_ keeps the shells of earlier calls, which may still be
    // in the air.
    lastPlayed_.clear();
    for (int n = 1; n <= intensity; ++n) {
        // With a frequency of 4 and an intensity of 9, shells 4 and 8 come from the additional
        // set. A lone shell is always from the main list, and the test for 0 must come before the
        // remainder to avoid dividing by zero.
        const bool fromMain = intensity == 1 || sets_.additionalFrequency == 0 || n % sets_.additionalFrequency != 0;
        const FireworkTemplate* chosen = nullptr;
        if (fromMain)
            chosen = main[static_cast<std::size_t>(random.NextInt(0, static_cast<int32_t>(main.size())))];
        else if (!sets_.additionalFireworks.empty())
            chosen = &sets_.additionalFireworks[static_cast<std::size_t>(
                random.NextInt(0, static_cast<int32_t>(sets_.additionalFireworks.size())))];
        if (!chosen) continue;
        lastPlayed_.push_back(chosen->Name);
        bursts_.push_back(&Launch(*chosen, parent, n));
    }
}

engine::SceneObject& Fireworks::Launch(const FireworkTemplate& firework, engine::SceneObject& parent, int n)
{
    Core::RandomGenerator& random = Core::RandomGenerator::Global();
    engine::SceneObject& object = parent.AddChild("Firework_" + firework.Name);
    object.Transform().SetLocalPosition({0, 0, -1});
    object.Transform().SetLocalScale({2, 2, 2});
    // The templates fire along their forward axis turned up the screen (north on the map): our particles are
    // flat in the object's plane, so the turn is in the direction rather than in the object.
    auto& shell = object.AddComponent<engine::ParticleSystem>();
    shell.SetClock(clock_);
    shell.SetSeed(static_cast<std::uint32_t>(random.NextRaw()));
    shell.Duration = DurationSeconds;
    // Shell 1 starts at once and shell 3 after 0.6 s. The whole volley is created in one call and
    // spaced out by these delays alone.
    shell.StartDelay = static_cast<float>(n - 1) * StaggerSeconds;
    shell.Rate = 0;
    shell.BurstCount = firework.ShellBurst > 0 ? firework.ShellBurst : 1;
    shell.MinSpeed = StartSpeedMin;
    shell.MaxSpeed = StartSpeedMax;
    shell.Direction = {0, 1, 0};
    shell.SpreadDegrees = 20;
    shell.Gravity = {0, -12, 0};
    shell.Lifetime = firework.ShellLifetime;
    shell.StartSize = 1.4f;
    shell.EndSize = 0.8f;
    shell.StartColor = firework.ShellColour;
    shell.EndColor = firework.ShellColour;
    shell.Shape.Size = {0.2f, 0.2f, 0};
    shell.SortingOrder = 40;

    // Each spark colour its own emitter, all bursting where the shell dies.
    std::vector<engine::ParticleSystem*> sparks;
    for (std::size_t i = 0; i < firework.SparkColours.size(); ++i) {
        engine::SceneObject& child = object.AddChild("Sparks");
        auto& p = child.AddComponent<engine::ParticleSystem>();
        p.SetClock(clock_);
        p.SetSeed(static_cast<std::uint32_t>(random.NextRaw()));
        p.Duration = 0;
        // The count is shared out by whole division: 40 sparks over 3 colours give 13 each, 39 in
        // all. The minimum of 1 keeps every colour visible, so 5 sparks over 8 colours become 8.
        p.BurstCount = std::max(1, firework.SparkCount / static_cast<int>(firework.SparkColours.size()));
        p.MinSpeed = firework.SparkSpeedMin;
        p.MaxSpeed = firework.SparkSpeedMax;
        p.SpreadDegrees = 360;
        p.Gravity = {0, -4, 0};
        p.Lifetime = firework.SparkLifetime;
        p.StartSize = firework.SparkSize;
        p.EndSize = firework.SparkSize * 0.2f;
        p.StartColor = firework.SparkColours[i];
        // The end colour keeps the hue and drops only the alpha, so sparks fade out without
        // turning another colour.
        engine::Color fade = firework.SparkColours[i];
        fade.a = 0;
        p.EndColor = fade;
        p.Shape.Size = {0.3f, 0.3f, 0};
        p.SortingOrder = 41;
        sparks.push_back(&p);
    }
    // The emitters are captured as plain pointers. That holds because they sit on children of the
    // shell's own object and go with it. The centre must be set before Play, or the burst would
    // start from the previous place. A shell that emits several particles moves and plays the
    // emitters at each death.
    shell.OnParticleDied = [sparks](engine::Vec3 at) {
        for (engine::ParticleSystem* p : sparks) {
            p->Shape.Centre = at;
            p->Play(false);
        }
    };
    shell.Play(false);
    return object;
}

void Fireworks::Update()
{
    // An entry whose object is gone or already going is just dropped. Otherwise one living
    // particle system, shell or sparks, keeps the whole object, and Destroy is called only once
    // none is left.
    std::erase_if(bursts_, [](const engine::Ref<engine::SceneObject>& ref) {
        engine::SceneObject* firework = ref.Get();
        if (!firework || firework->IsDestroying()) return true;
        for (const auto* p : firework->GetComponentsInChildren<engine::ParticleSystem>(true))
            if (p->IsAlive()) return false;
        firework->Destroy();
        return true;
    });
}

void Fireworks::OnDestroy()
{
    // Drops the references only; the firework objects belong to the parents that were given to
    // Play.
    bursts_.clear();
}

} // namespace QMX::MapObjects
