#pragma once

#include <QObject>

class QWindow;

namespace skelvane {

// While a window of the program holds the keyboard grab, every key comes to the program, but Qt
// hands each to the window it counts as focused. When another of the program's windows is
// activated over the grabbing one (the welcome window at a first launch, over the open panel),
// the keys would reach that window, and the grabbing one could no longer be closed from the
// keyboard: for as long as this object lives, keys given to any other window go to the grabber.
class GrabbedKeys final : public QObject {
public:
    // Watches the whole application from now on.
    explicit GrabbedKeys(QWindow& grabber);
    ~GrabbedKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow& m_grabber;
};

} // namespace skelvane
