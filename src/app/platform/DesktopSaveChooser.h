#pragma once

#include "platform/SaveChooser.h"

#include <QDBusConnection>
#include <QPointer>

namespace skelvane {

class ChildSaveChooser;
class PortalSaveChooser;

// The desktop's file chooser portal when the session offers it, else the dialog of a child
// program. Which one is found out once, by the first dialog: without a portal that dialog and
// every later one comes from the child.
class DesktopSaveChooser final : public SaveChooser {
    Q_OBJECT

public:
    DesktopSaveChooser(QDBusConnection sessionBus, QString childProgram, QObject* parent = nullptr);

    void open(const SaveRequest& request) override;
    bool isOpen() const override;
    void close() override;

private:
    void useChild();
    void relay(SaveChooser* chooser);

    PortalSaveChooser* m_portal = nullptr;
    ChildSaveChooser* m_child;
    SaveRequest m_request;
};

} // namespace skelvane
