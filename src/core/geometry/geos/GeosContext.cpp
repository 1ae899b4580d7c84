#include "core/geometry/geos/GeosContext.hpp"

namespace QMX::Core {

GeosContext::GeosContext() : handle_(GEOS_init_r())
{
    if (!handle_) throw GeosError("GEOS context could not be created");
    GEOSContext_setErrorMessageHandler_r(handle_, &GeosContext::OnMessage, this);
    GEOSContext_setNoticeMessageHandler_r(handle_, nullptr, nullptr);
}

GeosContext::~GeosContext()
{
    GEOS_finish_r(handle_);
}

namespace {

// Set when the thread's context is gone: geometries freed after that (statics destroyed at exit, after the
// main thread's thread-locals) use a context that is never freed.
thread_local bool threadContextGone = false;

struct ThreadContext
{
    GeosContext context;
    ~ThreadContext() { threadContextGone = true; }
};

} // namespace

GeosContext& GeosContext::Current()
{
    if (threadContextGone) {
        static GeosContext* const lateContext = new GeosContext();
        return *lateContext;
    }
    thread_local ThreadContext context;
    return context.context;
}

void GeosContext::Fail(std::string_view operation)
{
    auto& ctx = Current();
    std::string message = "GEOS " + std::string(operation) + " failed";
    if (!ctx.lastError_.empty()) message += ": " + ctx.lastError_;
    ctx.lastError_.clear();
    throw GeosError(message);
}

void GeosContext::OnMessage(const char* message, void* self)
{
    static_cast<GeosContext*>(self)->lastError_ = message ? message : "";
}

} // namespace QMX::Core
