#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace skelvane {

class AppSettings;
class HotKeyRegistry;

// The panel's global hot key, kept in the settings: the recorded shortcut (the default until one
// is recorded) is grabbed when this is made, at every launch, and a newly recorded one is stored
// once it is grabbed, so it is the one grabbed at the next launch.
class PanelHotKey final : public QObject {
    Q_OBJECT

public:
    explicit PanelHotKey(AppSettings& settings, QObject* parent = nullptr);
    ~PanelHotKey() override;

    // Whether a shortcut is grabbed: false when the stored one could not be (no X11, or another
    // program holds it) and none has been recorded since.
    bool held() const;
    // The shortcut in its written form, "Meta+Shift+W": the one grabbed, else the stored one.
    std::string shortcut() const;

    // Grabs `text` and stores it (in the background). False, with nothing stored and the earlier
    // grab kept, when the text names no key combination or the combination cannot be grabbed.
    // When it cannot be stored, the earlier shortcut is grabbed again (unless another was
    // recorded since) and `refused` is told why.
    bool record(const std::string& text, std::function<void(const std::string& why)> refused = {});

Q_SIGNALS:
    // On the main thread, at each press of the grabbed shortcut.
    void pressed();

private:
    AppSettings& m_settings;
    std::unique_ptr<HotKeyRegistry> m_registry;
};

} // namespace skelvane
