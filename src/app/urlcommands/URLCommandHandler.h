#pragma once

#include "settings/SettingsTab.h"
#include "urlcommands/URLCommand.h"

#include <QObject>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// Carries out the program's URLs ("skelvane://show", "skelvane://settings/monitoring", ...)
// that other programs open. They are refused unless the user allows them or the run is a debug
// run; accepted ones that arrive before the launch has built the panel and the tray icon wait
// for its end. Main thread only.
//
// A flood of URLs must not hold up monitoring: only the last show or hide of one open event is
// carried out (one debug line counts the others), and the URLs are carried out a few at a time
// between turns of the event loop.
class URLCommandHandler final : public QObject {
    Q_OBJECT

public:
    // `accepting` tells, when URLs arrive, whether they are to be carried out.
    explicit URLCommandHandler(std::function<bool()> accepting, QObject* parent = nullptr);

    // The URLs of one open event, in order: dropped with one debug line when not accepting,
    // else carried out from the next turn of the event loop on, or kept until launchFinished().
    void open(const std::vector<std::string>& urls);
    // Carries out the URLs kept during launch; every later accepted URL is carried out at once.
    void launchFinished();

    // URLs carried out per turn of the event loop.
    static constexpr std::size_t urlsPerTurn = 8;

Q_SIGNALS:
    // What the commands ask for; each is carried out completely before the next URL.
    void showRequested();      // the panel under the tray icon
    void hideRequested();      // the panel away when it is shown
    void speedTestRequested(); // a manual speed test
    void reportRequested();    // the panel away, then the report export
    void settingsRequested(std::optional<SettingsTab> tab); // none: the tab shown last

private:
    struct Queued {
        std::string url;
        URLCommand command;
    };

    void handle(const std::vector<std::string>& urls);
    // One later turn of the event loop carries out what is queued; none when one is due already.
    void scheduleTurn();
    void carryOutSome();
    void carryOut(const Queued& queued);

    std::function<bool()> m_accepting;
    bool m_launched = false;
    std::vector<std::string> m_pending;
    std::deque<Queued> m_queue;
    bool m_turnScheduled = false;
};

} // namespace skelvane
