#pragma once

#include <QDBusConnection>
#include <QStringList>

namespace skelvane::test {

// The inhibitors dbusmock's logind holds, each as "what:mode"; empty when it does not answer.
QStringList logindInhibitors(const QDBusConnection& bus);

// The mock drops an inhibitor when it sees the descriptor close, a moment later: waits up to
// five seconds, running the event loop, for the list to become `expected`.
bool waitForLogindInhibitors(const QDBusConnection& bus, const QStringList& expected);

} // namespace skelvane::test
