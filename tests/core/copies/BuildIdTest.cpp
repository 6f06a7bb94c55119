/*
 * Checks how a build id is written as text and how a reader over bytes in memory behaves at the
 * end of its data.
 */
#include "copies/BuildId.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(BuildIdTest, TextForm) {
    BuildId uuid;
    for (int i = 0; i < 16; ++i) {
        // Multiples of 17 give 0x00, 0x11 up to 0xFF, so a swapped byte would show. Only the
        // 16-byte id gets dashes here; five bytes are plain hex.
        uuid.push_back(static_cast<std::uint8_t>(i * 17));
    }
    EXPECT_EQ(buildIdText(uuid), "00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(buildIdText(BuildId{0xde, 0xad, 0xbe, 0xef, 0x01}), "DEADBEEF01");
    EXPECT_EQ(buildIdText({}), "");
}

TEST(BuildIdTest, MemoryReaderCutsAtTheEnd) {
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    const auto read = memoryReader(bytes);
    EXPECT_EQ(read(1, 5), (std::vector<std::uint8_t>{2, 3}));
    // Starting exactly at the end yields no value rather than an empty vector.
    EXPECT_EQ(read(3, 1), std::nullopt);
    const std::vector<std::uint8_t> empty;
    EXPECT_EQ(memoryReader(empty)(0, 1), std::nullopt);
}

} // namespace
} // namespace skelvane
