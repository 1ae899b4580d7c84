#pragma once

/// A picture loaded from an address, with a busy indicator while it loads; every address is fetched at most
/// once successfully per run and shared through the sprite cache.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/render/Png.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class Image;
}

namespace QMX::UI {

class DorVaneBusyIndicator;

/// Sprites by address for the whole run; the first stored sprite of an address stays.
class OnlineSpriteCache
{
public:
    static std::optional<engine::Sprite> GetSprite(const std::string& url);
    static void SetSprite(const std::string& url, engine::Sprite sprite);
    /// For tests: forgets every sprite.
    static void Clear();

private:
    static std::mutex& Mutex();
    static std::map<std::string, engine::Sprite>& Map();
};

class InternetImage final : public engine::Component
{
public:
    /// Seconds a request may take before it fails.
    static constexpr int TimeoutSeconds = 20;

    void SetParts(engine::Image* image, DorVaneBusyIndicator* busyIndicator);
    /// An address known when the object is created starts loading then.
    void SetInitialUrl(std::string url) { imgUrl_ = std::move(url); }

    engine::Image* Image() const { return image_; }
    const std::string& Url() const { return imgUrl_; }
    void SetUrl(std::string url);
    /// Shows a sprite at once; a running download still replaces it when it ends.
    void SetImg(const engine::Sprite& sprite);
    void StopDownload();
    bool IsDownloading() const { return download_ != nullptr; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Written by the request's thread, read here once done; dropped to stop waiting for it.
    struct Download
    {
        std::mutex Mutex;
        bool Done = false;
        std::optional<engine::PngImage> Picture;
        std::string Error;
    };
    void StartDownload();
    void ShowDownloadState();
    void Show(const engine::Sprite& sprite);
    static void Fetch(const std::string& url, Download& into);

    engine::Image* image_ = nullptr;
    DorVaneBusyIndicator* busyIndicator_ = nullptr;
    std::string imgUrl_;
    std::string downloadingUrl_;
    std::shared_ptr<Download> download_;
};

} // namespace QMX::UI
