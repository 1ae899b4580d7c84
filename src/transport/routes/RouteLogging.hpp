#pragma once

/// The texts routes are logged with: points as "(x, y, z)" in a .NET number format.

#include <span>
#include <string>
#include <string_view>

#include "engine/math/Vector.hpp"

namespace QMX::Transport {

struct RouteLogging
{
    /// "(x, y, z)", each component in the format ("F2" → "(1.00, 2.00, 0.00)").
    static std::string FormatVector(engine::Vec3 v, std::string_view format);
    /// "{0:F1} -> {1:F1}".
    static std::string FormatPath(engine::Vec3 a, engine::Vec3 b);
    /// Every point as "{0:F1} -> ", the last arrow cut.
    static std::string FormatPath(std::span<const engine::Vec3> path);
    static void LogRouting(std::string_view message);
};

} // namespace QMX::Transport
