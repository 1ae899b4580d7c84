#pragma once

/// The backend store as both ends speak it: the store-items request, its answer and one store item with its
/// virtual-currency prices ("DI" diamonds, "RM" real money in cents).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wire {

inline constexpr const char* GetStoreItemsRoute = "/Client/GetStoreItems";
/// The one store the game sells from; its catalog version is the premium catalog's id.
inline constexpr const char* FullStoreId = "FullStore";
inline constexpr const char* DiamondCurrencyCode = "DI";
inline constexpr const char* RealMoneyCurrencyCode = "RM";

struct GetStoreItemsRequest
{
    std::string StoreId;
    std::string CatalogVersion;
    bool operator==(const GetStoreItemsRequest&) const = default;
};

/// One item of a store: the package id, its prices by currency code and the designers' custom data (a JSON
/// object, null when the item has none).
struct StoreItem
{
    std::string ItemId;
    std::map<std::string, uint32_t> VirtualCurrencyPrices;
    nlohmann::json CustomData;
    bool operator==(const StoreItem&) const = default;
};

struct GetStoreItemsResult
{
    std::string StoreId;
    std::string CatalogVersion;
    std::vector<StoreItem> Store;
    bool operator==(const GetStoreItemsResult&) const = default;
};

inline void to_json(nlohmann::json& j, const GetStoreItemsRequest& v)
{
    j = {{"StoreId", v.StoreId}, {"CatalogVersion", v.CatalogVersion}};
}

inline void from_json(const nlohmann::json& j, GetStoreItemsRequest& v)
{
    v.StoreId = j.value("StoreId", std::string{});
    v.CatalogVersion = j.value("CatalogVersion", std::string{});
}

inline void to_json(nlohmann::json& j, const StoreItem& v)
{
    j = {{"ItemId", v.ItemId}, {"VirtualCurrencyPrices", v.VirtualCurrencyPrices}};
    if (!v.CustomData.is_null()) j["CustomData"] = v.CustomData;
}

/// Throws nlohmann::json::exception on an item without "ItemId" or with a price that is not a whole number.
inline void from_json(const nlohmann::json& j, StoreItem& v)
{
    v.ItemId = j.at("ItemId").get<std::string>();
    v.VirtualCurrencyPrices.clear();
    if (auto it = j.find("VirtualCurrencyPrices"); it != j.end() && !it->is_null())
        v.VirtualCurrencyPrices = it->get<std::map<std::string, uint32_t>>();
    auto data = j.find("CustomData");
    v.CustomData = data != j.end() ? *data : nlohmann::json();
}

inline void to_json(nlohmann::json& j, const GetStoreItemsResult& v)
{
    j = {{"StoreId", v.StoreId}, {"CatalogVersion", v.CatalogVersion}, {"Store", v.Store}};
}

inline void from_json(const nlohmann::json& j, GetStoreItemsResult& v)
{
    v.StoreId = j.value("StoreId", std::string{});
    v.CatalogVersion = j.value("CatalogVersion", std::string{});
    v.Store.clear();
    if (auto it = j.find("Store"); it != j.end() && !it->is_null()) v.Store = it->get<std::vector<StoreItem>>();
}

} // namespace wire
