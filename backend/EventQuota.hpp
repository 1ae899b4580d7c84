#pragma once

/// What each account may write as events: so many events and bytes per window, and so many bytes stored at all,
/// counted in the service's database; and the pruning of what the service no longer needs.

#include <cstddef>
#include <cstdint>
#include <string>

namespace backend {

class BackendService;
class Store;

/// Creates the usage table and the indexes pruning walks, when missing.
void AddEventQuotaTables(Store& store);

/// Counts `events` of `bytes` against the account, or throws APIRequestLimitExceeded (429) naming the quota when
/// they do not fit. The caller holds a store scope and writes the events in it.
void ChargeEvents(BackendService& service, const std::string& playFabId, std::size_t events, int64_t bytes);

/// What an event takes in the database, as the quota counts it.
int64_t EventBytes(const std::string& ns, const std::string& name, const std::string& body, const std::string& tags);

/// Drops events and replies past their retention (an app-store confirmation's reply stays: a re-delivered purchase
/// must get its item again), expired sessions and advert bookings older than two days.
void PruneStore(BackendService& service);

} // namespace backend
