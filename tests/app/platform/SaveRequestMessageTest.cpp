/*
 * Checks that decoding a save request gives either a dialog request or a text saying what is
 * wrong. A valid request is encoded once, most cases damage a copy of it in one place, and
 * decode() must return the matching reason. The undamaged line is decoded last, which shows that
 * the edits alone caused the failures.
 */
#include "platform/SaveRequestMessage.h"

#include "SaveChooserFixture.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(SaveRequestMessageTest, ARequestThatCannotBeShownSaysWhy) {
    QByteArray good = SaveRequestMessage::encode(test::exportRequest("/tmp"), QPalette());
    ASSERT_TRUE(good.endsWith('\n'));
    ASSERT_EQ(good.count('\n'), 1);
    // Drops the newline that ends the message, leaving the bare JSON object.
    good.chop(1);
    const auto edited = [&](const char* from, const char* to) {
        // An edit that matched nothing would leave the request valid and hide a wrong pattern, so
        // the text must be present.
        QByteArray line = good;
        EXPECT_TRUE(line.contains(from)) << from;
        return line.replace(from, to);
    };
    const struct {
        const char* name;
        QByteArray line;
        const char* reason;
    } cases[] = {
        {"not JSON", "--title T", "the request is not JSON: "},
        {"an array", "[1]", "the request is not a JSON object"},
        {"no title", edited("\"title\":", "\"heading\":"), "the request has no text \"title\""},
        {"a name short", edited(",\"all.pdf\"", ""), "the request needs as many names as choices"},
        {"selected beyond", edited("\"selected\":1", "\"selected\":4"),
         "the request's selected choice is not one of its choices"},
        {"selected not whole", edited("\"selected\":1", "\"selected\":1.5"),
         "the request's selected choice is not one of its choices"},
        {"checked a text", edited("\"checked\":true", "\"checked\":\"1\""),
         "the request has no \"checked\" true or false"},
        {"no suffix", edited("\"suffix\":\"pdf\"", "\"suffix\":\"\""),
         "the request has an empty suffix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = SaveRequestMessage::decode(c.line);
        ASSERT_TRUE(std::holds_alternative<QString>(decoded));
        // Only the start is compared, as the reason for broken JSON goes on after the colon.
        EXPECT_TRUE(std::get<QString>(decoded).startsWith(QString::fromUtf8(c.reason)))
            << std::get<QString>(decoded).toStdString();
    }
    EXPECT_TRUE(std::holds_alternative<SaveRequestMessage::DialogRequest>(
        SaveRequestMessage::decode(good)));
}

} // namespace
} // namespace skelvane
