#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace skelvane::test {

// A dbus-daemon of the test's own, with python3-dbusmock services on it. Everything it starts is
// killed when it goes out of scope, also when the test fails.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();

    bool ok() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }
    // A new connection to the bus under the given name.
    QDBusConnection connect(const QString& name);
    // Starts `python3 -m dbusmock --template <name>` and waits until it owns `service`. The name
    // may be the path of a template file; `parameters` is the template's JSON object, if any.
    bool startTemplate(const QString& templateName, const QString& service,
                       const QString& parameters = {});
    // Calls org.freedesktop.DBus.Mock.EmitSignal on a mocked object.
    bool emitSignal(const QString& service, const QString& path, const QString& interface,
                    const QString& name, const QString& signature, const QVariantList& args);

private:
    QString m_address;
    QProcess m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_mocks;
    QStringList m_connections;
};

} // namespace skelvane::test
