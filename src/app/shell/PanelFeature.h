#pragma once

#include "cli/LaunchOptions.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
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
    // How long a show waits for the log's rows before it opens with what it has: a disk that
    // answers at all answers well within it, and one that does not must not keep the panel shut.
    static constexpr std::chrono::milliseconds readWaitLimit{500};

    // Shows the panel under the tray icon once the log's rows it shows are read, so that its
    // first frame has its final size, or after the read wait's limit with what it has when the
    // disk is slow to answer (it grows as the rows come). An open panel is placed again.
    void show();
    // Makes a show wait `limit` for the log's rows instead of readWaitLimit.
    void setReadWaitLimit(std::chrono::milliseconds limit);
    void hide();
    // Makes `combo` (in its stored form, "Meta+Shift+W") the global hot key that toggles the
    // panel, from this launch on; false when it cannot be grabbed, and the earlier one stays.
    // Should it not be stored, the earlier one is back and `refused` is told why.
    bool setHotKey(const std::string& combo,
                   std::function<void(const std::string& why)> refused = {});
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
    bool m_waitingForRead = false;

    void followHotKey();
    // Shows the window now, unless the show was called off meanwhile.
    void showRead();
};

} // namespace skelvane
