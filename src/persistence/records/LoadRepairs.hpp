#pragma once

/// What a load found damaged in the save and put right (a record dropped, a value repaired), one line each.

#include <string>
#include <vector>

namespace QMX::Persistence {

/// A save is only as trusted as its client key, so every system mends what it cannot use where the value
/// enters. The load is one synchronous call on the main thread; the systems deep inside it report here without
/// each being handed the list. Outside a load a repair is only logged.
class LoadRepairs
{
public:
    /// Collects the repairs of the load in progress on this thread for as long as it lives.
    class Scope
    {
    public:
        explicit Scope(LoadRepairs& repairs);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadRepairs* previous_;
    };

    /// Logs the repair as a warning and adds it to the load in progress.
    static void Note(const std::string& what);

    const std::vector<std::string>& Notes() const { return notes_; }

private:
    std::vector<std::string> notes_;
};

} // namespace QMX::Persistence
