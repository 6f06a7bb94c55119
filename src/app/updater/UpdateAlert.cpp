/*
 * Shows one message box at a time, held by a QPointer that Qt clears when the box deletes itself
 * on close, so each delete here meets a live box or null.
 */
#include "updater/UpdateAlert.h"

namespace skelvane {

UpdateAlert::~UpdateAlert() {
    delete m_box;
}

void UpdateAlert::show(const QString& title, const QString& detail) {
    delete m_box;
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Skelvane"), title,
                                QMessageBox::Ok);
    box->setInformativeText(detail);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_box = box;
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace skelvane
