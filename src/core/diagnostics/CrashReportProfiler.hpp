#pragma once

/// The start-up trace: a root transaction "loading" with nested synchronous operations and overlapping
/// asynchronous ones under the root. A mismatch switches tracing off for the rest of the run and reports it.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace QMX::Core {

class CrashReportFile;

class CrashReportProfilingException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CrashReportProfiler
{
public:
    static constexpr const char* LoadingOpName = "loading";

    /// The service the spans go to; none makes every operation do nothing.
    static void SetReporter(CrashReportFile* reporter);
    /// Back to tracing on with nothing open (tests).
    static void Reset();

    static void StartLoading();
    static void FinishLoading();
    static void StartOperation(const std::string& name);
    static void FinishOperation(const std::string& name);
    static void StartAsyncLoadingOperation(const std::string& name);
    static void FinishAsyncLoadingOperation(const std::string& name);
    static bool IsTracingEnabled();
};

/// Opens an operation and sets its tags; disposing it (or destroying it) ends the operation once and
/// removes the tags.
class CrashReportProfiledOperation
{
public:
    CrashReportProfiledOperation(std::string opName, std::map<std::string, std::string> tags = {},
                                 bool asyncLoading = false);
    ~CrashReportProfiledOperation();
    CrashReportProfiledOperation(const CrashReportProfiledOperation&) = delete;
    CrashReportProfiledOperation& operator=(const CrashReportProfiledOperation&) = delete;
    void Dispose();

private:
    std::string opName_;
    std::map<std::string, std::string> tags_;
    bool asyncLoading_;
    bool isClosed_ = false;
};

} // namespace QMX::Core
