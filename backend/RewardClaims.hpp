#pragma once

/// The rewards the game may claim diamonds for, each bound to the one earning it names: a region level's box once
/// per region and level, a daily box once a day (the advert box only after a watched advert), a board task's
/// reward once per task, a bought package's box up to what its boxes can hold, any other reward once by its id.
/// Every claim pays at most what its earning holds, and each reason at most what a day of play can earn.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace backend {

class BackendService;
class Store;
struct Caller;

/// Creates the claim and advert-booking tables when missing.
void AddRewardClaimTables(Store& store);

/// Checks the body's "Claim" for the reason and records the amount against it; throws a BackendError naming why
/// when the claim is malformed, was paid before, holds less or the day's diamonds of the reason are used up.
/// The caller holds a store scope, and records the grant itself.
void ClaimReward(BackendService& service, const Caller& caller, const std::string& reason, const nlohmann::json& body,
                 int64_t amount);

/// A rewarded advert view the backend booked: an advert box may be claimed for it once.
void RecordAdRewardBooking(Store& store, const std::string& playFabId, const std::string& placementId, int64_t nowMs);

} // namespace backend
