#pragma once

#include "platform/SaveChooser.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

namespace skelvane {

// The save dialog of the desktop's file chooser portal (org.freedesktop.portal.FileChooser),
// with the pop-up and the check box as its choices. The portal cannot rename the proposed file
// while its dialog is open, so the name proposed is the one of the item chosen at first.
class PortalSaveChooser final : public SaveChooser {
    Q_OBJECT

public:
    explicit PortalSaveChooser(QDBusConnection sessionBus, QObject* parent = nullptr);

    void open(const SaveRequest& request) override;
    bool isOpen() const override { return !m_request.isEmpty(); }
    void close() override;

Q_SIGNALS:
    // The session has no file chooser portal; nothing was shown.
    void unavailable();

private Q_SLOTS:
    void response(const QDBusMessage& message);

private:
    void follow(const QString& requestPath);
    void unfollow();
    void end(std::optional<SaveChoice> choice);

    QDBusConnection m_bus;
    QString m_request; // the request object's path while a dialog is open
    int m_choices = 0;
    SaveChoice m_defaults;
    unsigned m_serial = 0;
};

} // namespace skelvane
