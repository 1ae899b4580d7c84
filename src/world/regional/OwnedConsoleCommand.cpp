/*
 * Ties a console command to the object that registered it by numbering registrations. Both
 * register functions clear the name, hand the handler to the console, then store a fresh number in
 * the object and in a map shared by all owners. Release compares the two numbers, so an owner
 * whose name was taken since leaves the command alone.
 */
#include "world/regional/OwnedConsoleCommand.hpp"

#include <map>
#include <utility>

#include "engine/console/ConsoleRegistry.hpp"

namespace QMX::World {
namespace {

/// The newest registration of each command per console (main thread only, like the console).
std::map<std::pair<const engine::ConsoleRegistry*, std::string>, unsigned long long>& Newest()
{
    static std::map<std::pair<const engine::ConsoleRegistry*, std::string>, unsigned long long> newest;
    return newest;
}

unsigned long long next = 0;

} // namespace

void OwnedConsoleCommand::RegisterInt(engine::ConsoleRegistry& console, std::string name, std::string description,
                                      std::function<void(int)> handler)
{
    TakeOver(console, name);
    console.RegisterInt(name, std::move(description), std::move(handler));
    Own(console, std::move(name));
}

void OwnedConsoleCommand::Register(engine::ConsoleRegistry& console, std::string name, std::string description,
                                   std::function<void()> handler)
{
    TakeOver(console, name);
    console.Register(name, std::move(description), std::move(handler));
    Own(console, std::move(name));
}

void OwnedConsoleCommand::TakeOver(engine::ConsoleRegistry& console, const std::string& name)
{
    Release();
    console.Unregister(name);
}

void OwnedConsoleCommand::Own(engine::ConsoleRegistry& console, std::string name)
{
    console_ = &console;
    name_ = std::move(name);
    // The counter runs across all consoles and names. If one owner gets 1 and another then takes
    // the same name with 2, the first finds 2 in the map and unregisters nothing.
    generation_ = ++next;
    Newest()[{console_, name_}] = generation_;
}

void OwnedConsoleCommand::Release()
{
    if (!console_) return;
    const auto it = Newest().find({console_, name_});
    if (it != Newest().end() && it->second == generation_) {
        console_->Unregister(name_);
        Newest().erase(it);
    }
    console_ = nullptr;
}

} // namespace QMX::World
