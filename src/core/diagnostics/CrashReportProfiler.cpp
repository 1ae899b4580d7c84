/*
 * Records nested start-up steps as spans in the crash report file. Open spans form a stack: the
 * first operation becomes a transaction, later ones become children of the top, and they must
 * finish in reverse order. A mismatch switches tracing off until Reset. Async loading operations
 * hang from the loading transaction outside the stack, so they may overlap and finish in any
 * order. CrashReportProfiledOperation ties a start, its finish and a set of tags to an object's
 * lifetime.
 */
#include "core/diagnostics/CrashReportProfiler.hpp"

#include <algorithm>

#include "core/diagnostics/BuildInfo.hpp"
#include "core/diagnostics/CrashReportFile.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Core {

namespace {

const engine::Logger kLog;

// Main thread only, as the start-up runs there.
CrashReportFile* gReporter = nullptr;
std::vector<int64_t> gHierarchy; // bottom first
std::vector<int64_t> gAsyncLoadingTraces;
// Kept apart from the stack so that async operations attach to the loading span however deep the
// stack is at that moment.
std::optional<int64_t> gLoadingTransaction;
bool gIsTracingEnabled = true;

bool Inactive()
{
    // The helpers below use gReporter without a check, so each public operation must ask this
    // first.
    return !gReporter || UnitTestDetector::IsRunningInUnitTest();
}

std::string StackText()
{
    std::string out;
    // Listed from the top down: with "A" open and "B" inside it, the text is "B <- A.root".
    for (auto it = gHierarchy.rbegin(); it != gHierarchy.rend(); ++it) {
        if (!out.empty()) out += " <- ";
        out += gReporter->OperationOf(*it);
    }
    return out;
}

void DisableTracing(const std::string& error)
{
    // Only the first mismatch is reported; after it the stack no longer matches the calls, and
    // further errors would just follow from that.
    if (!gIsTracingEnabled) return;
    gIsTracingEnabled = false;
    kLog.Error("Profiling: " + error);
    // Captured before the current transaction is cleared, so the event still names the transaction
    // in which the order broke.
    gReporter->CaptureEvent("Error", error, "CrashReportProfilingException");
    gReporter->SetCurrentTransaction(std::nullopt);
}

} // namespace

void CrashReportProfiler::SetReporter(CrashReportFile* reporter)
{
    gReporter = reporter;
}

void CrashReportProfiler::Reset()
{
    // Open spans are dropped here without being finished, so they never reach the file.
    gHierarchy.clear();
    gAsyncLoadingTraces.clear();
    gLoadingTransaction.reset();
    gIsTracingEnabled = true;
}

bool CrashReportProfiler::IsTracingEnabled()
{
    return gIsTracingEnabled;
}

void CrashReportProfiler::StartLoading()
{
    if (Inactive()) return;
    if (!gHierarchy.empty()) {
        // Loading has to be the bottom of the stack; any operation still open, not just another
        // loading, ends tracing here.
        DisableTracing("Attempted to start loading but loading is already in progress");
        return;
    }
    StartOperation(LoadingOpName);
    // StartOperation pushes nothing when tracing is off, and back() on an empty vector is
    // undefined.
    if (!gHierarchy.empty()) gLoadingTransaction = gHierarchy.back();
}

void CrashReportProfiler::FinishLoading()
{
    if (Inactive()) return;
    FinishOperation(LoadingOpName);
    // Cleared even if the finish above failed; async operations that end later then leave just a
    // debug line.
    gLoadingTransaction.reset();
}

void CrashReportProfiler::StartOperation(const std::string& name)
{
    if (Inactive()) return;
    if (!gIsTracingEnabled) {
        kLog.Debug("Attempted to start process {OperationName} but tracing is disabled", name);
        return;
    }
    int64_t span = 0;
    if (gHierarchy.empty()) {
        // The ".root" suffix tells a transaction's operation from a child's, which uses the bare
        // name.
        span = gReporter->StartTransaction(name, name + ".root");
        gReporter->SetCurrentTransaction(span);
    } else {
        span = gReporter->StartChild(gHierarchy.back(), name, name);
    }
    gHierarchy.push_back(span);
    kLog.Verbose("Profiling: Started process {OperationName}, stack {Stack}", name, StackText());
}

