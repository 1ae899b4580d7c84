/*
 * Fetches a PNG on a detached thread and shows it from Update, so the thread itself never touches
 * the image or the busy indicator. StartDownload asks the cache first and otherwise creates a
 * Download record shared by the component and the thread. Fetch fills that record under its mutex,
 * and Update polls it until it is done. Dropping the component's pointer abandons the request,
 * while the thread's own pointer keeps the record alive for its last write.
 */
#include "ui/widgets/InternetImage.hpp"

#include <thread>

#include <httplib.h>

#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "ui/widgets/BusyIndicators.hpp"

namespace QMX::UI {

namespace {
const engine::Logger& Log()
{
    static const engine::Logger log{"InternetImage"};
    return log;
}
} // namespace

std::mutex& OnlineSpriteCache::Mutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, engine::Sprite>& OnlineSpriteCache::Map()
{
    static std::map<std::string, engine::Sprite> map;
    return map;
}

std::optional<engine::Sprite> OnlineSpriteCache::GetSprite(const std::string& url)
{
    std::lock_guard lock(Mutex());
    const auto it = Map().find(url);
    if (it == Map().end()) return std::nullopt;
    // Returned by value, so the caller needs no lock once this returns.
    return it->second;
}

void OnlineSpriteCache::SetSprite(const std::string& url, engine::Sprite sprite)
{
    std::lock_guard lock(Mutex());
    // emplace does nothing for an address already present, which is what keeps the first sprite.
    Map().emplace(url, std::move(sprite));
}

void OnlineSpriteCache::Clear()
{
    std::lock_guard lock(Mutex());
    Map().clear();
}

void InternetImage::SetParts(engine::Image* image, DorVaneBusyIndicator* busyIndicator)
{
    image_ = image;
    busyIndicator_ = busyIndicator;
}

void InternetImage::Awake()
{
    if (!imgUrl_.empty()) StartDownload();
}

void InternetImage::SetUrl(std::string url)
{
    imgUrl_ = std::move(url);
    StartDownload();
}

void InternetImage::StopDownload()
{
    download_.reset();
}

void InternetImage::StartDownload()
{
    // Needed even on a cache hit: an older download left in place would later replace the cached
    // sprite.
    StopDownload();
    if (auto cached = OnlineSpriteCache::GetSprite(imgUrl_)) {
        Show(*cached);
        return;
    }
    ShowDownloadState();
    download_ = std::make_shared<Download>();
    // Kept apart from imgUrl_, which SetInitialUrl can change during a download; the result must
    // be cached under the address it came from.
    downloadingUrl_ = imgUrl_;
    // The request runs on its own thread; a stopped download's result is simply never read.
    std::thread([url = imgUrl_, download = download_] { Fetch(url, *download); }).detach();
}

void InternetImage::Fetch(const std::string& url, Download& into)
{
    std::optional<engine::PngImage> picture;
    std::string error;
    try {
        // "http://host[:port]/path"
        const auto scheme = url.find("://");
        const auto pathStart = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        if (scheme == std::string::npos) throw std::invalid_argument("not an address: " + url);
        const std::string origin = url.substr(0, pathStart);
        const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
        httplib::Client client(origin);
        client.set_connection_timeout(TimeoutSeconds);
        client.set_read_timeout(TimeoutSeconds);
        client.set_follow_location(true);
        const auto response = client.Get(path);
        if (!response)
            error = "request failed: " + httplib::to_string(response.error());
        else if (response->status != 200)
            error = "HTTP " + std::to_string(response->status);
        else {
            const std::string& body = response->body;
            picture = engine::DecodePng(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        }
    } catch (const std::exception& ex) {
        error = ex.what();
    }
    // The lock is taken only now, after the network and decoding work, so Update never waits for a
    // request.
    std::lock_guard lock(into.Mutex);
    into.Picture = std::move(picture);
    into.Error = std::move(error);
    into.Done = true;
}

void InternetImage::Update()
{
    if (!download_) return;
    // This second pointer keeps the mutex alive until the lock is released, although download_ is
    // reset below.
    std::shared_ptr<Download> download = download_;
    std::lock_guard lock(download->Mutex);
    if (!download->Done) return;
    download_.reset();
    if (!download->Picture) {
        // The busy indicator stays: nothing is retried or cached until the address is set again.
        Log().Error("Image download from {Url} failed: {Error}", downloadingUrl_, download->Error);
        return;
    }
    engine::PngImage& png = *download->Picture;
    engine::Sprite sprite =
        engine::Sprite::Whole(engine::Texture::FromPixels(png.Width, png.Height, std::move(png.Rgba)));
    OnlineSpriteCache::SetSprite(downloadingUrl_, sprite);
    // Read back from the cache, so an address that already had a sprite shows that one.
    Show(*OnlineSpriteCache::GetSprite(downloadingUrl_));
}

void InternetImage::SetImg(const engine::Sprite& sprite)
{
    Show(sprite);
}

void InternetImage::Show(const engine::Sprite& sprite)
{
    if (image_) {
        image_->SetSprite(sprite);
        image_->Object().SetActive(true);
    }
    if (busyIndicator_) busyIndicator_->SetIsBusy(false);
}

void InternetImage::ShowDownloadState()
{
    if (image_) image_->Object().SetActive(false);
    if (busyIndicator_) busyIndicator_->SetIsBusy(true);
}

void InternetImage::OnDestroy()
{
    StopDownload();
}

} // namespace QMX::UI
