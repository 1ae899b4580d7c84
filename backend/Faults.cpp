#include "backend/Faults.hpp"

#include <utility>

namespace backend {

Fault Fault::Http(int status, ErrorCode code, std::string message)
{
    Fault f;
    f.Type = Kind::Error;
    f.HttpStatus = status;
    f.Code = code;
    f.Text = std::move(message);
    return f;
}

Fault Fault::Body(int status, std::string body)
{
    Fault f;
    f.Type = Kind::RawBody;
    f.HttpStatus = status;
    f.Text = std::move(body);
    return f;
}

Fault Fault::Delay(std::chrono::milliseconds wait)
{
    Fault f;
    f.Type = Kind::Delay;
    f.Wait = wait;
    return f;
}

Fault Fault::Drop()
{
    Fault f;
    f.Type = Kind::Drop;
    return f;
}

Fault Fault::LoseReply()
{
    Fault f;
    f.Type = Kind::LoseReply;
    return f;
}

void FaultPlan::Script(const std::string& operation, Fault fault, int times)
{
    std::lock_guard lock(mutex_);
    scripts_[operation].push_back({std::move(fault), times});
}

void FaultPlan::Clear(const std::string& operation)
{
    std::lock_guard lock(mutex_);
    scripts_.erase(operation);
}

void FaultPlan::ClearAll()
{
    std::lock_guard lock(mutex_);
    scripts_.clear();
    requests_.clear();
}

std::optional<Fault> FaultPlan::Take(const std::string& operation)
{
    std::lock_guard lock(mutex_);
    auto it = scripts_.find(operation);
    if (it == scripts_.end() || it->second.empty()) return std::nullopt;
    Entry& front = it->second.front();
    Fault step = front.Step;
    if (front.Times > 0 && --front.Times == 0) it->second.pop_front();
    return step;
}

void FaultPlan::CountRequest(const std::string& operation)
{
    std::lock_guard lock(mutex_);
    ++requests_[operation];
}

int FaultPlan::Requests(const std::string& operation) const
{
    std::lock_guard lock(mutex_);
    auto it = requests_.find(operation);
    return it == requests_.end() ? 0 : it->second;
}

void FaultPlan::Sleep(std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, wait, [this] { return released_; });
}

void FaultPlan::ReleaseSleepers()
{
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    wake_.notify_all();
}

} // namespace backend
