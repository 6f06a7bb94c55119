#include "panel/StatusItemController.h"

#include "debug/Log.h"
#include "debug/LoggedRect.h"
#include "panel/GlyphImage.h"
#include "panel/PanelTexts.h"
#include "platform/DesktopColorScheme.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QWindow>

namespace skelvane {

StatusItemController::StatusItemController(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_item(new QSystemTrayIcon(this)),
      m_scheme(new DesktopColorScheme(std::move(sessionBus), this)) {
    connect(m_item, &QSystemTrayIcon::activated, this, &StatusItemController::clicked);
    // The uncoloured glyph follows the desktop's scheme; trays that copy the image when it is
    // set need it handed out again.
    connect(m_scheme, &DesktopColorScheme::schemeChanged, this, [this] {
        if (m_glyph == StatusGlyph::notMonitoring) {
            render();
        }
    });
    render();
    // The icon's window may come later than the icon (when a tray host starts after us): the
    // whole program's window events are looked at until the tray has shown it, and never where
    // no window of the icon's can come.
    if (canTellPlace()) {
        qApp->installEventFilter(this);
    }
    m_item->show();
}

StatusItemController::~StatusItemController() {
    delete m_openMenu;
}

bool StatusItemController::canTellPlace() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// An icon in an X11 tray is a small window that the tray host takes in; Qt makes it with this
// name. Other trays (over D-Bus) have no window and never tell the icon's place.
QWindow* StatusItemController::iconWindow() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys")) {
            return widget->windowHandle();
        }
    }
    return nullptr;
}

bool StatusItemController::eventFilter(QObject* watched, QEvent* event) {
    // Qt shows the icon's window only once the tray host has taken it in, and the host shows
    // it where it put it.
    if ((event->type() == QEvent::Expose || event->type() == QEvent::Move) &&
        watched->isWindowType() && watched == iconWindow() && !anchor().isEmpty()) {
        qApp->removeEventFilter(this);
        Log::debug([this] { return "tray icon placed at " + loggedRect(anchor()); });
        Q_EMIT placed();
    }
    return false;
}

void StatusItemController::setGlyph(StatusGlyph glyph) {
    if (glyph != m_glyph) {
        m_glyph = glyph;
        render();
    }
}

void StatusItemController::setHighlighted(bool highlighted) {
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        render();
    }
}

void StatusItemController::setLogWritesFailing(bool failing) {
    if (failing != m_logWritesFailing) {
        m_logWritesFailing = failing;
        render();
    }
}

void StatusItemController::setLogWriteError(const QString& inWords) {
    if (inWords != m_logWriteError) {
        m_logWriteError = inWords;
        render();
    }
}

void StatusItemController::setLogNotKept(const QString& text) {
    if (text != m_logNotKept) {
        m_logNotKept = text;
        render();
    }
}

QRect StatusItemController::anchor() const {
    // Before the tray host has taken it in, the icon's window stands unmapped at the screen's
    // corner and reports that place.
    const QWindow* window = iconWindow();
    return window && window->isExposed() ? m_item->geometry() : QRect();
}

void StatusItemController::render() {
    QString description = QString::fromUtf8(accessibilityDescription(m_glyph));
    if (!m_logNotKept.isEmpty()) {
        description += u'\n' + m_logNotKept;
    }
    if (m_logWritesFailing) {
        description += u'\n' + PanelTexts::cannotWriteLog;
        if (!m_logWriteError.isEmpty()) {
            description += QStringLiteral(": ") + m_logWriteError;
        }
    }
    m_item->setIcon(glyphImage(m_glyph, m_scheme->scheme(), m_highlighted));
    m_item->setToolTip(description);
}

bool StatusItemController::opensMenu(QSystemTrayIcon::ActivationReason reason) {
    // Meta-click is the one-button way to the menu.
    return reason == QSystemTrayIcon::Context ||
           ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) &&
            (QGuiApplication::queryKeyboardModifiers() & Qt::MetaModifier));
}

void StatusItemController::clicked(QSystemTrayIcon::ActivationReason reason) {
    if (opensMenu(reason)) {
        showMenu();
    } else if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        Q_EMIT leftClicked(anchor());
    }
}

void StatusItemController::pressedThrough(const QPoint& at, Qt::MouseButton button) {
    if (!anchor().contains(at)) {
        return;
    }
    // As the icon's own window would have taken the press.
    const QSystemTrayIcon::ActivationReason reason =
        button == Qt::LeftButton    ? QSystemTrayIcon::Trigger
        : button == Qt::RightButton ? QSystemTrayIcon::Context
                                    : QSystemTrayIcon::Unknown;
    if (opensMenu(reason)) {
        showMenu();
    }
}

std::unique_ptr<QMenu> StatusItemController::makeMenu() {
    auto menu = std::make_unique<QMenu>();
    if (m_updateVersion) {
        menu->addAction(PanelTexts::updateTo + *m_updateVersion + QChar(0x2026), this,
                        &StatusItemController::checkForUpdatesChosen);
        menu->addSeparator();
    }
    menu->addAction(PanelTexts::exportReport, this, &StatusItemController::exportReportChosen);
    menu->addAction(m_isPaused ? PanelTexts::resumeMonitoring : PanelTexts::pauseMonitoring, this,
                    &StatusItemController::togglePauseChosen);
    menu->addAction(PanelTexts::settings, QKeySequence(PanelTexts::settingsShortcut), this,
                    &StatusItemController::settingsChosen);
    // Offered only where there is a check to make.
    if (!m_updateVersion && m_offersUpdateChecks) {
        menu->addAction(PanelTexts::checkForUpdates, this,
                        &StatusItemController::checkForUpdatesChosen);
    }
    menu->addSeparator();
    menu->addAction(PanelTexts::quit, QKeySequence(PanelTexts::quitShortcut), qApp,
                    &QCoreApplication::quit);
    return menu;
}

void StatusItemController::showMenu() {
    delete m_openMenu;
    QMenu* menu = makeMenu().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Said once the menu is gone, grab and all: a click right after its hiding would still be
    // the closing menu's.
    connect(menu, &QObject::destroyed, this,
            [] { Log::debug([] { return std::string("menu hidden"); }); });
    m_openMenu = menu;
    const QRect at = anchor();
    menu->popup(at.isEmpty() ? QCursor::pos() : at.bottomLeft());
    // From here on the menu takes every key the program receives.
    Log::debug([] { return std::string("menu shown"); });
}

} // namespace skelvane
