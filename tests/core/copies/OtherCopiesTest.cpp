/*
 * Checks how other installed copies of the program are found and described to the user.
 * conflicting reduces the registered copies to those that clash with the running one, and hint
 * turns such a list into a title and a detail text. The remaining tests cover the pieces of that
 * text: place words a path, list joins phrases, numberWord writes a count, and trashName picks the
 * regional word. The functions work on the strings they are given, so none of the paths has to
 * exist.
 */
#include "copies/OtherCopies.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

const BuildId running{1, 2, 3};
const BuildId other{9, 9, 9};
const std::string home = "/home/ann";

TEST(OtherCopiesTest, ConflictingCopies) {
    struct Case {
        const char* name;
        std::vector<AppCopy> registered;
        // Without it no copy can be recognised as the same build, so even one with the id in
        // running is reported.
        std::optional<BuildId> runningUUID;
        std::vector<std::string> expectedPaths;
    };
    const std::string self = "/usr/bin/skelvane";
    // A copy is left out if it has the running path, whatever its build, or if one of its ids
    // equals the running id. A copy with no ids cannot be shown to be the same build and therefore
    // conflicts.
    const std::vector<Case> cases = {
        {"only the running copy", {{self, {running}}}, running, {}},
        {"same build elsewhere",
         {{self, {running}}, {"/opt/s/skelvane", {other, running}}},
         running,
         {}},
        {"other build elsewhere",
         {{self, {running}}, {"/opt/s/skelvane", {other}}},
         running,
         {"/opt/s/skelvane"}},
        {"unread build conflicts", {{"/opt/s/skelvane", {}}}, running, {"/opt/s/skelvane"}},
        {"no running id skips nothing",
         {{"/opt/s/skelvane", {running}}},
         std::nullopt,
         {"/opt/s/skelvane"}},
        {"same path counted once, sorted",
         {{"/z/skelvane", {other}}, {"/a/skelvane", {}}, {"/z/skelvane", {}}},
         running,
         {"/a/skelvane", "/z/skelvane"}},
        {"running path listed with another build", {{self, {other}}}, running, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> paths;
        for (const auto& copy : OtherCopies::conflicting(c.registered, self, c.runningUUID)) {
            paths.push_back(copy.path);
        }
        EXPECT_EQ(paths, c.expectedPaths);
    }
}

TEST(OtherCopiesTest, DuplicatePathKeepsTheFirstEntry) {
    // The order of the two entries matters: if the second one won, its id would match the running
    // build and the result would be empty.
    const auto result = OtherCopies::conflicting(
        {{"/opt/skelvane", {other}}, {"/opt/skelvane", {running}}}, "/usr/bin/skelvane", running);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].uuids, std::vector<BuildId>{other});
}

TEST(OtherCopiesTest, HintWordsAndTitles) {
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        const char* trash;
        const char* title;
        const char* detail;
    };
    // The title counts the running copy too, so one path gives "Two copies". Two copies in
    // Downloads raise that count to three, but the place is named only once.
    const Case cases[] = {
        {"one in Downloads",
         {"/home/ann/Downloads/skelvane"},
         "Trash",
         "Two copies of Skelvane",
         "Router checks may stop while both are on this computer. The other copy is in Downloads: "
         "keep one and delete the other."},
        {"bin and disk",
         {"/home/ann/.local/share/Trash/files/skelvane", "/Volumes/Backup/skelvane"},
         "Bin",
         "Three copies of Skelvane",
         "Router checks may stop while they are all on this computer. The other copies are in the "
         "Bin and on the \u201CBackup\u201D disk: keep one copy and delete the rest."},
        {"same place once",
         {"/home/ann/Downloads/a/skelvane", "/home/ann/Downloads/b/skelvane"},
         "Trash",
         "Three copies of Skelvane",
         "Router checks may stop while they are all on this computer. The other copies are in "
         "Downloads: keep one copy and delete the rest."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AppCopy> copies;
        for (const auto& p : c.paths) {
            // No ids are needed, because the hint is worded from the paths alone.
            copies.push_back({p, {}});
        }
        const auto hint = OtherCopies::hint(copies, "Skelvane", home, c.trash);
        // Stops the test when there is no hint, since the next lines dereference it.
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->title, c.title);
        EXPECT_EQ(hint->detail, c.detail);
    }
    EXPECT_EQ(OtherCopies::hint({}, "Skelvane", home, "Trash"), std::nullopt);
    // Eleven equal paths still count as eleven, so hint does not remove duplicates itself. With
    // the running copy that makes 12, and numbers above ten are written in digits.
    const std::vector<AppCopy> eleven(11, AppCopy{"/opt/skelvane", {}});
    EXPECT_EQ(OtherCopies::hint(eleven, "Skelvane", home, "Trash")->title, "12 copies of Skelvane");
}

