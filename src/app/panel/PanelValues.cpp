/*
 * Converts the panel's C++ records into QVariant maps and lists by overloads of one name, `of`,
 * chosen by argument type. Strings and enumerations pass through `text`, and optional fields
 * through `optional`, so they look the same in whichever record they occur. The results are
 * snapshots: a later change to a record does not reach a map already made. The map keys are what
 * QML looks up, so renaming one here breaks its readers without a compile error.
 */
#include "panel/PanelValues.h"

#include "texts/EnumText.h"

namespace skelvane::PanelValues {
namespace {

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// Strings and enumerations become QString first, because `fromValue` would wrap them as their C++
// type, which QML cannot read as text. The branches are `if constexpr`, so `toText` need exist
// only for enumerations. A string that is present but empty stays a valid QVariant, distinct from
// an absent one.
template <typename T> QVariant optional(const std::optional<T>& value) {
    if (!value) {
        return {};
    }
    if constexpr (std::is_same_v<T, std::string>) {
        return text(*value);
    } else if constexpr (std::is_enum_v<T>) {
        return text(toText(*value));
    } else {
        return QVariant::fromValue(*value);
    }
}

// Shared by the list and the single-incident overloads, so both give the same keys. It must stay:
// without it, `of(*incident)` below would convert the incident back to an optional and call itself
// without end.
QVariantMap of(const StoredIncident& stored) {
    const Incident& incident = stored.incident;
    return {
        {"id", QVariant::fromValue<qint64>(stored.id)},
        {"kind", text(toText(incident.kind))},
        {"fault", text(toText(incident.fault()))},
        {"start", incident.start},
        {"lastFailing", incident.lastFailing},
        {"end", optional(incident.end)},
        {"endReason", optional(incident.endReason)},
        {"isOpen", incident.isOpen()},
        {"duration", incident.duration()},
        {"reportedAt", optional(stored.reportedAt)},
        {"note", optional(stored.note)},
    };
}

} // namespace

QVariantMap of(const LiveStatusText& status) {
    return {
        {"headline", text(status.headline)},
        {"detail", text(status.detail)},
        {"tone", text(toText(status.tone))},
    };
}

QVariantMap of(const LiveReading& reading) {
    return {
        {"state", optional(reading.state)},
        {"suppression", optional(reading.suppression)},
        {"routerMs", optional(reading.routerMs)},
        {"internetMs", optional(reading.internetMs)},
        {"internetLoss", optional(reading.internetLoss)},
        {"httpsOnly", reading.httpsOnly},
        {"routerChecked", reading.routerChecked},
    };
}

// No context at all gives an invalid QVariant, not an empty map. A context that lacks, say, only
// its `ssid` still gives a map, with that one entry invalid.
QVariant of(const std::optional<NetworkContext>& context) {
    if (!context) {
        return {};
    }
    return QVariantMap{
        {"time", context->time},
        {"linkKind", text(context->linkKind)},
        {"interface", optional(context->interface)},
        {"ssid", optional(context->ssid)},
        {"gateway", optional(context->gateway)},
        {"publicIP", optional(context->publicIP)},
        {"provider", optional(context->provider)},
        {"tunnel", context->tunnel},
    };
}

QStringList of(const std::vector<PeriodState>& timeline) {
    QStringList states;
    for (PeriodState state : timeline) {
        states.append(text(toText(state)));
    }
    return states;
}

// Keeps the vector's order, so an index into this list is the same day's index in the model.
// `level` is not stored but worked out by the day itself during conversion.
QVariantList of(const std::vector<DaySummary>& days) {
    QVariantList list;
    for (const DaySummary& day : days) {
        list.append(QVariantMap{
            {"dayStart", day.day.start},
            {"dayEnd", day.day.end},
            {"monitoredSeconds", day.monitoredSeconds},
            {"downSeconds", day.downSeconds},
            {"slowSeconds", day.slowSeconds},
            {"outages", QVariant::fromValue<qint64>(day.outages)},
            {"slowdowns", QVariant::fromValue<qint64>(day.slowdowns)},
            {"level", text(toText(day.level()))},
        });
    }
    return list;
}

QVariantList of(const std::vector<StoredIncident>& incidents) {
    QVariantList list;
    for (const StoredIncident& incident : incidents) {
        list.append(of(incident));
    }
    return list;
}

QVariant of(const std::optional<StoredIncident>& incident) {
    return incident ? QVariant(of(*incident)) : QVariant();
}

// A copy without build identifiers still gets its row, with an empty `uuids` list.
QVariantList of(const std::vector<AppCopy>& copies) {
    QVariantList list;
    for (const AppCopy& copy : copies) {
        QStringList uuids;
        for (const BuildId& id : copy.uuids) {
            uuids.append(text(buildIdText(id)));
        }
        list.append(QVariantMap{{"path", text(copy.path)}, {"uuids", uuids}});
    }
    return list;
}

} // namespace skelvane::PanelValues
