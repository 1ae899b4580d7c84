/*
 * Checks the key order once, on construction, so that evaluation can divide by the time between
 * two keys without a check.
 */
#include "core/behaviours/AnimationCurve.hpp"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace QMX::Core {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys))
{
    // The negated test also turns away a NaN time. Equal times throw too; no keys or a single key
    // pass.
    for (size_t i = 1; i < keys_.size(); ++i)
        if (!(keys_[i].Time > keys_[i - 1].Time)) throw std::invalid_argument("curve keys must rise in time");
}

float AnimationCurve::Evaluate(float t) const
{
    if (keys_.empty()) return 0;
    if (t <= keys_.front().Time) return keys_.front().Value;
    if (t >= keys_.back().Time) return keys_.back().Value;
    size_t i = 1;
    while (keys_[i].Time < t)
        ++i;
    const CurveKey& a = keys_[i - 1];
    const CurveKey& b = keys_[i];
    const float dt = b.Time - a.Time;
    const float s = (t - a.Time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, so dt scales them to the piece. Halfway, the weights
    // are 0.5, 0.125, 0.5 and -0.125: flat keys at 0.2 and 1 give 0.6.
    return (2 * s3 - 3 * s2 + 1) * a.Value + (s3 - 2 * s2 + s) * dt * a.OutTangent + (-2 * s3 + 3 * s2) * b.Value +
           (s3 - s2) * dt * b.InTangent;
}

AnimationCurve AnimationCurve::FromJson(const std::string& text, const std::string& source)
{
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        std::vector<CurveKey> keys;
        for (const auto& k : j.at("keys")) {
            CurveKey key{k.at("time").get<float>(), k.at("value").get<float>(), k.value("inTangent", 0.0f),
                         k.value("outTangent", 0.0f)};
            // A number beyond float range can arrive as infinity, which would spoil the
            // interpolation.
            if (!std::isfinite(key.Time) || !std::isfinite(key.Value) || !std::isfinite(key.InTangent) ||
                !std::isfinite(key.OutTangent))
                throw std::invalid_argument("a key is not a number");
            keys.push_back(key);
        }
        if (keys.empty()) throw std::invalid_argument("no keys");
        // Built inside the try, so that keys out of order are also reported with the source's
        // name.
        return AnimationCurve(std::move(keys));
    } catch (const std::exception& e) {
        throw std::invalid_argument(source + ": " + e.what());
    }
}

} // namespace QMX::Core