TEST(OtherCopiesTest, PlaceWords) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // The words come from the folder around the program, after "~", "." and ".." and doubled
    // slashes are resolved. The home folder matches by whole path parts, so /home/annie is not
    // inside it. A disk is named only if a part for it stands before the program:
    // /Volumes/skelvane has none and falls back to the plain folder wording.
    const Case cases[] = {
        {"/home/ann/Downloads/skelvane", "in Downloads"},
        {"/home/ann/Desktop/x/skelvane", "on the Desktop"},
        {"/home/ann/Documents/skelvane", "in Documents"},
        {"/home/ann/.Trash/skelvane", "in the Bin"},
        {"/home/ann/.local/share/Trash/files/skelvane", "in the Bin"},
        {"/home/ann/Applications/skelvane", "in the Applications folder in your home folder"},
        {"/home/ann/bin/skelvane", "in the \u201Cbin\u201D folder"},
        {"/home/ann/./Downloads//skelvane/", "in Downloads"},
        {"/home/ann/x/../Downloads/skelvane", "in Downloads"},
        {"~/Downloads/skelvane", "in Downloads"},
        {"/home/ann", "in the \u201Chome\u201D folder"},
        {"/home/annie/Downloads/skelvane", "in the \u201CDownloads\u201D folder"},
        {"/Applications/skelvane", "in Applications"},
        {"/Volumes/Backup/skelvane", "on the \u201CBackup\u201D disk"},
        {"/Volumes/skelvane", "in the \u201CVolumes\u201D folder"},
        {"/media/ann/Backup/skelvane", "on the \u201CBackup\u201D disk"},
        {"/run/media/ann/Backup/skelvane", "on the \u201CBackup\u201D disk"},
        {"/skelvane", "in the \u201C/\u201D folder"},
        {"/usr/local/bin/skelvane", "in the \u201Cbin\u201D folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The trash word is fixed to "Bin" here, so both trash paths must use the word passed in.
        EXPECT_EQ(OtherCopies::place(c.path, home, "Bin"), c.expected);
    }
}

TEST(OtherCopiesTest, ListNumberAndTrashWords) {
    EXPECT_EQ(OtherCopies::list({}), "");
    EXPECT_EQ(OtherCopies::list({"a"}), "a");
    EXPECT_EQ(OtherCopies::list({"a", "b"}), "a and b");
    // The last two items are joined by "and" with no comma before it.
    EXPECT_EQ(OtherCopies::list({"a", "b", "c"}), "a, b and c");

    // 1 stays a digit, as does 11; the words are checked at 2 and 10.
    EXPECT_EQ(OtherCopies::numberWord(1), "1");
    EXPECT_EQ(OtherCopies::numberWord(2), "Two");
    EXPECT_EQ(OtherCopies::numberWord(10), "Ten");
    EXPECT_EQ(OtherCopies::numberWord(11), "11");

    for (const char* region : {"GB", "IE", "AU", "NZ", "ZA", "IN"}) {
        // The region is added to the failure message because the loop has no trace of its own.
        EXPECT_EQ(OtherCopies::trashName(std::string(region)), "Bin") << region;
    }
    EXPECT_EQ(OtherCopies::trashName(std::string("US")), "Trash");
    // With no known region the word is the same as for the US.
    EXPECT_EQ(OtherCopies::trashName(std::nullopt), "Trash");
}

} // namespace
} // namespace skelvane
