#include "platform/PortalSaveChooser.h"

#include "debug/Log.h"
#include "platform/SaveDialogTexts.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QUrl>

#include <optional>

namespace skelvane::portal {

// The portal's structures, as its SaveFile options spell them.
struct FilterRule {
    uint kind = 0; // 0: a glob pattern, 1: a MIME type
    QString pattern;
};
struct Filter {
    QString name;
    QList<FilterRule> rules;
};
struct ChoiceItem {
    QString id;
    QString label;
};
struct Choice {
    QString id;
    QString label;
    QList<ChoiceItem> items; // none: a check box
    QString initial;
};

QDBusArgument& operator<<(QDBusArgument& out, const FilterRule& rule) {
    out.beginStructure();
    out << rule.kind << rule.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, FilterRule& rule) {
    in.beginStructure();
    in >> rule.kind >> rule.pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const Filter& filter) {
    out.beginStructure();
    out << filter.name << filter.rules;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Filter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.rules;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const ChoiceItem& item) {
    out.beginStructure();
    out << item.id << item.label;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, ChoiceItem& item) {
    in.beginStructure();
    in >> item.id >> item.label;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const Choice& choice) {
    out.beginStructure();
    out << choice.id << choice.label << choice.items << choice.initial;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Choice& choice) {
    in.beginStructure();
    in >> choice.id >> choice.label >> choice.items >> choice.initial;
    in.endStructure();
    return in;
}

} // namespace skelvane::portal

Q_DECLARE_METATYPE(skelvane::portal::FilterRule)
Q_DECLARE_METATYPE(skelvane::portal::Filter)
Q_DECLARE_METATYPE(skelvane::portal::ChoiceItem)
Q_DECLARE_METATYPE(skelvane::portal::Choice)

namespace skelvane {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString fileChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString portalErrors = QStringLiteral("org.freedesktop.portal.Error.");
const QString periodId = QStringLiteral("choice");
const QString checkId = QStringLiteral("check");

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<portal::FilterRule>();
        qDBusRegisterMetaType<QList<portal::FilterRule>>();
        qDBusRegisterMetaType<portal::Filter>();
        qDBusRegisterMetaType<QList<portal::Filter>>();
        qDBusRegisterMetaType<portal::ChoiceItem>();
        qDBusRegisterMetaType<QList<portal::ChoiceItem>>();
        qDBusRegisterMetaType<portal::Choice>();
        qDBusRegisterMetaType<QList<portal::Choice>>();
        return true;
    }();
    (void)registered;
}

QVariantMap options(const SaveRequest& request, const QString& token) {
    portal::Filter filter{request.filterName, {{0, QStringLiteral("*.") + request.suffix}}};
    portal::Choice period{periodId, request.choiceLabel, {}, QString::number(request.selected)};
    for (qsizetype i = 0; i < request.choices.size(); ++i) {
        period.items.append({QString::number(i), request.choices[i]});
    }
    const portal::Choice check{checkId,
                               request.checkLabel,
                               {},
                               request.checked ? QStringLiteral("true") : QStringLiteral("false")};
    QVariantMap map;
    map.insert(QStringLiteral("handle_token"), token);
    map.insert(QStringLiteral("accept_label"), request.acceptLabel);
    map.insert(QStringLiteral("modal"), true);
    if (request.selected >= 0 && request.selected < request.names.size()) {
        map.insert(QStringLiteral("current_name"), request.names[request.selected]);
    }
    // A file name of bytes, ended by a zero byte.
    map.insert(QStringLiteral("current_folder"), QByteArray(request.folder.toLocal8Bit() + '\0'));
    map.insert(QStringLiteral("filters"), QVariant::fromValue(QList<portal::Filter>{filter}));
    map.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
    map.insert(QStringLiteral("choices"),
               QVariant::fromValue(QList<portal::Choice>{period, check}));
    return map;
}

// The results' choices, "a(ss)": the id of each choice with the id of its item or "true"/"false".
QList<portal::ChoiceItem> choicesOf(const QVariant& value) {
    QList<portal::ChoiceItem> items;
    if (value.canConvert<QDBusArgument>()) {
        value.value<QDBusArgument>() >> items;
    }
    return items;
}

} // namespace

