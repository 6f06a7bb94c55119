/*
 * Asks the logind service on the given bus for its inhibitors, and drives the mock that holds back
 * its Inhibit replies. Both waiting functions poll with blocking calls and run the event loop for
 * up to 50 ms between polls, so that the code under test can send its calls and handle its replies
 * meanwhile.
 */
#include "LogindInhibitors.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace skelvane::test {

QStringList logindInhibitors(const QDBusConnection& bus) {
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors")));
    QStringList found;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return found;
    }
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        arg.beginStructure();
        // The reads must follow the order of the fields in the reply, four strings and then two
        // unsigned numbers, even though only two of them are kept. An inhibitor with what "sleep"
        // and mode "delay" becomes "sleep:delay".
        arg >> what >> who >> why >> mode >> uid >> pid;
        arg.endStructure();
        found << what + ":" + mode;
    }
    arg.endArray();
    return found;
}

bool waitForLogindInhibitors(const QDBusConnection& bus, const QStringList& expected) {
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        // The lists are compared whole, so the order of the entries and any duplicates count too.
        if (logindInhibitors(bus) == expected) {
            return true;
        }
        QEventLoop().processEvents(QEventLoop::AllEvents, 50);
    }
    return false;
}

bool answerHeldInhibits(const QDBusConnection& bus, uint count) {
    const QDBusMessage answer = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AnswerInhibit"));
    uint answered = 0;
    QDeadlineTimer deadline(5000);
    while (answered < count && !deadline.hasExpired()) {
        const QDBusMessage reply = bus.call(answer);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return false;
        }
        // Each call reports how many it answered, and the counts add up: with a count of 3,
        // replies of 1, 0 and 2 end the loop. A reply without arguments counts as 0.
        answered += reply.arguments().value(0).toUInt();
        QEventLoop().processEvents(QEventLoop::AllEvents, 50);
    }
    // An exact match, so it is also false when the last call answered more than were asked for.
    return answered == count;
}

} // namespace skelvane::test
