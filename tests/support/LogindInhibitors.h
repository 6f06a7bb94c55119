#pragma once

#include <QDBusConnection>
#include <QStringList>

namespace skelvane::test {

// The inhibitors dbusmock's logind holds, each as "what:mode"; empty when it does not answer.
QStringList logindInhibitors(const QDBusConnection& bus);

// The mock drops an inhibitor when it sees the descriptor close, a moment later: waits up to
// five seconds, running the event loop, for the list to become `expected`.
bool waitForLogindInhibitors(const QDBusConnection& bus, const QStringList& expected);

// For the logind mock of tests/app/platform/deferred_logind.py, which holds every Inhibit call:
// answers the held calls until `count` were answered, waiting up to five seconds, running the
// event loop, for them to arrive. False when fewer arrived.
bool answerHeldInhibits(const QDBusConnection& bus, uint count);

} // namespace skelvane::test
