/*
 * Logs each repair and appends it to the innermost scope's list on this thread. Scopes must end in
 * reverse order, because each one restores its predecessor.
 */
#include "persistence/records/LoadRepairs.hpp"

#include "engine/log/Log.hpp"

namespace QMX::Persistence {

namespace {

const engine::Logger kLog{"Persistence"};
thread_local LoadRepairs* tActive = nullptr;

} // namespace

LoadRepairs::Scope::Scope(LoadRepairs& repairs) : previous_(tActive)
{
    tActive = &repairs;
}

LoadRepairs::Scope::~Scope()
{
    tActive = previous_;
}

void LoadRepairs::Note(const std::string& what)
{
    kLog.Warning("The save was damaged: {Repair}", what);
    if (tActive) tActive->notes_.push_back(what);
}

} // namespace QMX::Persistence
