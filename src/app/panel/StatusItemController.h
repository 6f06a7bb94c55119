#pragma once

#include "model/StatusGlyph.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>

#include <memory>
#include <optional>

class QMenu;
class QWindow;

namespace skelvane {

class DesktopColorScheme;

// The tray icon: shows the live glyph, signals a left click and opens the menu (export a report,
// pause or resume, settings, updates, quit) on a right click or a Meta-click. It knows nothing of
// the panel, the engine or the settings; the application connects its signals.
class StatusItemController final : public QObject {
    Q_OBJECT

public:
    // Shows the tray icon at once, with the glyph `notMonitoring`. The desktop's colour scheme,
    // which the uncoloured glyph follows, is read from the portal on `sessionBus`.
    explicit StatusItemController(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);
    ~StatusItemController() override;

    StatusGlyph glyph() const { return m_glyph; }
    // Redraws the icon only when the glyph differs from the one shown.
    void setGlyph(StatusGlyph glyph);

    bool isPaused() const { return m_isPaused; }
    // Chooses the pause item's title: "Resume Monitoring" when paused.
    void setPaused(bool paused) { m_isPaused = paused; }

    bool isHighlighted() const { return m_highlighted; }
    // Draws the icon as pressed while set: the panel shows.
    void setHighlighted(bool highlighted);

    bool logWritesFailing() const { return m_logWritesFailing; }
    // While set, the tool tip says under the glyph's description that the log cannot be written.
    void setLogWritesFailing(bool failing);
    // While writes fail, the tool tip's line says why in these words, when there are any.
    void setLogWriteError(const QString& inWords);

    const QString& logNotKept() const { return m_logNotKept; }
    // While not empty, the tool tip says this under the glyph's description: the log is not kept
    // on disk for the rest of the run (it could not be opened, and rows go to memory only).
    void setLogNotKept(const QString& text);

    // The menu then offers "Update to <version>…" instead of "Check for Updates…".
    void setUpdateVersion(const QString& version) { m_updateVersion = version; }
    // Whether the menu offers "Check for Updates…": only where there is a check to make.
    void setOffersUpdateChecks(bool offers) { m_offersUpdateChecks = offers; }

    // The tray icon's place on screen, the anchor of the panel and of the toasts; an empty
    // rectangle when the tray does not tell, and until the tray host shows the icon.
    QRect anchor() const;
    // Whether anchor() can ever become the icon's place: only an X11 tray shows the icon in a
    // window of ours; the others (over D-Bus) never tell where they put it.
    static bool canTellPlace();

    // The menu a right click opens, made afresh from the current state.
    std::unique_ptr<QMenu> makeMenu();
    // A press at `at` (on screen) that reached another window of ours holding the pointer (the
    // open panel) instead of the icon: when it met the icon and is one that opens the menu, the
    // menu opens.
    void pressedThrough(const QPoint& at, Qt::MouseButton button);

Q_SIGNALS:
    // A plain left click, with the anchor at the time of the click.
    void leftClicked(const QRect& anchor);
    // "Settings…"
    void settingsChosen();
    // "Check for Updates…" and "Update to <version>…"
    void checkForUpdatesChosen();
    // "Pause Monitoring" or "Resume Monitoring"
    void togglePauseChosen();
    // "Export Report…"
    void exportReportChosen();
    // Once, when the tray host has shown the icon and anchor() has become its place.
    void placed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* iconWindow() const;
    void render();
    void clicked(QSystemTrayIcon::ActivationReason reason);
    static bool opensMenu(QSystemTrayIcon::ActivationReason reason);
    void showMenu();

    QSystemTrayIcon* m_item;
    DesktopColorScheme* m_scheme;
    StatusGlyph m_glyph = StatusGlyph::notMonitoring;
    bool m_isPaused = false;
    bool m_highlighted = false;
    bool m_logWritesFailing = false;
    QString m_logWriteError;
    QString m_logNotKept;
    std::optional<QString> m_updateVersion;
    bool m_offersUpdateChecks = true;
    QPointer<QMenu> m_openMenu;
};

} // namespace skelvane
