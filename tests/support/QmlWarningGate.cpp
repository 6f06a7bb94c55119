/*
 * Puts a handler in front of Qt's current message handler. Each message is first checked for a QML
 * origin, by category or source file, then passed on to the handler that was there before.
 */
#include "QmlWarningGate.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>

namespace skelvane::test {

namespace {

QtMessageHandler previousHandler = nullptr;

// Both the category and the file may be null. "qml." with its dot matches "qml.x" but not "qmlx",
// while "qt.qml" also takes in its subcategories, such as "qt.qml.binding".
bool fromQml(const QMessageLogContext& context) {
    const char* category = context.category ? context.category : "";
    const bool qmlCategory =
        std::strcmp(category, "qml") == 0 || std::strcmp(category, "js") == 0 ||
        std::strncmp(category, "qml.", 4) == 0 || std::strncmp(category, "qt.qml", 6) == 0;
    return qmlCategory || (context.file && QByteArray(context.file).endsWith(".qml"));
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) && fromQml(context)) {
        ADD_FAILURE() << "QML " << (type == QtWarningMsg ? "warning" : "error") << ": "
                      << qUtf8Printable(qFormatLogMessage(type, context, message));
    }
    // Comes after the failure is recorded and runs for every message type, so that ordinary output
    // is not lost.
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

} // namespace

// A second call would store handler itself as previousHandler, and every message would then
// recurse without end.
void installQmlWarningGate() {
    previousHandler = qInstallMessageHandler(handler);
}

} // namespace skelvane::test
