/*
 * Builds the shared fixture of the overlay tests: five stretched hosts on the canvas, a bus that
 * records the triggers fired on it, and texts in English and German. A test derives from it, makes
 * dialogs with Part and targets with Element, lets the views fire on the bus, and then reads what
 * arrived in fired.
 */
#pragma once
// The HUD's hosts on a test canvas, the texts, bus and clock the tutorial's views use, and a part to show.

#include <string>
#include <vector>

#include "core/config/LocaleConfig.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "guidance/tutorial/TutorialDefinition.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Guidance::test {

struct OverlayTest : UI::test::UiTest
{
    engine::SignalBus bus;
    engine::Localization texts;
    engine::UiBuilder mainHud = Host("MainHUD");
    engine::UiBuilder pointersHost = Host("Pointers");
    engine::UiBuilder arrowsHost = Host("LeadingArrows");
    engine::UiBuilder groundHost = Host("GroundViews");
    engine::UiBuilder popupsHost = Host("PopupElements");
    // Takes references to the hosts above, so those members must be declared, and thereby built,
    // before this one.
    Core::ViewHosts hosts{mainHud.Object(), pointersHost.Object(), arrowsHost.Object(), groundHost.Object(),
                          popupsHost.Object()};
    std::vector<Core::TutorialTrigger> fired;
    // Declared after bus and fired, so it is destroyed before them and no callback can reach a
    // dead vector.
    engine::Subscription firedSub;

    OverlayTest()
    {
        Core::DeclareTutorialSignals(bus);
        // DeclareTutorialSignals may have declared this signal already, hence the check before
        // declaring it here.
        if (!bus.IsDeclared<Core::FireTutorialTriggerSignal>()) bus.Declare<Core::FireTutorialTriggerSignal>(true);
        bus.Declare<Core::OnLocaleChangedSignal>(true);
        firedSub = bus.Subscribe<Core::FireTutorialTriggerSignal>(
            [this](const Core::FireTutorialTriggerSignal& s) { fired.push_back(s.Trigger); });
        texts.SetDefaultLocale("en");
        texts.AddEntry("en", "QMXLang", "TapToContinueText", "Tap to continue");
        // Ties the text's name to the key id that the Translations constant carries, so a lookup
        // by that id finds the entry.
        texts.SetKeyId("QMXLang", "TapToContinueText", QMX::UI::Translations::TapToContinueText.EntryKey());
        texts.AddEntry("de", "QMXLang", "TapToContinueText", "Weiter mit Tippen");
        texts.SetCurrentLocale("en");
    }

    engine::UiBuilder Host(const char* name)
    {
        engine::UiBuilder host = engine::UiBuilder(*canvasObject).Child(name);
        host.Stretch();
        return host;
    }

    /// A part whose dialog is `dialog` in English (and "de:" + it in German).
    TutorialPart Part(const std::string& dialog,
                      Core::TutorialTrigger trigger = Core::TutorialTrigger::TutorialDialogTap,
                      Core::TutorialWindowPosition side = Core::TutorialWindowPosition::Right)
    {
        // The counter gives Dialog1, Dialog2 and so on, so a second part in one test does not
        // overwrite the texts of the first.
        const std::string key = "Dialog" + std::to_string(++parts_);
        texts.AddEntry("en", "Tutorial", key, dialog);
        texts.AddEntry("de", "Tutorial", key, "de:" + dialog);
        TutorialPart part;
        part.Name = key;
        part.DialogString = UI::LocalizedStringReference("Tutorial", key);
        part.Character = "\U0001F477"; // 👷
        part.Trigger = trigger;
        part.WindowPosition = side;
        return part;
    }

    /// A plain element under the main HUD: a rectangle with an image.
    engine::UiBuilder Element(const char* name, engine::Vec2 position, engine::Vec2 size)
    {
        engine::UiBuilder e = mainHud.Child(name);
        // With anchors and pivot at {0, 0}, position is the element's corner measured from the
        // host's corner: {400, 300} sized {200, 100} covers the rectangle {400, 300, 200, 100}.
        e.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position(position).Size(size).Image({0.2f, 0.6f, 0.9f, 1});
        return e;
    }

private:
    int parts_ = 0;
};

} // namespace QMX::Guidance::test
