#pragma once

/// The cloud save as both ends speak it: the five functions and the drop zone's request headers.

namespace wire {

inline constexpr const char* OpenSessionFunction = "V3-OpenSession";
inline constexpr const char* CheckSessionFunction = "V3-CheckSession";
inline constexpr const char* GetSaveFunction = "V3-GetSave";
inline constexpr const char* SendSaveFunction = "V3-SendSave";
inline constexpr const char* DeleteSaveFunction = "V3-DeleteSave";

/// An upload into the drop zone carries these headers (a block-blob PUT of the whole packed save).
inline constexpr const char* BlobTypeHeader = "x-ms-blob-type";
inline constexpr const char* BlobType = "BlockBlob";
inline constexpr const char* BlobVersionHeader = "x-ms-version";
inline constexpr const char* BlobVersion = "2021-12-02";
inline constexpr const char* BlobContentTypeHeader = "x-ms-blob-content-type";
inline constexpr const char* BlobContentType = "application/octet-stream";

} // namespace wire
