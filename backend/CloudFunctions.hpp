#pragma once

/// The registry of cloud functions that "CloudScript/ExecuteFunction" runs by name.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace backend {

class BackendService;
class Store;

/// What a function may touch: the calling player's own records.
struct FunctionContext
{
    const std::string& PlayFabId;
    Store& Data;
    int64_t NowMs = 0;
};

using CloudFunction = std::function<nlohmann::json(FunctionContext&, const nlohmann::json& parameter)>;

class CloudFunctionRegistry
{
public:
    void Register(const std::string& name, CloudFunction function);
    std::optional<CloudFunction> Find(const std::string& name) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, CloudFunction> functions_;
};

/// "GetAccountProperties" and "SetAccountProperties".
void RegisterAccountPropertyFunctions(CloudFunctionRegistry& registry);
/// "V3-OpenSession", "V3-CheckSession", "V3-GetSave", "V3-SendSave" and "V3-DeleteSave".
void RegisterCloudSaveFunctions(CloudFunctionRegistry& registry, BackendService& service);

} // namespace backend
