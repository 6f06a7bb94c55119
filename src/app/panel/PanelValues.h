#pragma once

#include "copies/AppCopy.h"
#include "model/NetworkContext.h"
#include "panel/DaySummary.h"
#include "panel/LiveReading.h"
#include "panel/LiveStatusText.h"
#include "panel/PeriodState.h"
#include "records/StoredIncident.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

// The panel model's values in the forms QML binds to: a record becomes a map keyed by its field
// names, an enumeration its case name, an instant its seconds since 1970, and an absent value an
// invalid QVariant (undefined in QML).
namespace skelvane::PanelValues {

QVariantMap of(const LiveStatusText& status);
QVariantMap of(const LiveReading& reading);
QVariant of(const std::optional<NetworkContext>& context);
QStringList of(const std::vector<PeriodState>& timeline);
QVariantList of(const std::vector<DaySummary>& days);
// Each row also carries `isOpen`, `duration` and `fault`.
QVariantList of(const std::vector<StoredIncident>& incidents);
QVariant of(const std::optional<StoredIncident>& incident);
// Each copy's `path` and its build identifiers as text (`uuids`).
QVariantList of(const std::vector<AppCopy>& copies);

} // namespace skelvane::PanelValues
