#pragma once
/// The main scene's context: the gameplay systems, installed feature by feature in a fixed order. The
/// features that do not exist yet keep their place in the order, each to be filled by its own issue.

#include <array>
#include <functional>
#include <string_view>

namespace engine {
class Container;
}

namespace QMX::App {

class GameInstaller
{
public:
    struct Step
    {
        const char* Name;
        void (*Run)(engine::Container&);
    };

    /// Called with each step's name as it runs (tests pin the order).
    std::function<void(std::string_view step)> OnStep;
    /// Leaves out the steps it returns true for (tests take a binding away to see the start stop).
    std::function<bool(std::string_view step)> Skip;

    void InstallBindings(engine::Container& container) const;
    void Install(engine::Container& container) const { InstallBindings(container); }

    static const std::array<Step, 30>& Steps();
};

} // namespace QMX::App
