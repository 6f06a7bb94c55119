#include "theme/ViewEngine.h"

#include <QQmlEngine>

namespace skelvane {

ViewEngine::ViewEngine() = default;

ViewEngine::~ViewEngine() = default;

QQmlEngine& ViewEngine::engine() {
    if (!m_engine) {
        m_engine = std::make_unique<QQmlEngine>();
        // The modules are linked in as resources under this prefix.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    return *m_engine;
}

} // namespace skelvane
