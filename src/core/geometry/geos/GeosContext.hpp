#pragma once
/// The reentrant GEOS handle of one thread, with its last error message kept for exceptions.

#include <stdexcept>
#include <string>
#include <string_view>

#include <geos_c.h>

namespace QMX::Core {

/// Raised when GEOS rejects an input or an operation fails; carries GEOS's own message.
class GeosError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Owns one GEOS context handle. GEOS handles are not thread-safe, so each thread uses its own (`Current`);
/// geometries themselves may move between threads as long as one thread touches them at a time.
class GeosContext
{
public:
    GeosContext();
    ~GeosContext();
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;

    /// The calling thread's context, created on first use.
    static GeosContext& Current();
    static GEOSContextHandle_t Handle() { return Current().handle_; }

    GEOSContextHandle_t Get() const { return handle_; }
    const std::string& LastError() const { return lastError_; }
    void ClearError() { lastError_.clear(); }

    /// Throws a GeosError naming the operation and GEOS's message.
    [[noreturn]] static void Fail(std::string_view operation);

private:
    static void OnMessage(const char* message, void* self);

    GEOSContextHandle_t handle_ = nullptr;
    std::string lastError_;
};

} // namespace QMX::Core
