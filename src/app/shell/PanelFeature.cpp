#include "shell/PanelFeature.h"

#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "panel/StatusItemController.h"
#include "platform/FileManager.h"
#include "platform/UserTimeZone.h"
#include "settings/AppSettings.h"
#include "shell/AppServices.h"
#include "shell/PanelHotKey.h"
#include "speedtest/SpeedTestRunner.h"

#include <QDir>
#include <QKeySequence>
#include <QTimer>

#include <cmath>
#include <utility>

namespace skelvane {

PanelFeature::PanelFeature(ViewEngine& views, LogWriter& writer, LogReader& reader,
                           MonitorEngine& monitor, StatusItemController& statusItem,
                           AppSettings& settings, const AppServices& services,
                           SpeedTestRunner& speed, QObject* parent)
    : QObject(parent), m_statusItem(statusItem),
      m_model(std::make_unique<PanelModel>(writer, reader, &monitor,
                                           ZonedCalendar::orGMT(userTimeZone()), services.clock,
                                           services.otherCopies)),
      m_fileManager(std::make_unique<DesktopFileManager>(services.sessionBus)) {
    PanelSources sources;
    sources.thresholds = [&settings] { return settings.thresholds(); };
    sources.minimumDownloadMbps = [&settings] { return settings.minimumDownloadMbps(); };
    sources.ukNationSet = [&settings] { return settings.ukNation().has_value(); };
    sources.speed = &speed;
    sources.fileManager = m_fileManager.get();
    sources.home = QDir::homePath().toStdString();
    sources.region = AppSettings::defaultRegion()();
    m_panel = std::make_unique<PanelController>(views, *m_model, std::move(sources));

    // After the view has taken the model's new values.
    connect(m_model.get(), &PanelModel::layoutChangeNeeded, m_panel.get(),
            &PanelController::relayout, Qt::QueuedConnection);
    // Without the grab (another program holds the key, or no X11) the panel opens by click only;
    // the registry says why in the debug log.
    m_hotKey = std::make_unique<PanelHotKey>(settings);
    connect(m_hotKey.get(), &PanelHotKey::pressed, this, &PanelFeature::toggle);
    followHotKey();
    connect(m_panel.get(), &PanelController::willShow, this, [this] { m_model->setVisible(true); });
    m_readWait = new QTimer(this);
    m_readWait->setSingleShot(true);
    m_readWait->setInterval(readWaitLimit);
    connect(m_readWait, &QTimer::timeout, this, &PanelFeature::showRead);
    // A press on the tray icon while the panel is open closes it and is the icon's press too: a
    // right click opens the menu at once, and a left click leaves the panel closed.
    connect(m_panel.get(), &PanelController::closedByPress, &m_statusItem,
            &StatusItemController::pressedThrough);
    connect(m_panel.get(), &PanelController::didHide, this, [this] {
        m_model->setVisible(false);
        m_model->showAll(false);
    });
}

PanelFeature::~PanelFeature() = default;

void PanelFeature::toggle() {
    if (m_panel->isVisible() || m_waitingForRead) {
        hide();
    } else {
        show();
    }
}

void PanelFeature::show() {
    if (m_waitingForRead) {
        return;
    }
    m_model->setVisible(true);
    // With the rows the engine has posted up to now.
    m_model->refreshAfterWrites();
    // An open panel is placed again at once, and grows, if it must, as its rows come.
    if (m_panel->isVisible()) {
        m_panel->show(m_statusItem.anchor());
        return;
    }
    m_waitingForRead = true;
    m_whenRead = connect(m_model.get(), &PanelModel::loggedShown, this, [this] {
        if (m_model->isCurrent()) {
            showRead();
        }
    });
    m_readWait->start();
}

void PanelFeature::setReadWaitLimit(std::chrono::milliseconds limit) {
    m_readWait->setInterval(limit);
}

void PanelFeature::showRead() {
    // Whichever comes first, the answer or the limit, opens the panel; the other finds it done.
    if (!std::exchange(m_waitingForRead, false)) {
        return;
    }
    m_readWait->stop();
    disconnect(m_whenRead);
    m_panel->show(m_statusItem.anchor());
}

void PanelFeature::hide() {
    if (std::exchange(m_waitingForRead, false)) {
        m_readWait->stop();
        disconnect(m_whenRead);
        m_model->setVisible(false);
    }
    m_panel->hide();
}

bool PanelFeature::setHotKey(const std::string& text,
                             std::function<void(const std::string& why)> refused) {
    const bool recorded =
        m_hotKey->record(text, [this, refused = std::move(refused)](const std::string& why) {
            followHotKey();
            if (refused) {
                refused(why);
            }
        });
    if (!recorded) {
        return false;
    }
    followHotKey();
    return true;
}

// The open panel closes on its own shortcut too.
void PanelFeature::followHotKey() {
    const QKeySequence sequence = QKeySequence::fromString(
        QString::fromStdString(m_hotKey->shortcut()), QKeySequence::PortableText);
    if (!sequence.isEmpty()) {
        m_panel->setToggleKey(sequence[0]);
    }
}

void PanelFeature::showAtLaunch(const LaunchOptions& options) {
    if (!options.showPanelOnLaunch) {
        return;
    }
    show();
    if (const auto hideAfter = options.hideAfterSeconds) {
        QTimer::singleShot(std::chrono::milliseconds(std::llround(*hideAfter * 1000)), this,
                           [this] { hide(); });
    }
}

} // namespace skelvane
