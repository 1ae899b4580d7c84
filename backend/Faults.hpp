#pragma once

/// Scripted failures per operation, for the game's tests of its retrying client.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "backend/ErrorCodes.hpp"

namespace backend {

struct Fault
{
    enum class Kind
    {
        Error,     // an error envelope with the given HTTP status and code
        RawBody,   // a reply with the given status and body as it stands
        Delay,     // wait, then answer normally
        Drop,      // close the connection without a complete reply
        LoseReply, // do the work, then close the connection without its reply
    };
    Kind Type = Kind::Error;
    int HttpStatus = 500;
    ErrorCode Code = ErrorCode::InternalServerError;
    std::string Text; // error message, or the raw body
    std::chrono::milliseconds Wait{0};

    static Fault Http(int status, ErrorCode code = ErrorCode::InternalServerError, std::string message = "Fault");
    static Fault Body(int status, std::string body);
    static Fault Delay(std::chrono::milliseconds wait);
    static Fault Drop();
    static Fault LoseReply();
};

/// Operations are named by their path without the leading slash ("Client/LoginWithCustomID", "api/startup");
/// a cloud function also by "Function/" + its name.
class FaultPlan
{
public:
    /// `times` < 0 repeats the fault for every later request.
    void Script(const std::string& operation, Fault fault, int times = 1);
    void Clear(const std::string& operation);
    void ClearAll();
    std::optional<Fault> Take(const std::string& operation);

    void CountRequest(const std::string& operation);
    int Requests(const std::string& operation) const;

    /// Sleeps like a delay fault, waking early when the service stops.
    void Sleep(std::chrono::milliseconds wait);
    void ReleaseSleepers();

private:
    struct Entry
    {
        Fault Step;
        int Times = 1;
    };
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::map<std::string, std::deque<Entry>> scripts_;
    std::map<std::string, int> requests_;
};

} // namespace backend
