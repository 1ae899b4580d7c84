#pragma once
/// Game-side helpers: clamping, component lookup, random picks, weighted averages, vector conversions,
/// ground-plane picking and small text helpers.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "core/geometry/MeshData.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "core/geometry/sampling/RandomGenerator.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Core {

class Extensions
{
public:
    /// `min` below it, `val` up to `max`, else `max`.
    template <class T> static T Clamp(const T& val, const T& min, const T& max)
    {
        if (val < min) return min;
        if (!(max < val)) return val;
        return max;
    }

    /// The object's first component implementing the interface T (an abstract class), or null.
    template <class T> static T* GetInterface(const engine::SceneObject& obj)
    {
        if (!std::is_abstract_v<T>) {
            engine::Log::Error("{InterfaceName}: is not an actual interface!", typeid(T).name());
            return nullptr;
        }
        for (std::size_t i = 0; i < obj.ComponentCount(); ++i)
            if (auto* t = dynamic_cast<T*>(&obj.ComponentAt(i))) return t;
        return nullptr;
    }
    template <class T> static std::vector<T*> GetInterfaces(const engine::SceneObject& obj)
    {
        if (!std::is_abstract_v<T>) {
            engine::Log::Error("{InterfaceName}: is not an actual interface!", typeid(T).name());
            return {};
        }
        std::vector<T*> out;
        for (std::size_t i = 0; i < obj.ComponentCount(); ++i)
            if (auto* t = dynamic_cast<T*>(&obj.ComponentAt(i))) out.push_back(t);
        return out;
    }
    /// For each non-null object that has a component T, that component.
    template <class T, class Objects> static std::vector<T*> FilterByComponent(const Objects& objects)
    {
        std::vector<T*> out;
        for (engine::SceneObject* o : objects)
            if (o)
                if (T* c = o->template GetComponent<T>()) out.push_back(c);
        return out;
    }

    /// A uniformly drawn element. Throws std::invalid_argument for an empty list.
    template <class List> static const auto& Random(const List& list, RandomGenerator& rng = RandomGenerator::Global())
    {
        if (list.empty()) throw std::invalid_argument("Cannot pick from an empty collection");
        return list[static_cast<std::size_t>(rng.NextInt(0, static_cast<int32_t>(list.size())))];
    }

    /// Weighted pick: r in [0, total) from `rng.NextInt(0, total)` (a RandomGenerator or a randomness
    /// source), then the first element whose running weight exceeds r.
    template <class List, class Weight, class Rng>
    static const auto& Random(const List& list, Weight weightKey, Rng& rng)
    {
        int64_t total = 0;
        for (const auto& item : list)
            total += static_cast<int64_t>(weightKey(item));
        if (total > INT32_MAX) throw std::invalid_argument("Collection weights add up beyond the 32-bit range");
        const int32_t r = total > 0 ? rng.NextInt(0, static_cast<int32_t>(total)) : 0;
        int64_t sum = 0;
        for (const auto& item : list) {
            sum += static_cast<int64_t>(weightKey(item));
            if (total > 0 && r < sum) return item;
        }
        throw std::invalid_argument("Collection count and weights must be greater than 0");
    }
    template <class List, class Weight> static const auto& Random(const List& list, Weight weightKey)
    {
        return Random(list, weightKey, RandomGenerator::Global());
    }

