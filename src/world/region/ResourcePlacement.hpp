#pragma once
/// Which patch definition goes on which "resource" plot: plots sorted by road distance to the headquarters,
/// nearest first (a plot without a route last, in file order), definitions dealt out in turn.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace QMX::World {

struct ResourcePlacement
{
    /// One (definition index, plot index) pair per plot, in sorted plot order. `distances` holds each plot's
    /// road distance in file order (none: no route). No definitions place nothing; fewer plots than
    /// definitions throws "Not enough resource patches to fit all required products.".
    static std::vector<std::pair<std::size_t, std::size_t>> Assign(const std::vector<std::optional<double>>& distances,
                                                                   std::size_t definitionCount);
};

} // namespace QMX::World
