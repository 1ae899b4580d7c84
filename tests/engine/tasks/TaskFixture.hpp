/*
 * Gives a test a current scheduler, two clocks that move only by hand, and a record of the faults
 * nobody observed. Time enters through Step, which moves the clocks before pumping so that waits
 * due at the new time resume in the same step. The clocks are declared before the scheduler that
 * refers to them, so they outlive it.
 */
#pragma once

#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tasks/Tasks.hpp"
#include "engine/time/Clocks.hpp"

namespace engine::testing {

/// A scheduler on hand-driven clocks, with the unobserved-fault hook captured.
class TaskFixture : public ::testing::Test
{
protected:
    TaskFixture()
    {
        previous_ = SetUnobservedExceptionHandler([this](std::exception_ptr fault) {
            std::lock_guard lock{mutex_};
            unobserved_.push_back(fault);
        });
    }
    // The hook captures this, so it is replaced before the members it writes to are destroyed.
    ~TaskFixture() override { SetUnobservedExceptionHandler(std::move(previous_)); }

    /// One frame: both clocks move, then the scheduler pumps.
    void Step(std::chrono::milliseconds step = std::chrono::milliseconds{16})
    {
        clock.Advance(step);
        frames.Advance(static_cast<double>(step.count()) / 1000.0);
        scheduler.Pump();
    }

    std::vector<std::string> UnobservedMessages()
    {
        // Faults can be reported from worker threads as well.
        std::lock_guard lock{mutex_};
        std::vector<std::string> out;
        for (auto& fault : unobserved_) {
            try {
                std::rethrow_exception(fault);
            } catch (const std::exception& ex) {
                out.emplace_back(ex.what());
            }
        }
        return out;
    }

    FrameClock frames;
    ManualClock clock;
    MainThreadScheduler scheduler{frames, clock};
    SchedulerScope scope{scheduler};

private:
    UnobservedExceptionHandler previous_;
    std::mutex mutex_;
    std::vector<std::exception_ptr> unobserved_;
};

} // namespace engine::testing
