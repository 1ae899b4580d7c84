#pragma once

/// The crash-reporting and tracing service of this machine: breadcrumbs, handled errors, captured
/// exceptions, tags, the user and trace spans, one JSON object per line in a file in the data folder.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class IMonotonicClock;
}

namespace QMX::Core {

class CrashReportFile
{
public:
    static constexpr const char* FileName = "crash-reports.jsonl";
    /// Decides what happens to an outgoing event: returns it (changed or not) or none to drop it.
    using EventProcessor = std::function<std::optional<nlohmann::json>(nlohmann::json)>;

    /// Appends to `folder`/crash-reports.jsonl; times are the monotonic clock's milliseconds.
    CrashReportFile(const std::filesystem::path& folder, const engine::IMonotonicClock& clock);

    void SetEnabled(bool enabled);
    bool Enabled() const;
    void AddEventProcessor(EventProcessor processor);

    void SetTag(const std::string& key, const std::string& value);
    void RemoveTag(const std::string& key);
    void SetUser(const std::string& id);
    std::map<std::string, std::string> Tags() const;

    /// A new root span (a transaction); returns its id.
    int64_t StartTransaction(const std::string& name, const std::string& operation);
    int64_t StartChild(int64_t parent, const std::string& operation, const std::string& description);
    std::string OperationOf(int64_t span) const;
    bool IsTransaction(int64_t span) const;
    void Finish(int64_t span);
    void SetCurrentTransaction(std::optional<int64_t> span);

    void AddBreadcrumb(const std::string& level, const std::string& message);
    /// A handled error or a captured exception, through the processors.
    void CaptureEvent(const std::string& level, const std::string& message, const std::string& exceptionType = {});

    const std::filesystem::path& Path() const { return path_; }

private:
    struct Span
    {
        std::optional<int64_t> Parent;
        std::string Name, Operation, Description;
        int64_t StartMs = 0;
    };
    void Write(const nlohmann::json& line);

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    const engine::IMonotonicClock& clock_;
    std::ofstream out_;
    bool enabled_ = true;
    std::vector<EventProcessor> processors_;
    std::map<std::string, std::string> tags_;
    std::string user_;
    std::map<int64_t, Span> spans_;
    int64_t nextSpan_ = 1;
    std::optional<int64_t> currentTransaction_;
};

} // namespace QMX::Core
