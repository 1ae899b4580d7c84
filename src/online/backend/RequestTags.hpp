#pragma once

/// The tags every backend request carries ("VC", "ENV", "CC", "AI"), merged over the request's own.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace QMX::Online {

/// Written by the login and the install attribution, read whenever a request is built, from any thread.
class RequestTags
{
public:
    void Set(const std::string& key, const std::string& value);
    std::optional<std::string> Get(const std::string& key) const;
    std::map<std::string, std::string> Snapshot() const;
    /// The request's own tags with these set over them; these win on an equal key.
    std::map<std::string, std::string> MergeOver(const std::optional<std::map<std::string, std::string>>& own) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> tags_;
};

} // namespace QMX::Online
