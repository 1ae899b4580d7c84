#pragma once
/// The size of the screen the game draws on, in pixels, and the part of it free of notches and bars.

#include "engine/render/CameraProjection.hpp"

namespace engine {

/// Rows along the screen's top and bottom edges that what is drawn after the world (the UI) paints opaque
/// across the whole width: cameras drawing to the screen leave them out.
struct CoveredRows
{
    int Top = 0;
    int Bottom = 0;
};

class Screen
{
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    /// Pixels from the bottom-left; the whole screen unless the window system says otherwise.
    static Rect SafeArea() { return hasSafeArea_ ? safeArea_ : Rect{0, 0, float(width_), float(height_)}; }
    static float Dpi() { return dpi_; }

    /// The driver tells; tests may too.
    static void SetSize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    static void SetSafeArea(Rect r)
    {
        safeArea_ = r;
        hasSafeArea_ = true;
    }
    static void SetDpi(float dpi) { dpi_ = dpi; }

private:
    static inline int width_ = 1920, height_ = 1080;
    static inline Rect safeArea_{};
    static inline bool hasSafeArea_ = false;
    static inline float dpi_ = 96;
};

} // namespace engine
