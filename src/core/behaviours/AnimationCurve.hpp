#pragma once
/// A curve of keys with tangents, evaluated by cubic Hermite pieces and held flat past its ends.

#include <string>
#include <vector>

namespace QMX::Core {

struct CurveKey
{
    float Time = 0;
    float Value = 0;
    float InTangent = 0;
    float OutTangent = 0;
};

class AnimationCurve
{
public:
    AnimationCurve() = default;
    /// Keys in ascending time; throws std::invalid_argument otherwise.
    explicit AnimationCurve(std::vector<CurveKey> keys);

    float Evaluate(float t) const;
    const std::vector<CurveKey>& Keys() const { return keys_; }

    /// {"keys": [{"time":..., "value":..., "inTangent":..., "outTangent":...}, ...]}; a malformed text throws
    /// std::invalid_argument naming `source`.
    static AnimationCurve FromJson(const std::string& text, const std::string& source);

private:
    std::vector<CurveKey> keys_;
};

} // namespace QMX::Core
