#pragma once

/// A range of floats, such as the zoom factors a view of the map allows.

namespace QMX::Core {

struct MinMaxPair
{
    float Min = 0, Max = 0;
    float Clamp(float v) const { return v < Min ? Min : v > Max ? Max : v; }
};

} // namespace QMX::Core
