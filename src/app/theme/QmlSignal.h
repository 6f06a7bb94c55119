#pragma once

#include <QMetaObject>

class QObject;

namespace skelvane {

// Connects a signal that a QML document declares (C++ sees it only by name) to a slot of the
// receiver, both given as normalised signatures such as "continued()". The documents are built
// into the program, so a name that either side lacks is a fault of the build: it stops the
// program at once instead of leaving a control that silently does nothing.
QMetaObject::Connection connectQmlSignal(QObject* sender, const char* signal, QObject* receiver,
                                         const char* slot);

} // namespace skelvane
