#pragma once

#include "environment/DebugSwitches.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace skelvane {

// Pictures of the program's screens for a debug run: every screen in the light and then in the
// dark appearance, as "<name>-light.png" and "<name>-dark.png" in the folder that
// SKELVANE_SNAPSHOT_DIR names. Nothing happens outside a debug run or without the folder.
class DebugSnapshot {
public:
    // One screen: its file name's base, its width in pixels, how it is drawn at that width
    // (transparent where the window would be), and what is done to the models before and after.
    struct Screen {
        std::string name;
        int width = 0;
        std::function<QImage(int width)> draw;
        std::function<void()> before;
        std::function<void()> after;
    };

    // `setDark` switches every view's palette; `setDrawingSolid` marks the time of the capture
    // (solid backgrounds); `restore` gives the views their appearance back afterwards.
    struct Appearance {
        std::function<void(bool dark)> setDark;
        std::function<void(bool solid)> setDrawingSolid;
        std::function<void()> restore;
    };

    // The folder of a debug run's pictures, or none.
    static std::optional<std::string> directory(const DebugSwitches& debug);

    // Captures the screens `delaySeconds` from now (at once for 0 or less) on the main thread,
    // in one go; `context` ends the wait when it goes first. Writes "snapshots done" at the end.
    static void captureAll(const DebugSwitches& debug, std::vector<Screen> screens,
                           double delaySeconds, Appearance appearance, QObject* context);

    // The capture itself, now.
    static void capture(const std::string& folder, const std::vector<Screen>& screens,
                        const Appearance& appearance);

private:
    static void render(const std::string& folder, const Screen& screen, bool dark,
                       const std::string& name);
};

} // namespace skelvane
