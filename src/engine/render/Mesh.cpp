#include "engine/render/Mesh.hpp"

#include <algorithm>

namespace engine {

bool Mesh::IsValid() const
{
    if (Indices.size() % 3 != 0) return false;
    if (!Colors.empty() && Colors.size() != Vertices.size()) return false;
    if (!UV0.empty() && UV0.size() != Vertices.size()) return false;
    if (!UV1.empty() && UV1.size() != Vertices.size()) return false;
    const auto n = static_cast<std::uint32_t>(Vertices.size());
    return std::all_of(Indices.begin(), Indices.end(), [n](std::uint32_t i) { return i < n; });
}

void Mesh::Clear()
{
    Vertices.clear();
    Colors.clear();
    UV0.clear();
    UV1.clear();
    Indices.clear();
    MarkChanged();
}

} // namespace engine
