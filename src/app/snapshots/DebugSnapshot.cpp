/*
 * Draws a list of screens to PNG files, first all in light and then all in dark appearance.
 * captureAll checks the switches and sets a timer, capture switches the appearance around the
 * whole round and puts it back, and render handles one picture. A picture that fails is skipped
 * and the round goes on.
 */
#include "snapshots/DebugSnapshot.h"

#include "debug/Log.h"

#include <QBuffer>
#include <QObject>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace skelvane {

std::optional<std::string> DebugSnapshot::directory(const DebugSwitches& debug) {
    return debug.debugRun ? debug.snapshotDirectory : std::nullopt;
}

void DebugSnapshot::captureAll(const DebugSwitches& debug, std::vector<Screen> screens,
                               double delaySeconds, Appearance appearance, QObject* context) {
    const std::optional<std::string> folder = directory(debug);
    if (!folder) {
        return;
    }
    // Rounded to whole milliseconds, with negative delays taken as none: 1.5 gives 1500 and -2
    // gives 0.
    const auto delay = std::chrono::milliseconds(std::llround(std::max(0.0, delaySeconds) * 1000));
    // The function owns the folder, the screens and the appearance, since it runs after this call
    // has returned; it does not run if the context is destroyed first.
    QTimer::singleShot(
        delay, context,
        [folder = *folder, screens = std::move(screens), appearance = std::move(appearance)] {
            capture(folder, screens, appearance);
        });
}

void DebugSnapshot::capture(const std::string& folder, const std::vector<Screen>& screens,
                            const Appearance& appearance) {
    appearance.setDrawingSolid(true);
    for (const bool dark : {false, true}) {
        appearance.setDark(dark);
        for (const Screen& screen : screens) {
            // Runs twice per screen in a round, once for each appearance, so before and after must
            // bear repeating.
            if (screen.before) {
                screen.before();
            }
            render(folder, screen, dark, screen.name + (dark ? "-dark" : "-light"));
            if (screen.after) {
                screen.after();
            }
        }
    }
    appearance.setDrawingSolid(false);
    appearance.restore();
    Log::debug([] { return std::string("snapshots done"); });
}

void DebugSnapshot::render(const std::string& folder, const Screen& screen, bool dark,
                           const std::string& name) {
    const QImage drawn = screen.draw(screen.width);
    if (drawn.isNull()) {
        return; // nothing drawn: skipped without a word
    }
    // A window's grey behind the view, as an opaque window would show it.
    QImage picture(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    // Must match the drawn image before painting: with a ratio of 2 on the drawn image alone, it
    // would fill only the top left quarter.
    picture.setDevicePixelRatio(drawn.devicePixelRatio());
    // Gives 31 for dark (0.12 × 255 = 30.6) and 237 for light (237.15).
    const int grey = int(std::lround((dark ? 0.12 : 0.93) * 255));
    picture.fill(QColor(grey, grey, grey));
    {
        // The inner scope ends the painter before the picture is saved.
        QPainter painter(&picture);
        painter.drawImage(QPoint(0, 0), drawn);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG") || png.isEmpty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = std::filesystem::path(folder) / (name + ".png");
    if (!error) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(png.constData(), png.size());
        // Closing flushes what is still buffered, so a write that fails late, as on a full disk,
        // shows in the stream's state only after this.
        out.close();
        if (!out) {
            error = std::make_error_code(std::errc::io_error);
        }
    }
    if (error) {
        Log::debug([&] { return "snapshot failed: " + file.string() + ": " + error.message(); });
        return;
    }
    // Logged in logical pixels: an image 600 pixels wide at a ratio of 2 is reported as 300.
    const QSize size = drawn.deviceIndependentSize().toSize();
    Log::debug([&] {
        return "snapshot: " + name + ".png " + std::to_string(size.width()) + "x" +
               std::to_string(size.height());
    });
}

} // namespace skelvane
