#pragma once
/// The fonts, glyph atlas and sprite sheets UI text draws with; one set is current at a time.

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/di/Ambient.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/ui/text/GlyphAtlas.hpp"
#include "engine/ui/text/SpriteSheets.hpp"

namespace engine {

class UiResources
{
public:
    /// Opens the fonts (an override folder first) and makes this set current until it is destroyed.
    explicit UiResources(std::optional<std::filesystem::path> fontFolder = std::nullopt);
    UiResources(const UiResources&) = delete;
    UiResources& operator=(const UiResources&) = delete;

    FontLibrary& Fonts() { return fonts_; }
    GlyphAtlas& Atlas() { return atlas_; }
    SpriteSheetLibrary& Sheets() { return sheets_; }

    /// The current set, or null when none was made (text then draws nothing and measures empty).
    static UiResources* Current();

private:
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    SpriteSheetLibrary sheets_;
    Ambient<UiResources> ambient_{*this}; // last, so current only while whole
};

} // namespace engine
