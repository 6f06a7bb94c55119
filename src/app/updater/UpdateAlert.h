#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

namespace skelvane {

// The small window that answers a check for updates the user asked for (the stand-in for an
// update framework's own windows): not modal, one at a time, a newer answer replacing the one
// still shown.
class UpdateAlert final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~UpdateAlert() override;

    void show(const QString& title, const QString& detail);
    // The window while it is shown, else null.
    QMessageBox* window() const { return m_box; }

private:
    QPointer<QMessageBox> m_box;
};

} // namespace skelvane
