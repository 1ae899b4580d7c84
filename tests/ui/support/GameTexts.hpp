#pragma once
// The game's own texts from the committed assets, bound to the translator while the object lives.

#include <filesystem>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::UI::test {

struct BoundGameTexts
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    BoundGameTexts()
    {
        texts.LoadFromAssets(assets);
        Translator::SetStringDatabase(&texts);
    }
    ~BoundGameTexts() { Translator::SetStringDatabase(nullptr); }
    BoundGameTexts(const BoundGameTexts&) = delete;
    BoundGameTexts& operator=(const BoundGameTexts&) = delete;
};

} // namespace QMX::UI::test
