/*
 * Builds the export controller from its save dialog, the clock, the user's time zone and PDF
 * printing, and starts one export by timer when a debug path is set.
 */
#include "shell/ReportsFeature.h"

#include "environment/DebugSwitches.h"
#include "platform/ChildSaveChooser.h"
#include "platform/UserTimeZone.h"

#include <QTimer>

namespace skelvane {

namespace {

constexpr int debugExportDelayMs = 3000;

} // namespace

ReportsFeature::ReportsFeature(LogReader& reader, AppSettings& settings, QDBusConnection sessionBus,
                               const DebugSwitches& debug, std::function<Instant()> clock,
                               QObject* parent)
    : QObject(parent), m_chooser(std::move(sessionBus), ChildSaveChooser::standardProgram()),
      m_controller(reader, settings, m_chooser,
                   {std::move(clock), &userTimeZone, PDFPrinting::standard()}) {
    if (debug.exportPath) {
        // Bound to this object, so nothing is exported after its destruction; the path is copied
        // because the switches are only borrowed here.
        QTimer::singleShot(debugExportDelayMs, this,
                           [this, path = *debug.exportPath] { m_controller.exportForDebug(path); });
    }
}

} // namespace skelvane
