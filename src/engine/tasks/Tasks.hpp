#pragma once

/// Everything for writing coroutines on the main loop.

#include "engine/tasks/AsyncSemaphore.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/ThreadPool.hpp"
#include "engine/tasks/WhenAll.hpp"