void CrashReportProfiler::FinishOperation(const std::string& name)
{
    if (Inactive()) return;
    if (!gIsTracingEnabled) {
        kLog.Debug("Attempted to finish process {OperationName} but profiling is disabled", name);
        return;
    }
    if (gHierarchy.empty()) {
        DisableTracing("Attempted to finish process " + name + " but hierarchy is empty");
        return;
    }
    const int64_t top = gHierarchy.back();
    // Rebuilds the operation as StartOperation stored it: finishing "A" expects "A.root" at the
    // bottom and "A" further up. With "B" still open inside "A", finishing "A" meets "B" on top
    // and disables tracing.
    const std::string expected = gReporter->IsTransaction(top) ? name + ".root" : name;
    const std::string topOp = gReporter->OperationOf(top);
    if (topOp != expected) {
        DisableTracing("Attempted to finish process " + expected + " but hierarchy top is " + topOp);
        return;
    }
    gReporter->Finish(top);
    gHierarchy.pop_back();
    kLog.Verbose("Profiling: Finished process {OperationName}, stack {Stack}", name, StackText());
    // Events captured from here on belong to no transaction.
    if (gHierarchy.empty()) gReporter->SetCurrentTransaction(std::nullopt);
}

void CrashReportProfiler::StartAsyncLoadingOperation(const std::string& name)
{
    if (Inactive()) return;
    if (!gIsTracingEnabled) {
        kLog.Debug("Attempted to start async process {OperationName} but tracing is disabled", name);
        return;
    }
    // Outside loading, async operations are ignored without an error.
    if (gHierarchy.empty() || !gLoadingTransaction) return;
    // The operation stays the bare name, since that is what the finish searches for; the "async."
    // prefix appears only in the description.
    gAsyncLoadingTraces.push_back(gReporter->StartChild(*gLoadingTransaction, name, "async." + name));
    kLog.Verbose("Profiling: Started async process {OperationName}, stack {Stack}", name, StackText());
}

void CrashReportProfiler::FinishAsyncLoadingOperation(const std::string& name)
{
    if (Inactive()) return;
    if (!gIsTracingEnabled) {
        kLog.Debug("Attempted to finish async process {OperationName} but tracing is disabled", name);
        return;
    }
    if (!gLoadingTransaction) {
        kLog.Debug("Attempted to finish async loading process {OperationName} but loading has already completed.",
                   name);
        return;
    }
    // With two open operations of the same name, the one started first is finished first.
    auto it = std::find_if(gAsyncLoadingTraces.begin(), gAsyncLoadingTraces.end(),
                           [&](int64_t span) { return gReporter->OperationOf(span) == name; });
    // Unlike a mismatch on the stack, an unmatched async finish leaves tracing on.
    if (it == gAsyncLoadingTraces.end()) return;
    gReporter->Finish(*it);
    gAsyncLoadingTraces.erase(it);
    kLog.Verbose("Profiling: Finished async process {OperationName}, stack {Stack}", name, StackText());
    // The stack can be empty with the loading span still set if loading was closed through
    // FinishOperation instead of FinishLoading. The reporter has forgotten that span by then, so
    // finishing it again writes nothing.
    if (gAsyncLoadingTraces.empty() && gLoadingTransaction && gHierarchy.empty()) {
        gReporter->Finish(*gLoadingTransaction);
        gLoadingTransaction.reset();
    }
    if (gHierarchy.empty()) gReporter->SetCurrentTransaction(std::nullopt);
}

CrashReportProfiledOperation::CrashReportProfiledOperation(std::string opName, std::map<std::string, std::string> tags,
                                                           bool asyncLoading)
    : opName_(std::move(opName)), tags_(std::move(tags)), asyncLoading_(asyncLoading)
{
    if (asyncLoading_)
        CrashReportProfiler::StartAsyncLoadingOperation(opName_);
    else
        CrashReportProfiler::StartOperation(opName_);
    // The reporter has one tag map, so these tags go on every event captured while the operation
    // is open, even when tracing is off.
    if (gReporter)
        for (const auto& [k, v] : tags_)
            gReporter->SetTag(k, v);
}

CrashReportProfiledOperation::~CrashReportProfiledOperation()
{
    // Local objects are destroyed in reverse order of construction, which is the order the stack
    // requires.
    Dispose();
}

void CrashReportProfiledOperation::Dispose()
{
    // Dispose may be called early and again by the destructor; a second finish would find the
    // wrong top, or an empty stack, and turn tracing off.
    if (isClosed_) return;
    isClosed_ = true;
    if (asyncLoading_)
        CrashReportProfiler::FinishAsyncLoadingOperation(opName_);
    else
        CrashReportProfiler::FinishOperation(opName_);
    if (gReporter)
        for (const auto& [k, v] : tags_)
            gReporter->RemoveTag(k);
}

} // namespace QMX::Core
