#include "PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcessEnvironment>

namespace skelvane::test {

namespace {

// The system's python carries dbusmock; a python3 earlier on PATH may not.
const QString systemPython = QStringLiteral("/usr/bin/python3");

} // namespace

PrivateBus::PrivateBus() {
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) {
        return;
    }
    // Its address, however long a busy machine takes; a daemon that cannot run ends first.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running) {
        m_daemon.waitForReadyRead(100);
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : m_connections) {
        QDBusConnection::disconnectFromBus(name);
    }
    for (auto& mock : m_mocks) {
        mock->kill();
        mock->waitForFinished(2000);
    }
    m_daemon.kill();
    m_daemon.waitForFinished(2000);
}

QDBusConnection PrivateBus::connect(const QString& name) {
    // Connection names are global to the process; the address keeps two buses' names apart.
    const QString unique = name + QLatin1Char('@') + m_address;
    m_connections.append(unique);
    return QDBusConnection::connectToBus(m_address, unique);
}

bool PrivateBus::startTemplate(const QString& templateName, const QString& service,
                               const QString& parameters) {
    auto mock = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    mock->setProcessEnvironment(env);
    mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"),
                          QStringLiteral("--template"), templateName};
    if (!parameters.isEmpty()) {
        arguments << QStringLiteral("--parameters") << parameters;
    }
    mock->start(systemPython, arguments);
    if (!mock->waitForStarted(5000)) {
        return false;
    }
    QProcess& started = *mock;
    m_mocks.push_back(std::move(mock));
    const QDBusConnection probe = connect(QStringLiteral("probe-") + service);
    // Up once its name is on the bus, however long a busy machine takes to start Python; a mock
    // that cannot run (python3-dbusmock missing) ends first. The test's own limit bounds the rest.
    while (!probe.interface()->isServiceRegistered(service)) {
        if (started.state() == QProcess::NotRunning || started.waitForFinished(50)) {
            return false;
        }
    }
    return true;
}

bool PrivateBus::emitSignal(const QString& service, const QString& path, const QString& interface,
                            const QString& name, const QString& signature,
                            const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    call << interface << name << signature << args;
    const QDBusMessage reply = connect(QStringLiteral("emitter")).call(call);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace skelvane::test
