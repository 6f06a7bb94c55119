#pragma once

#include <functional>
#include <memory>
#include <string>

namespace skelvane {

class AppSettings;
class HotKeyRegistry;

// The panel's global hot key, kept in the settings: the recorded shortcut (the default until one
// is recorded) is grabbed when this is made, at every launch, and a newly recorded one is stored
// once it is grabbed, so it is the one grabbed at the next launch.
class PanelHotKey final {
public:
    // `onPress` runs on the main thread at each press of the shortcut.
    PanelHotKey(AppSettings& settings, std::function<void()> onPress);
    ~PanelHotKey();
    PanelHotKey(const PanelHotKey&) = delete;
    PanelHotKey& operator=(const PanelHotKey&) = delete;

    // Whether a shortcut is grabbed: false when the stored one could not be (no X11, or another
    // program holds it) and none has been recorded since.
    bool held() const;
    // The shortcut in its written form, "Meta+Shift+W": the one grabbed, else the stored one.
    std::string shortcut() const;

    // Grabs `text` and stores it. False, with nothing stored and the earlier grab kept, when the
    // text names no key combination or the combination cannot be grabbed.
    bool record(const std::string& text);

private:
    AppSettings& m_settings;
    std::function<void()> m_onPress;
    std::unique_ptr<HotKeyRegistry> m_registry;
};

} // namespace skelvane
