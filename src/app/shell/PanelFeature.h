#pragma once

#include "cli/LaunchOptions.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <memory>

namespace skelvane {

class AppSettings;
class FileManager;
class LogReader;
class LogWriter;
class MonitorEngine;
class PanelController;
class PanelModel;
class PanelHotKey;
class SpeedTestRunner;
class StatusItemController;
class ViewEngine;
struct AppServices;

// The drop-down panel in the tray program: its model over the log and the engine, its window
// under the tray icon, the global hot key that opens and closes it, the model's visible mode
// following the window, and the launch options --show and --hide-after. What its rows ask of
// the rest of the program, the application connects (panel().overview()).
class PanelFeature final : public QObject {
    Q_OBJECT

public:
    // The panel's speed-test row shows `speed`. The window is made on `views`.
    PanelFeature(ViewEngine& views, LogWriter& writer, LogReader& reader, MonitorEngine& monitor,
                 StatusItemController& statusItem, AppSettings& settings,
                 const AppServices& services, SpeedTestRunner& speed, QObject* parent = nullptr);
    ~PanelFeature() override;

    PanelModel& model() const { return *m_model; }
    PanelController& panel() const { return *m_panel; }

    // Hides the panel when it is shown or about to be, else shows it (see show).
    void toggle();
    // Shows the panel under the tray icon once the log's rows it shows are read, so that its
    // first frame has its final size, or after a short wait with what it has when the disk is
    // slow to answer. An open panel is placed again.
    void show();
    void hide();
    // Makes `combo` (in its stored form, "Meta+Shift+W") the global hot key that toggles the
    // panel, from this launch on; false when it cannot be grabbed, and the earlier one stays.
    bool setHotKey(const std::string& combo);
    // The global hot key that toggles the panel, grabbed at launch from the settings.
    const PanelHotKey& hotKey() const { return *m_hotKey; }

    // With --show, shows the panel under the tray icon now, and hides it `hideAfterSeconds`
    // later when given.
    void showAtLaunch(const LaunchOptions& options);

private:
    StatusItemController& m_statusItem;
    std::unique_ptr<PanelModel> m_model;
    std::unique_ptr<FileManager> m_fileManager;
    std::unique_ptr<PanelController> m_panel;
    std::unique_ptr<PanelHotKey> m_hotKey;
    // While a show waits for the log: the wait's limit, and the wait for the answer.
    QTimer* m_readWait = nullptr;
    QMetaObject::Connection m_whenRead;

    void followHotKey();
    // Shows the window now, unless the show was called off meanwhile.
    void showRead();
};

} // namespace skelvane
