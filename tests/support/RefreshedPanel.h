#pragma once

#include "panel/PanelModel.h"

#include <gtest/gtest.h>

#include <chrono>

namespace skelvane::test {

// Refreshes the model and waits until the log's answer is shown, as the panel is once the
// reader answers.
inline void refreshAndWait(PanelModel& model) {
    model.refresh();
    ASSERT_TRUE(model.waitUntilCurrent(std::chrono::seconds(30))) << "the log's reads hang";
}

} // namespace skelvane::test
