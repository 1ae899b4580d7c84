// Cloud functions run by name, with the caller's own records.

#include <chrono>
#include <string>

#include "backend/BackendService.hpp"
#include "backend/RequestFields.hpp"
#include "backend/Router.hpp"
#include "backend/Routes.hpp"

namespace backend {

using nlohmann::json;
using namespace fields;

namespace {

json ExecuteFunction(BackendService& service, RouteCall& call)
{
    CustomTags(call.Body);
    std::string name = RequireText(call.Body, "FunctionName", MaxEventNameLength);
    // Counted for the tests that script faults only, and only once the name is known to be sane: refused
    // names must not grow the counts.
    if (call.Routes.FaultMode()) service.Faults().CountRequest("Function/" + name);
    json result = {{"FunctionName", name}, {"FunctionResult", nullptr}, {"ExecutionTimeMilliseconds", 0}};
    if (call.Fault("Function/" + name)) return result;
    auto function = service.Functions().Find(name);
    if (!function) {
        result["Error"] = {
            {"Error", "CloudScriptFunctionNotFound"}, {"Message", "No function named " + name}, {"StackTrace", ""}};
        return result;
    }
    auto start = std::chrono::steady_clock::now();
    FunctionContext context{call.Player->PlayFabId, service.Data(), service.NowMs()};
    try {
        result["FunctionResult"] = (*function)(context, Field(call.Body, "FunctionParameter"));
    } catch (const std::exception&) {
        result["Error"] = {{"Error", "FunctionExecutionError"}, {"Message", "The function failed"}, {"StackTrace", ""}};
    }
    result["ExecutionTimeMilliseconds"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

void AddFunctionRoutes(Router& router, BackendService& service)
{
    router.Post("/CloudScript/ExecuteFunction", Access::Player,
                [&service](RouteCall& call) { return ExecuteFunction(service, call); });
}

} // namespace backend