    /// `howMany` distinct elements: drawn one by one from long lists taking few, else the first of a random
    /// ordering.
    template <class T>
    static std::vector<T> RandomNonRepeating(const std::vector<T>& list, int howMany,
                                             RandomGenerator& rng = RandomGenerator::Global())
    {
        if (static_cast<int>(list.size()) < howMany) throw std::invalid_argument("howMany is greater than list.Count");
        std::vector<T> out;
        if (howMany <= 0) return out;
        const int count = static_cast<int>(list.size());
        if (count > 31 && howMany < count / 2) {
            while (static_cast<int>(out.size()) < howMany) {
                const T& pick = Random(list, rng);
                if (std::find(out.begin(), out.end(), pick) == out.end()) out.push_back(pick);
            }
            return out;
        }
        std::vector<std::pair<float, std::size_t>> keyed;
        keyed.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            keyed.emplace_back(rng.Value(), i);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 0; i < howMany; ++i)
            out.push_back(list[keyed[static_cast<std::size_t>(i)].second]);
        return out;
    }

    /// Sum of weight * value over the sum of weights; one record gives its value whatever its weight.
    template <class Records, class Value, class Weight>
    static double WeightedAverage(const Records& records, Value value, Weight weight)
    {
        double w = 0, s = 0;
        std::size_t count = 0;
        for (const auto& r : records) {
            const double wr = static_cast<double>(weight(r));
            w += wr;
            s += wr * static_cast<double>(value(r));
            ++count;
        }
        if (count == 0) throw std::invalid_argument("records is empty.");
        if (count == 1) return static_cast<double>(value(*std::begin(records)));
        if (w == 0) throw std::domain_error(DivisionByZeroMessage(s));
        return s / w;
    }

    /// The text as a 32-bit integer (surrounding white space and a leading sign allowed), or none.
    static std::optional<int32_t> TryParse(std::string_view s);
    /// Both the x and the y differences below `tolerance` (z ignored).
    static bool Compare(engine::Vec3 v1, engine::Vec3 v2, float tolerance);
    /// Turned counter-clockwise by `angle` degrees.
    static engine::Vec2 Rotate(engine::Vec2 v, float angle);
    static float Range(RandomGenerator& random, float min, float max);
    static engine::Vec2 ToVector2xz(engine::Vec3 v) { return {v.x, v.z}; }
    static engine::Vec2 ToVector2xy(engine::Vec3 v) { return {v.x, v.y}; }
    static engine::Vec3 ToVector3xy(engine::Vec2 v) { return {v.x, v.y, 0}; }
    /// A path-finding node position in integer thousandths as a vector.
    static engine::Vec3 ToVec3(int64_t x, int64_t y, int64_t z);
    /// A box centred on the envelope's centre at z = 0, of size (width, height, z).
    static MeshBounds ToBounds(const Envelope& envelope, float z);
    /// x, y kept 1 inside the box, z inside it; each axis tests the upper bound, then the lower bound.
    static engine::Vec3 ClampToBounds(engine::Vec3 vec, const MeshBounds& b);
    /// Sets the world position, replacing only the given components.
    static void UpdatePosition(engine::Transform& t, std::optional<float> x, std::optional<float> y = {},
                               std::optional<float> z = {});
    struct SaveAndLoadSubscriptions
    {
        engine::Subscription Save;
        engine::Subscription Load;
    };
    /// Subscribes `onSave` to SaveSignal, then `onLoad` to LoadSignal; both end with the returned handles.
    static SaveAndLoadSubscriptions SubscribeSaveAndLoad(engine::SignalBus& sb,
                                                         std::function<void(const Persistence::SaveSignal&)> onSave,
                                                         std::function<void(const Persistence::LoadSignal&)> onLoad)
    {
        SaveAndLoadSubscriptions s;
        s.Save = sb.Subscribe<Persistence::SaveSignal>(std::move(onSave));
        s.Load = sb.Subscribe<Persistence::LoadSignal>(std::move(onLoad));
        return s;
    }
    /// The whole stream as text; a UTF-8 byte-order mark is dropped and UTF-16 text converted to UTF-8.
    static std::string ReadAsString(std::istream& stream);
    /// Logs "Measurement: [label]: time ms." at `customLevel`.
    static void PrintMeasurement(std::chrono::steady_clock::duration elapsed, std::string_view description,
                                 engine::LogLevel customLevel = engine::LogLevel::Debug);
    /// Where the camera's ray through the screen point meets the ground z = 0, whether in front of the camera
    /// or behind it; a ray parallel to the ground gives its origin.
    static engine::Vec3 ScreenToWorldPointOnGroundZero(const engine::Camera& camera, engine::Vec2 screenPosition);
    /// "1023B", "1KB", "1MB", ... with integer division by 1024.
    static std::string BytesToHumanReadableString(int32_t bytes);
    /// Each component truncated toward zero to a multiple of 0.001.
    static engine::Vec3 RoundToGraphPrecision(engine::Vec3 v);
    /// "ProductionStarted" to "production_started": "_" before every upper-case letter but the first.
    static std::string ToLowerSnakeCase(std::string_view str);
    /// The names of the transform's ancestors from the top down, joined by " -> ".
    static std::string ToHierarchyString(const engine::Transform& t);
    /// The exception's full text: its type and message.
    static std::string AppleExceptionString(const std::exception& x);

private:
    static std::string DivisionByZeroMessage(double s);
};

} // namespace QMX::Core
