#pragma once

/// Binds the tutorial's views into the game scene's container: the dialog overlay's factory, the cut-out finder,
/// the selectable gating and the pointer system, which the tutorial engine resolves.

namespace engine {
class Container;
}

namespace QMX::Guidance {

struct TutorialOverlayInstaller
{
    /// Each is made on first use, from services resolved with Get; the HUD's hosts are only asked for their
    /// objects when a window or pointer is made, so the HUD may be built after this runs.
    static void Install(engine::Container& container);
};

} // namespace QMX::Guidance