PortalSaveChooser::PortalSaveChooser(QDBusConnection sessionBus, QObject* parent)
    : SaveChooser(parent), m_bus(std::move(sessionBus)) {
    registerTypes();
}

void PortalSaveChooser::open(const SaveRequest& request) {
    if (isOpen()) {
        return;
    }
    if (!m_bus.isConnected()) {
        Q_EMIT unavailable();
        return;
    }
    // The answer comes as a signal of the request object; following its path before the call
    // leaves no moment in which a quick answer could be missed.
    const QString token = QStringLiteral("skelvane%1").arg(++m_serial);
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    follow(objectPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);
    m_choices = int(request.choices.size());
    m_defaults = {QString(), request.selected, request.checked};

    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, fileChooser,
                                                       QStringLiteral("SaveFile"));
    call << QString() << request.title << options(request, token);
    // No time limit: the call returns at once, but a portal that first starts may be slow.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, -1), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            if (reply.type() != QDBusMessage::ReplyMessage) {
                // A dialog closed meanwhile has nothing left to show.
                const bool wanted = isOpen();
                unfollow();
                if (!wanted) {
                    return;
                }
                // The portal's own errors: it is there and refused this dialog. Any other
                // (no such name, method or interface, no answer) means there is no working
                // portal, and another dialog can be shown instead.
                if (reply.errorName().startsWith(portalErrors)) {
                    Q_EMIT failed(
                        QString::fromUtf8(SaveDialogTexts::portalError).arg(reply.errorMessage()));
                    return;
                }
                Log::debug([&] {
                    return "save dialog: no file chooser portal: " +
                           reply.errorMessage().toStdString();
                });
                Q_EMIT unavailable();
                return;
            }
            // An older portal may answer on a path of its own making.
            const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
            if (!handle.isEmpty() && handle != m_request && isOpen()) {
                follow(handle);
            }
        });
}

void PortalSaveChooser::close() {
    if (!isOpen()) {
        return;
    }
    m_bus.asyncCall(QDBusMessage::createMethodCall(service, m_request, requestInterface,
                                                   QStringLiteral("Close")));
    end(std::nullopt);
}

void PortalSaveChooser::follow(const QString& requestPath) {
    unfollow();
    m_request = requestPath;
    m_bus.connect(service, m_request, requestInterface, QStringLiteral("Response"), this,
                  SLOT(response(QDBusMessage)));
}

void PortalSaveChooser::unfollow() {
    if (!m_request.isEmpty()) {
        m_bus.disconnect(service, m_request, requestInterface, QStringLiteral("Response"), this,
                         SLOT(response(QDBusMessage)));
        m_request.clear();
    }
}

// Takes the whole message: the results are a dictionary of variants that QtDBus hands over only
// as a raw argument.
void PortalSaveChooser::response(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (message.path() != m_request || arguments.size() != 2) {
        return;
    }
    // 1: cancelled. 2: "ended in some other way", which is also how desktops answer a dialog
    // closed by its window's close button: a cancel too, not a failure to tell the user about.
    if (const uint code = arguments[0].toUInt(); code != 0) {
        if (code != 1) {
            Log::debug(
                [&] { return "save dialog: the portal ended it with " + std::to_string(code); });
        }
        end(std::nullopt);
        return;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments[1]);
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    const QUrl uri = uris.isEmpty() ? QUrl() : QUrl(uris.front());
    if (!uri.isLocalFile()) {
        unfollow();
        Q_EMIT failed(QString::fromUtf8(SaveDialogTexts::portalNoFile));
        return;
    }
    // A portal that leaves out the choices leaves them as they were proposed.
    SaveChoice choice{uri.toLocalFile(), m_defaults.selected, m_defaults.checked};
    for (const portal::ChoiceItem& item : choicesOf(results.value(QStringLiteral("choices")))) {
        if (item.id == periodId) {
            bool numeric = false;
            const int selected = item.label.toInt(&numeric);
            choice.selected = numeric && selected >= 0 && selected < m_choices ? selected : -1;
        } else if (item.id == checkId) {
            choice.checked = item.label == QStringLiteral("true");
        }
    }
    end(choice);
}

void PortalSaveChooser::end(std::optional<SaveChoice> choice) {
    unfollow();
    if (choice) {
        Q_EMIT chosen(*choice);
    } else {
        Q_EMIT cancelled();
    }
}

} // namespace skelvane
