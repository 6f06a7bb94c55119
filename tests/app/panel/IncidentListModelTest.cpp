/*
 * Feeds one list model a series of row lists and counts the signals of each update. After each
 * step the ids and values must match the given rows, and the change must have been announced as
 * single inserts, removals, moves and data changes, without a reset. Rows are matched by id, so a
 * row with a new duration counts as changed, not as replaced.
 */
#include "panel/IncidentListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

// The incident lists keep their rows across refreshes: each update changes only what changed.
namespace skelvane {
namespace {

using Row = IncidentListModel::Row;

Row row(qint64 id, const QString& duration = "5 min") {
    return {id, {{"id", id}, {"duration", duration}}};
}

std::vector<qint64> ids(const IncidentListModel& model) {
    std::vector<qint64> list;
    for (int i = 0; i < model.rowCount(); ++i) {
        list.push_back(model.data(model.index(i), IncidentListModel::IdRole).toLongLong());
    }
    return list;
}

// Built anew for each step, so the counts start at zero and cover that one update.
struct Spies {
    explicit Spies(IncidentListModel& model)
        : reset(&model, &QAbstractItemModel::modelReset),
          changed(&model, &QAbstractItemModel::dataChanged),
          inserted(&model, &QAbstractItemModel::rowsInserted),
          removed(&model, &QAbstractItemModel::rowsRemoved),
          moved(&model, &QAbstractItemModel::rowsMoved) {}
    int total() const {
        return int(reset.size() + changed.size() + inserted.size() + removed.size() + moved.size());
    }
    QSignalSpy reset, changed, inserted, removed, moved;
};

TEST(IncidentListModelTest, UpdatesChangeOnlyWhatChanged) {
    IncidentListModel model(nullptr);
    // Follows the model's signals throughout and aborts the test when they do not agree with its
    // contents.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    struct Step {
        const char* what;
        std::vector<Row> rows;
        int inserted, removed, moved, changed;
    };
    // Each step starts from the rows the one before it left. "mixed" goes from 1, 4, 2 to 5, 2, 4:
    // row 1 is removed, 5 inserted, 2 moved ahead of 4 and its duration changed, one signal each.
    // "reordered" must be a single move of row 1 to the top, and "emptied" expects three removals,
    // one for each row.
    const std::vector<Step> steps = {
        {"first rows", {row(3), row(2), row(1)}, 3, 0, 0, 0},
        {"unchanged", {row(3), row(2), row(1)}, 0, 0, 0, 0},
        {"a new one on top", {row(4), row(3), row(2), row(1)}, 1, 0, 0, 0},
        {"one in the middle gone, one's duration", {row(4), row(2, "6 min"), row(1)}, 0, 1, 0, 1},
        {"reordered", {row(1), row(4), row(2, "6 min")}, 0, 0, 1, 0},
        {"mixed", {row(5), row(2, "7 min"), row(4)}, 1, 1, 1, 1},
        {"emptied", {}, 0, 3, 0, 0},
    };
    for (const Step& step : steps) {
        Spies spies(model);
        model.update(step.rows);
        std::vector<qint64> wanted;
        for (const Row& r : step.rows) {
            wanted.push_back(r.id);
        }
        EXPECT_EQ(ids(model), wanted) << step.what;
        for (int i = 0; i < model.rowCount(); ++i) {
            EXPECT_EQ(model.data(model.index(i), IncidentListModel::IncidentRole).toMap(),
                      step.rows[std::size_t(i)].values)
                << step.what;
        }
        // A reset would make a view rebuild all its rows, even if the contents came out right.
        EXPECT_EQ(spies.reset.size(), 0) << step.what;
        EXPECT_EQ(spies.inserted.size(), step.inserted) << step.what;
        EXPECT_EQ(spies.removed.size(), step.removed) << step.what;
        EXPECT_EQ(spies.moved.size(), step.moved) << step.what;
        EXPECT_EQ(spies.changed.size(), step.changed) << step.what;
    }
}

} // namespace
} // namespace skelvane
