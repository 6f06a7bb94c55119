/*
 * Turns the live panel, the tray icons and the settings windows into a list of draw functions that
 * run later, not while the list is built. For a panel screen, the before step brings the shared
 * model into the state to show, the draw function loads a fresh view on the controller's engine,
 * and the after step, where there is one, undoes the selection or the full list. The three must
 * run in that order, and the model and the controller must outlive the list, which refers to both.
 */
#include "snapshots/SnapshotScreens.h"

#include "panel/GlyphImage.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "panel/PanelOverview.h"
#include "panel/SymbolImage.h"
#include "snapshots/WindowPicture.h"
#include "theme/Palette.h"

#include <QPainter>
#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace skelvane {

namespace {

constexpr int panelWidth = 360;
constexpr int stripWidth = 300;
constexpr int welcomeWidth = 460;
constexpr int settingsWidth = 500;
// How long a picture of the panel waits for the log's answer: past it, it shows what it has.
constexpr std::chrono::seconds logLimit{10};

// A view of its own on the live panel model, at the panel's width and its content's height.
QImage panelPicture(PanelController& panel, int width) {
    QQuickView view(&panel.engine(), nullptr);
    view.setColor(Qt::transparent); // the panel's corners are clear
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties(
        {{QStringLiteral("overview"), QVariant::fromValue(panel.overview())}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Skelvane/Panel/PanelView.qml")));
    QQuickItem* root = view.rootObject();
    // There is no root item when the QML could not be loaded; the caller then gets a null image.
    if (!root) {
        return {};
    }
    // The width comes first, because text wraps to it: only after settling does the implicit
    // height fit this width. It is rounded up, so 412.3 gives 413 pixels and the last row is not
    // cut.
    root->setWidth(width);
    settle(view);
    return windowPicture(view, width, int(std::ceil(root->implicitHeight())));
}

} // namespace

// Colours come from the shared palette at the time of the call, so the appearance must be switched
// before drawing. An icon that cannot be made is left out and the rest close up around the gap.
QImage statusGlyphStrip(int width) {
    constexpr int height = 24;
    constexpr int margin = 14;
    constexpr int spacing = 18;
    const ColorScheme scheme = Palette::shared().dark() ? ColorScheme::dark : ColorScheme::light;
    std::vector<QPixmap> items;
    for (const StatusGlyph glyph : allCases<StatusGlyph>()) {
        if (const QIcon icon = glyphImage(glyph, scheme); !icon.isNull()) {
            items.push_back(icon.pixmap(18, 18));
        }
    }
    const QColor foreground = Palette::shared().primary();
    for (const auto& [name, size] : {std::pair{"battery.75percent", 14}, {"magnifyingglass", 13}}) {
        if (const QIcon icon = SymbolImage::icon(name, std::nullopt, foreground); !icon.isNull()) {
            items.push_back(icon.pixmap(size + 4, size + 4));
        }
    }
    QImage strip(width, height, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Palette::shared().windowBackground());
    QPainter painter(&strip);
    // Starts one gap below zero, since the loop adds a gap for each item but n items have n - 1
    // gaps. Widths of 18, 18, 18, 18, 18 and 17 give 107 + 90 = 197, so at width 300 the row
    // starts at x = 51. A row too wide to centre starts at the margin and runs off the right edge.
    int row = -spacing;
    for (const QPixmap& item : items) {
        row += spacing + item.width();
    }
    int x = std::max(margin, (width - row) / 2);
    for (const QPixmap& item : items) {
        painter.drawPixmap(x, (height - item.height()) / 2, item);
        x += item.width() + spacing;
    }
    return strip;
}

std::vector<DebugSnapshot::Screen> snapshotScreens(PanelModel& model, PanelController& controller,
                                                   SettingsPictures settings) {
    const auto draw = [&controller](int width) { return panelPicture(controller, width); };
    std::vector<DebugSnapshot::Screen> screens{
        {"panel", panelWidth, draw,
         [&model] {
             // No later step hides the model again, so the panel screens that follow find it
             // visible.
             model.setVisible(true);
             model.refresh();
             model.waitUntilCurrent(logLimit);
         },
         nullptr},
        {"panel-detail", panelWidth, draw,
         [&model] {
             model.refresh();
             model.waitUntilCurrent(logLimit);
             const auto& incidents = model.incidents();
             const auto noted =
                 std::find_if(incidents.begin(), incidents.end(),
                              [](const StoredIncident& i) { return i.note && !i.note->empty(); });
             // Prefers the first incident with a non-empty note, then the first of the list, then
             // none. The list is read after the wait, so that it holds the log's answer.
             model.setSelected(noted != incidents.end() ? std::optional(*noted)
                               : incidents.empty()      ? std::nullopt
                                                        : std::optional(incidents.front()));
         },
         [&model] { model.setSelected(std::nullopt); }},
        {"panel-all", panelWidth, draw,
         [&model] {
             model.refresh();
             model.waitUntilCurrent(logLimit);
             model.showAll(true);
         },
         [&model] { model.showAll(false); }},
        {"statusitem", stripWidth, statusGlyphStrip, nullptr, nullptr},
        {"welcome", welcomeWidth, settings.welcome, nullptr, nullptr},
    };
    const std::pair<const char*, SettingsTab> tabs[] = {
        {"settings-general", SettingsTab::general},
        {"settings-monitoring", SettingsTab::monitoring},
        {"settings-speedtest", SettingsTab::speedTest},
        {"settings-notifications", SettingsTab::notifications},
    };
    for (const auto& [name, tab] : tabs) {
        screens.push_back(
            {name, settingsWidth,
             [draw = settings.settings, tab = tab](int width) { return draw(tab, width); }, nullptr,
             nullptr});
    }
    return screens;
}

} // namespace skelvane
