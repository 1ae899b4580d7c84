/*
 * Takes and serves save blobs at addresses that carry their own permission, expiry and signature.
 * SignedQuery writes such an address and Verify recomputes it, both through Signature, so they
 * must agree on the exact text that is signed. A write address covers a whole zone, a read address
 * a single blob path. An accepted upload counts against the account's quotas until SendSave in the
 * cloud-save functions makes it the save.
 */
#include "backend/DropZone.hpp"

#include <httplib.h>

#include "backend/BackendService.hpp"
#include "backend/Random.hpp"
#include "backend/RequestFields.hpp"
#include "backend/Router.hpp"
#include "backend/Routes.hpp"
#include "wire/CloudSave.hpp"

namespace backend {

namespace {

constexpr std::size_t MaxBlobNameLength = 256;

std::string UrlEncode(const std::string& text)
{
    static const char* Hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would be undefined for isalnum and would index
    // before the Hex table. A ':' (0x3A) becomes "%3A", from Hex[3] and Hex[10].
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

/// Segments of letters, digits, '_', '-' and '.', none of them "." or "..".
bool ValidBlobName(const std::string& name)
{
    if (name.empty() || name.size() > MaxBlobNameLength) return false;
    std::size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second pass starts at 2, the name's size,
    // finds an empty segment and refuses the name. "a/b" ends the loop with start at 4.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." || !fields::PlainName(segment, 128, true))
            return false;
        start = end + 1;
    }
    return true;
}

// Each refusal is a 403 and only the text differs. It is meant for failed checks: Ok would fall
// through to the invalid-signature message.
void Refuse(httplib::Response& res, DropZone::Check check)
{
    const char* message = check == DropZone::Check::Expired    ? "The address has expired"
                          : check == DropZone::Check::Unsigned ? "The address is not signed"
                                                               : "The address signature is not valid";
    Router::WriteError(res, 403, ErrorCode::NotAuthorized, message);
}

} // namespace

// Serves both as the path of the address and as the scope of write signatures. It holds no host or
// port, so signatures do not depend on them.
std::string DropZone::Root(const std::string& dropId)
{
    return "/dropzone/" + dropId;
}

std::string DropZone::Signature(const std::string& permission, const std::string& scope,
                                const std::string& expiry) const
{
    // The line breaks keep the three parts apart, so that moving characters from one part to the
    // next changes the signed text.
    return HmacSha256Hex(key_, permission + "\n" + scope + "\n" + expiry);
}

std::string DropZone::SignedQuery(const std::string& permission, const std::string& scope, int64_t expiresMs) const
{
    std::string expiry = fields::IsoTime(expiresMs);
    // The expiry is signed as plain text and encoded only for the query. The HTTP library decodes
    // parameters, so Verify hashes the same text again.
    return std::string("?sv=") + wire::BlobVersion + "&sp=" + permission + "&se=" + UrlEncode(expiry) +
           "&sig=" + Signature(permission, scope, expiry);
}

DropZone::Check DropZone::Verify(const std::string& permission, const std::string& scope, const httplib::Request& req,
                                 int64_t nowMs) const
{
    if (!req.has_param("se") || !req.has_param("sig") || !req.has_param("sp")) return Check::Unsigned;
    std::string expiry = req.get_param_value("se");
    // The permission must be the one the route asks for, so a read address fails on PUT even
    // though its signature fits its own "sp".
    if (req.get_param_value("sp") != permission ||
        !ConstantTimeEquals(Signature(permission, scope, expiry), req.get_param_value("sig")))
        return Check::BadSignature;
    // Read only after the signature has matched, so "expired" is reported only for an address that
    // was really signed. At the exact millisecond of expiry the address has already run out.
    auto expires = fields::ParseIsoTime(expiry);
    if (!expires) return Check::BadSignature;
    if (*expires <= nowMs) return Check::Expired;
    return Check::Ok;
}

void AddDropZoneRoutes(Router& router, BackendService& service)
{
    // The second group also takes slashes, which is why the PUT route checks the name segment by
    // segment.
    const char* pattern = R"(/dropzone/([0-9a-f]{32})/(.+))";
    router.Plain("PUT", pattern, "dropzone/PUT", [&service](const httplib::Request& req, httplib::Response& res) {
        std::string dropId = req.matches[1];
        std::string name = req.matches[2];
        if (!ValidBlobName(name)) throw InvalidParams("A blob name is up to 256 letters, digits, '_', '-', '.'");
        auto check = service.Blobs().Verify("w", DropZone::Root(dropId), req, service.NowMs());
        if (check != DropZone::Check::Ok) return Refuse(res, check);
        Store& data = service.Data();
        auto owner = data.DropZoneOwner(dropId);
        // The signature fits but the store knows no owner for the zone, so the address is answered
        // like one that has run out.
        if (!owner) return Refuse(res, DropZone::Check::Expired);
        if (req.get_header_value(wire::BlobTypeHeader) != wire::BlobType)
            throw BackendError(400, ErrorCode::InvalidRequest, "Only whole block blobs are taken");
        if (req.body.empty()) throw BackendError(400, ErrorCode::InvalidRequest, "The blob is empty");
        const BackendOptions& options = service.Options();
        if (req.body.size() > options.MaxBlobBytes)
            throw BackendError(413, ErrorCode::RequestTooLarge, "The blob is too large");
        // Spans the count and the write, so the quotas are judged and the blob stored as one step;
        // a refusal below throws before Commit.
        Store::Scope scope(data);
        // Counted over the account's zones: an earlier session may still upload (its send then learns that
        // another session took over), but not beside the newest one's uploads.
        auto waiting = data.UnsentUploads(*owner, req.path);
        // With the default quota of 8, eight waiting uploads are still allowed and a ninth is
        // refused.
        if (waiting.Uploads >= options.MaxZoneUploads)
            throw BackendError(413, ErrorCode::RequestTooLarge,
                               "The account's quota of " + std::to_string(options.MaxZoneUploads) +
                                   " uploads not yet sent as the save is used up");
        // The new body counts too: at the default 64 MiB, 40 MiB waiting plus a 30 MiB blob is
        // refused, while a total of exactly 64 MiB is taken.
        if (static_cast<std::size_t>(waiting.Bytes) + req.body.size() > options.MaxZoneBytes)
            throw BackendError(413, ErrorCode::RequestTooLarge,
                               "The account's quota of " + std::to_string(options.MaxZoneBytes) +
                                   " bytes not yet sent as the save is used up");
        // The path without its query is the blob's key; SendSave cuts its address down to the same
        // form to find it.
        data.PutBlob(req.path, *owner, dropId, req.body, service.NowMs());
        scope.Commit();
        res.status = 201;
    });
    router.Plain("GET", pattern, "dropzone/GET", [&service](const httplib::Request& req, httplib::Response& res) {
        // The scope is the full path, so an address reads just the blob it was signed for. The
        // zone's own expiry is not consulted here; only the read address's lifetime counts.
        auto check = service.Blobs().Verify("r", req.path, req, service.NowMs());
        if (check != DropZone::Check::Ok) return Refuse(res, check);
        auto bytes = service.Data().Blob(req.path);
        if (!bytes) throw BackendError(404, ErrorCode::InvalidRequest, "No blob at this address");
        res.set_content(*bytes, wire::BlobContentType);
    });
}

} // namespace backend
