/*
 * Keeps one set of tags behind a mutex; readers get copies, so no reference into the map escapes
 * the lock.
 */
#include "online/backend/RequestTags.hpp"

namespace QMX::Online {

void RequestTags::Set(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mutex_);
    tags_[key] = value;
}

std::optional<std::string> RequestTags::Get(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = tags_.find(key);
    if (it == tags_.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, std::string> RequestTags::Snapshot() const
{
    std::lock_guard lock(mutex_);
    return tags_;
}

// Own tags {A=1, B=2} under stored {B=3} give {A=1, B=3}; without own tags the result is just the
// stored ones.
std::map<std::string, std::string>
RequestTags::MergeOver(const std::optional<std::map<std::string, std::string>>& own) const
{
    std::map<std::string, std::string> merged = own.value_or(std::map<std::string, std::string>{});
    std::lock_guard lock(mutex_);
    for (auto const& [key, value] : tags_)
        merged[key] = value;
    return merged;
}

void RequestTags::Clear()
{
    std::lock_guard lock(mutex_);
    tags_.clear();
}

} // namespace QMX::Online
