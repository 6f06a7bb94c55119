/*
 * Finds a signal and a slot by signature in the objects' run-time meta-objects and connects the
 * two methods found.
 */
#include "theme/QmlSignal.h"

#include <QMetaMethod>
#include <QObject>

namespace skelvane {

namespace {

QMetaMethod method(const QObject* object, const char* signature, QMetaMethod::MethodType type) {
    const QMetaObject* meta = object->metaObject();
    // Normalising removes needless spaces, so "moved( int )" finds "moved(int)". The search
    // includes base classes.
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature).constData());
    const QMetaMethod found = index < 0 ? QMetaMethod() : meta->method(index);
    // The kind is checked too: a slot or invokable method given as the signal ends the program
    // just as a missing name does.
    if (!found.isValid() || found.methodType() != type) {
        qFatal("%s has no %s %s", meta->className(),
               type == QMetaMethod::Signal ? "signal" : "slot", signature);
    }
    return found;
}

} // namespace

QMetaObject::Connection connectQmlSignal(QObject* sender, const char* signal, QObject* receiver,
                                         const char* slot) {
    return QObject::connect(sender, method(sender, signal, QMetaMethod::Signal), receiver,
                            method(receiver, slot, QMetaMethod::Slot));
}

} // namespace skelvane
