#pragma once
/// The game's backend on loopback for a test, with a clock the test moves on: the time a player is away.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "backend/BackendService.hpp"
#include "backend/Random.hpp"

namespace apptest {

/// Starts the backend with its clock `ahead` milliseconds past the machine's, read at every call. It checks the
/// emulated app store's receipts with a key of its own, which the game must be handed
/// (`GameSessionOptions::LocalStoreSecret`): without it the game has no app store and sells nothing for money.
inline std::unique_ptr<backend::BackendService> StartBackendAhead(backend::BackendOptions options,
                                                                  std::shared_ptr<std::atomic<int64_t>> ahead)
{
    if (options.LocalStoreSecret.empty()) options.LocalStoreSecret = backend::RandomHex(32);
    options.NowMs = [ahead] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               ahead->load();
    };
    return backend::StartEmbeddedBackend(options);
}

} // namespace apptest
