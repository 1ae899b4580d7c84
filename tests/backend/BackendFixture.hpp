#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "backend/BackendService.hpp"

namespace backend::test {

struct Reply
{
    int Status = 0;
    nlohmann::json Body;
    const nlohmann::json& Data() const { return Body.at("data"); }
};

/// One service on a free loopback port with a clock the test moves.
class BackendFixture : public ::testing::Test
{
protected:
    std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(1'700'000'000'000);
    std::unique_ptr<BackendService> service;

    BackendOptions Options()
    {
        BackendOptions o;
        o.TitleDataPath = DefaultTitleDataPath();
        o.PremiumCatalogDir = DefaultPremiumCatalogDir();
        o.LocalStoreSecret = "test-store-secret";
        o.FaultMode = true;
        o.GameServicesSecret = "test-games-secret";
        o.TicketLifetime = std::chrono::hours(1);
        o.MaxBodyBytes = 4096;
        auto clock = now;
        o.NowMs = [clock] { return clock->load(); };
        return o;
    }

    void SetUp() override { service = StartEmbeddedBackend(Options()); }
    void TearDown() override { service.reset(); }

    Reply PostRaw(const std::string& path, const std::string& body, const std::string& ticket = {})
    {
        httplib::Client client("127.0.0.1", service->Port());
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        auto res = client.Post(path, headers, body, "application/json");
        if (!res) return {0, nullptr};
        return {res->status, nlohmann::json::parse(res->body, nullptr, false)};
    }

    Reply Post(const std::string& path, const nlohmann::json& body, const std::string& ticket = {})
    {
        return PostRaw(path, body.dump(), ticket);
    }

    /// Logs in by custom id, creating the account; answers {PlayFabId, SessionTicket}.
    std::pair<std::string, std::string> Login(const std::string& customId)
    {
        auto r = Post("/Client/LoginWithCustomID", {{"CustomId", customId}, {"CreateAccount", true}});
        EXPECT_EQ(r.Status, 200) << r.Body.dump();
        return {r.Data()["PlayFabId"], r.Data()["SessionTicket"]};
    }

    Reply Call(const std::string& ticket, const std::string& function, const nlohmann::json& parameter)
    {
        return Post("/CloudScript/ExecuteFunction", {{"FunctionName", function}, {"FunctionParameter", parameter}},
                    ticket);
    }
};

} // namespace backend::test
