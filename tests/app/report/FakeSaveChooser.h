#pragma once

#include "platform/SaveChooser.h"

#include <vector>

namespace skelvane::test {

// A save dialog that keeps what it was asked to show and answers when the test says so.
class FakeSaveChooser final : public SaveChooser {
    Q_OBJECT

public:
    void open(const SaveRequest& request) override {
        if (!m_open) {
            m_open = true;
            requests.push_back(request);
        }
    }
    bool isOpen() const override { return m_open; }
    void close() override { cancel(); }

    void confirm(const QString& path, int selected, bool checked) {
        m_open = false;
        Q_EMIT chosen({path, selected, checked});
    }
    void cancel() {
        m_open = false;
        Q_EMIT cancelled();
    }
    void fail(const QString& cause) {
        m_open = false;
        Q_EMIT failed(cause);
    }

    std::vector<SaveRequest> requests;

private:
    bool m_open = false;
};

} // namespace skelvane::test
