#include "platform/UserTimeZone.h"

#include "texts/ZonedCalendar.h"

#include <QTimeZone>

#include <stdexcept>

namespace skelvane {

std::string userTimeZone() {
    const std::string id = QTimeZone::systemTimeZoneId().toStdString();
    try {
        ZonedCalendar check(id);
        return id;
    } catch (const std::invalid_argument&) {
        return "UTC";
    }
}

} // namespace skelvane
