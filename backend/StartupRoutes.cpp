// The game's own start-up call: country and server time, outside the envelope.

#include <httplib.h>

#include "backend/BackendService.hpp"
#include "backend/Router.hpp"
#include "backend/Routes.hpp"

namespace backend {

void AddStartupRoutes(Router& router, BackendService& service)
{
    router.Plain("GET", "/api/startup", "api/startup", [&service](const httplib::Request&, httplib::Response& res) {
        res.set_content(nlohmann::json{{"country", service.Options().Country}, {"utc", service.NowMs()}}.dump(),
                        "application/json");
    });
}

} // namespace backend
