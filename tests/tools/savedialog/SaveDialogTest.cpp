/*
 * Drives a SaveDialog through its widgets, as a user would, and checks the proposed name, the
 * labels and the SaveChoice it returns. Both tests start from the same request, whose folder is a
 * temporary one made anew for each test. The first test follows the name field while the choice
 * changes; the second confirms the dialog and reads the result.
 */
#include "SaveDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace skelvane {
namespace {

class SaveDialogTest : public ::testing::Test {
protected:
    // The two lists run in parallel: entry i of the choices proposes name i. The 1 selects "Last
    // 30 days" at the start, and so "month.pdf"; the final true ticks the check box.
    SaveRequest request() const {
        return {"Export Report",
                "Export",
                folder.path(),
                "PDF",
                "pdf",
                "Period:",
                {"Last 7 days", "Last 30 days", "Last 90 days", "Everything recorded"},
                {"week.pdf", "month.pdf", "quarter.pdf", "all.pdf"},
                1,
                "Also save the incidents and hourly measurements as CSV files",
                true};
    }

    // Types into the name field as a user does: what was there goes first.
    static void type(SaveDialog& dialog, const QString& name) {
        dialog.nameEdit()->selectAll();
        // A key press rather than clear(), so that the field sees an edit by the user, which is
        // what sets a typed name apart from a proposed one.
        QTest::keyClick(dialog.nameEdit(), Qt::Key_Delete);
        QTest::keyClicks(dialog.nameEdit(), name);
    }

    QTemporaryDir folder;
};

TEST_F(SaveDialogTest, AChoiceRenamesTheProposedNameButNeverATypedOne) {
    SaveDialog dialog(request());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Export Report");
    EXPECT_EQ(dialog.nameEdit()->text(), "month.pdf");
    ASSERT_EQ(dialog.choiceBox()->count(), 4);
    EXPECT_EQ(dialog.choiceBox()->itemText(3), "Everything recorded");
    EXPECT_EQ(dialog.choiceBox()->currentIndex(), 1);
    EXPECT_EQ(dialog.checkBox()->text(),
              "Also save the incidents and hourly measurements as CSV files");
    EXPECT_TRUE(dialog.checkBox()->isChecked());

    // The name is still the proposed one here, so it follows the choice.
    dialog.choiceBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.nameEdit()->text(), "week.pdf");

    type(dialog, "my evidence.pdf");
    // Entry 3 would propose "all.pdf"; the typed name has to survive it.
    dialog.choiceBox()->setCurrentIndex(3);
    EXPECT_EQ(dialog.nameEdit()->text(), "my evidence.pdf");

    // Saves a picture of the dialog for people to look at; nothing is asserted about it.
    std::filesystem::create_directories(SKELVANE_PICTURE_DIR);
    dialog.resize(760, 520);
    dialog.grab().save(SKELVANE_PICTURE_DIR "/export-dialog.png");
}

TEST_F(SaveDialogTest, TheConfirmedFileHasTheSuffixAndTheChoices) {
    // A file of the typed name is no reason to ask about replacing: it is not the one written.
    std::ofstream(folder.filePath("evidence.txt").toStdString()) << "notes";
    // A suffix other than the request's is kept and "pdf" added after it, so "evidence.txt"
    // becomes "evidence.txt.pdf". A suffix that differs only in case counts as present, so "R.PDF"
    // stays as it is.
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"evidence.txt", "evidence.txt.pdf"},
        {"evidence", "evidence.pdf"},
        {"R.PDF", "R.PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SaveDialog dialog(request());
        dialog.show();
        // Both settings move away from the request's, 1 to 2 and ticked to unticked, so that the
        // checks below cannot pass on the initial values.
        dialog.choiceBox()->setCurrentIndex(2);
        QTest::mouseClick(dialog.checkBox(), Qt::LeftButton);
        // Set, not typed: offscreen the completer's popup takes keys the file dialog then misses.
        dialog.nameEdit()->setText(c.typed);
        // Found by its standard role, since its text is the request's "Export" and not "Save".
        QPushButton* exportButton =
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        ASSERT_NE(exportButton, nullptr);

        EXPECT_EQ(exportButton->text(), "Export");
        QTest::mouseClick(exportButton, Qt::LeftButton);
        // Accepted straight after one click: for "evidence.txt" this also shows that the file of
        // that name raised no question. An assertion, because the choice means something only once
        // the dialog was accepted.
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const SaveChoice choice = dialog.choice();
        EXPECT_EQ(choice.path, folder.filePath(c.saved));
        EXPECT_EQ(choice.selected, 2);
        EXPECT_FALSE(choice.checked);
    }
}

} // namespace
} // namespace skelvane
