#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace skelvane {

// The one palette of every view: each colour the views name, in its light and its dark value.
// QML reads it as the singleton `Colors` (QtQuick's own `Palette` type takes the class's name);
// the application switches `dark` with the appearance.
// Views add tints of `primary` themselves (the primary colour at a given opacity).
class Palette final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Colors)
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    // Text and symbols, and the base of every tint.
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    // Secondary labels (also the charts' axis labels).
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    // Tertiary labels (a menu row's shortcut text).
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    // Tones: online, slow, an outage or failing state, not monitoring.
    Q_PROPERTY(QColor good READ good NOTIFY changed)
    Q_PROPERTY(QColor slow READ slow NOTIFY changed)
    Q_PROPERTY(QColor down READ down NOTIFY changed)
    Q_PROPERTY(QColor idle READ idle NOTIFY changed)
    // An opaque window's background, and the panel's translucent one.
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY changed)
    Q_PROPERTY(QColor panelBackground READ panelBackground NOTIFY changed)
    // The face of text fields, pickers and buttons in the settings and welcome windows.
    Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY changed)

public:
    // The application's one palette, made on first use on the main thread.
    static Palette& shared();
    // What QML's engine asks for: the shared palette, owned by C++.
    static Palette* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    QColor primary() const { return pick(QRgb(0x000000), QRgb(0xffffff)); }
    QColor secondary() const { return pick(QColor(0, 0, 0, 128), QColor(255, 255, 255, 140)); }
    QColor tertiary() const { return pick(QColor(0, 0, 0, 66), QColor(255, 255, 255, 64)); }
    QColor accent() const { return pick(QRgb(0x007aff), QRgb(0x0a84ff)); }
    QColor good() const { return pick(QRgb(0x34c759), QRgb(0x30d158)); }
    QColor slow() const { return pick(QRgb(0xff9500), QRgb(0xff9f0a)); }
    QColor down() const { return pick(QRgb(0xff3b30), QRgb(0xff453a)); }
    QColor idle() const { return pick(QRgb(0x8e8e93), QRgb(0x98989d)); }
    QColor windowBackground() const { return pick(QRgb(0xececec), QRgb(0x323232)); }
    QColor panelBackground() const {
        return pick(QColor(246, 246, 246, 245), QColor(40, 40, 40, 245));
    }
    QColor controlBackground() const { return pick(QRgb(0xffffff), QRgb(0x4a4a4a)); }

    // The same colours for Qt's widgets (the tray menu, alerts, dialogs).
    QPalette widgetPalette() const;

Q_SIGNALS:
    // Every colour changes with `dark`.
    void changed();

private:
    Palette() = default;
    QColor pick(QColor light, QColor dark) const { return m_dark ? dark : light; }

    bool m_dark = false;
};

} // namespace skelvane
