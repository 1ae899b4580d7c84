#pragma once
/// A console command owned by one object: registering takes it over from an earlier owner, and the owner's
/// release removes it only while nobody newer has taken it (a new region's commands outlive the old one).

#include <functional>
#include <string>

namespace engine {
class ConsoleRegistry;
}

namespace QMX::World {

class OwnedConsoleCommand
{
public:
    OwnedConsoleCommand() = default;
    ~OwnedConsoleCommand() { Release(); }
    OwnedConsoleCommand(const OwnedConsoleCommand&) = delete;
    OwnedConsoleCommand& operator=(const OwnedConsoleCommand&) = delete;

    void RegisterInt(engine::ConsoleRegistry& console, std::string name, std::string description,
                     std::function<void(int)> handler);
    void Register(engine::ConsoleRegistry& console, std::string name, std::string description,
                  std::function<void()> handler);
    /// Removes the command unless a newer owner registered it since.
    void Release();

private:
    void TakeOver(engine::ConsoleRegistry& console, const std::string& name);
    void Own(engine::ConsoleRegistry& console, std::string name);

    engine::ConsoleRegistry* console_ = nullptr;
    std::string name_;
    unsigned long long generation_ = 0;
};

} // namespace QMX::World
