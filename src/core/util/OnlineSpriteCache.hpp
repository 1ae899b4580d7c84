#pragma once

/// Images downloaded during the run, kept in memory by their address; the first one stored wins.
/// Safe for concurrent use.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace QMX::Core {

template <class TSprite> class OnlineSpriteCacheOf
{
public:
    using SpritePtr = std::shared_ptr<const TSprite>;

    static SpritePtr GetSprite(std::string_view url)
    {
        std::lock_guard lock(Mutex());
        auto it = Sprites().find(url);
        return it == Sprites().end() ? nullptr : it->second;
    }

    /// An address that already has a sprite keeps it.
    static void SetSprite(std::string_view url, SpritePtr sprite)
    {
        std::lock_guard lock(Mutex());
        Sprites().try_emplace(std::string(url), std::move(sprite));
    }

    static void Clear()
    {
        std::lock_guard lock(Mutex());
        Sprites().clear();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::map<std::string, SpritePtr, std::less<>>& Sprites()
    {
        static std::map<std::string, SpritePtr, std::less<>> sprites;
        return sprites;
    }
};

} // namespace QMX::Core
