#pragma once
/// The moments of a play-through that are pictured and checked: a table of milestones by the name their picture
/// takes, each with the window that popped in and is open there, and a table of checks that every milestone
/// passes on what the screen shows. A new check is a row of `MilestoneChecks`; a new milestone a row of
/// `FirstDayMilestones` and a `Milestone` call where the play reaches it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FirstLessons.hpp"
#include "SharpTexts.hpp"
#include "WindowPlayer.hpp"
#include "engine/scene/SceneObject.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace apptest {

struct MilestoneRow
{
    std::string Name;   // its picture's name
    std::string Window; // the object of the window that popped in and is open there; empty: none
};

/// The first day's milestones, in the order the play reaches them.
inline const std::vector<MilestoneRow>& FirstDayMilestones()
{
    static const std::vector<MilestoneRow> rows{
        {"first-day-1-strategic-map", ""},
        {"first-day-region-activation", "ConfirmDialog"},
        {"first-day-lesson-reward-box", "DropStashOpenWindow"},
        {"first-day-2-first-order", ""},
        {"first-day-level-unlocks", "UnlockDisplayWindow"},
        {"first-day-3-upgrade", ""},
        {"first-day-4-task-board", ""},
        {"first-day-5-reward-box", "DropStashOpenWindow"},
        {"first-day-shop", ""},
        {"first-day-package-selection", "PackageSelection"},
        {"first-day-app-store", "ConfirmDialog"},
        {"first-day-shop-booster", "PackageSelection"},
        {"first-day-advert", ""},
        {"first-day-fortune-teller", ""},
        {"first-day-warehouse", ""},
        {"first-day-quit-question", "ConfirmDialog"},
    };
    return rows;
}

/// What a milestone's checks look at: its row, the window shown (or null) and the picture of the screen.
struct MilestoneShot
{
    const MilestoneRow& Row;
    engine::SceneObject* Window;
    std::filesystem::path Picture;
};

/// A check every milestone passes: what it looks for, and the faults it finds (none: passed).
struct MilestoneCheck
{
    std::string What;
    std::function<std::vector<std::string>(WindowPlayer&, const MilestoneShot&)> Faults;
};

inline const std::vector<MilestoneCheck>& MilestoneChecks()
{
    static const std::vector<MilestoneCheck> checks{
        {"no text is cut short", [](WindowPlayer& player, const MilestoneShot&) { return player.CutTexts(); }},
        {"the open window's texts read as sharp",
         [](WindowPlayer&, const MilestoneShot& shot) {
             std::vector<std::string> faults;
             if (!shot.Window) return faults;
             std::vector<LabelSharpness> measured;
             for (const LabelSharpness& m : BlurredLabels(shot.Picture, *shot.Window, &measured)) {
                 std::ostringstream fault;
                 fault << m.Path << " \"" << m.Text << "\" (" << m.Width << "x" << m.Height << " px): edges " << m.Edge
                       << " of its contrast " << m.Contrast;
                 faults.push_back(fault.str());
             }
             if (measured.empty()) faults.push_back("no label of the window could be looked at");
             return faults;
         }},
    };
    return checks;
}

/// The row of a milestone; one no table names stands alone, with no window.
inline MilestoneRow MilestoneNamed(const std::string& name)
{
    for (const MilestoneRow& row : FirstDayMilestones())
        if (row.Name == name) return row;
    return {name, ""};
}

/// The milestone reached: its window, once shown, has finished popping in, and the screen is pictured at once
/// (for the README when QMX_FIRST_HOUR_PICTURES names a folder) and passes every check.
inline void Milestone(WindowPlayer& player, const std::filesystem::path& pictures, const std::string& name)
{
    const MilestoneRow row = MilestoneNamed(name);
    engine::SceneObject* window = nullptr;
    if (!row.Window.empty()) {
        const auto popped = [&] {
            window = player.Shown(row.Window);
            if (!window) return false;
            for (auto* pop : window->GetComponentsInChildren<QMX::UI::PopupWindowAnimation>())
                if (pop->IsPopping()) return false;
            return true;
        };
        EXPECT_TRUE(player.RunUntil(popped, 10)) << name << ": " << row.Window << " shows";
    } else
        player.Frames(20);
    const std::filesystem::path picture = player.Picture(pictures, name);
    EXPECT_TRUE(Pictured(picture)) << name << " shows more than a blank screen";
    const MilestoneShot shot{row, window, picture};
    for (const MilestoneCheck& check : MilestoneChecks()) {
        const std::vector<std::string> faults = check.Faults(player, shot);
        EXPECT_EQ(faults, std::vector<std::string>{}) << name << ": " << check.What;
    }
}

} // namespace apptest
