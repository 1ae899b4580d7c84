#pragma once

/// The cloud save's blob store: addresses signed over permission, path and expiry, and the PUT and GET on them.

#include <cstdint>
#include <string>

namespace httplib {
struct Request;
}

namespace backend {

class BackendService;
class Router;

class DropZone
{
public:
    /// The path below which one session's uploads go: "/dropzone/" + the drop id.
    static std::string Root(const std::string& dropId);

    /// `key` signs the addresses; it never leaves the service.
    explicit DropZone(std::string key) : key_(std::move(key)) {}

    /// The query that authorises `permission` ("w" uploads below `scope`, "r" reads `scope` itself) until
    /// `expiresMs`. The expiry "se=" is never the first parameter.
    std::string SignedQuery(const std::string& permission, const std::string& scope, int64_t expiresMs) const;

    enum class Check
    {
        Ok,
        Unsigned,
        BadSignature,
        Expired,
    };
    Check Verify(const std::string& permission, const std::string& scope, const httplib::Request& req,
                 int64_t nowMs) const;

private:
    std::string Signature(const std::string& permission, const std::string& scope, const std::string& expiry) const;

    std::string key_;
};

/// PUT and GET of blobs under "/dropzone/".
void AddDropZoneRoutes(Router& router, BackendService& service);

} // namespace backend
