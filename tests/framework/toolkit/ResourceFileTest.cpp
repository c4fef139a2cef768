/*
 * Checks the resource file reader and writer against each other. A writer builds a small sample
 * file, and a table of cases damages those bytes one way each and expects a given error from
 * parse. Further tests look entries up, round-trip a file through the disk and check the writer's
 * own refusals. A failed parse or load must leave the file with no entries, so no half-read table
 * stays visible to find.
 */
#include "ResourceFile.h"
#include "ResourceFileWriter.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using fw::ResourceError;
using Bytes = std::vector<uint8_t>;

// Writes v most significant byte first at offset at. Because .at throws std::out_of_range rather
// than growing the vector, a case that patches past the end fails loudly. For v = 1000 the four
// bytes are 0, 0, 3, 232.
void putU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = uint8_t(v >> (24 - 8 * i));
}

// Two pictures and a sound, as the packing tool writes them.
Bytes sampleFile()
{
    fw::ResourceFileWriter writer;
    // Picture 168 and sound 168 share a number under different kinds, which the writer must accept
    // and find must keep apart.
    EXPECT_EQ(writer.add(fw::kResourcePicture, 168, Bytes{1, 2, 3}), ResourceError::None);
    EXPECT_EQ(writer.add(fw::kResourcePicture, 170, Bytes{4, 5}), ResourceError::None);
    EXPECT_EQ(writer.add(fw::kResourceSound, 168, Bytes{6, 7, 8, 9}), ResourceError::None);
    return writer.encode();
}

// These are the byte offsets of the first and second table entries. The cases below patch an
// entry's kind at +0, its number at +4, its data offset at +8 and its length at +12.
constexpr size_t kEntry0 = fw::kResourceHeaderSize;
constexpr size_t kEntry1 = fw::kResourceHeaderSize + fw::kResourceEntrySize;

struct MalformedCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    ResourceError expected;
};

class MalformedResourceFile : public testing::TestWithParam<MalformedCase> {};

// Every case parses damaged bytes into a fresh file and, besides the error, checks that nothing
// from the table was kept.
TEST_P(MalformedResourceFile, GivesItsErrorAndStaysEmpty)
{
    Bytes bytes = sampleFile();
    GetParam().damage(bytes);
    fw::ResourceFile file;
    EXPECT_EQ(file.parse(bytes), GetParam().expected);
    EXPECT_TRUE(file.entries().empty());
    EXPECT_FALSE(file.find(fw::kResourcePicture, 168));
}

// The last argument names each test after its case. A 5-byte file with a wrong magic byte must
// report BadMagic, not Truncated. A count of 0xFFFFFFFF gives TooManyEntries, while 1000 only runs
// past the end. In OffsetPlusLengthWraps the sum is 0x100000010, which kept in 32 bits would wrap
// to 0x10 and seem to fit.
INSTANTIATE_TEST_SUITE_P(Table, MalformedResourceFile, testing::Values(
    MalformedCase{"Empty", [](Bytes& b) { b.clear(); }, ResourceError::Truncated},
    MalformedCase{"HeaderCut", [](Bytes& b) { b.resize(7); }, ResourceError::Truncated},
    MalformedCase{"WrongMagic", [](Bytes& b) { b[0] = 'X'; }, ResourceError::BadMagic},
    MalformedCase{"WrongMagicShortFile", [](Bytes& b) { b.resize(5); b[1] = 'X'; }, ResourceError::BadMagic},
    MalformedCase{"NewerVersion", [](Bytes& b) { b[5] = 2; }, ResourceError::BadVersion},
    MalformedCase{"FlagsSet", [](Bytes& b) { b[7] = 1; }, ResourceError::BadVersion},
    MalformedCase{"HugeCount", [](Bytes& b) { putU32(b, 8, 0xFFFFFFFF); }, ResourceError::TooManyEntries},
    MalformedCase{"CountPastTable", [](Bytes& b) { putU32(b, 8, 1000); }, ResourceError::Truncated},
    MalformedCase{"TableCut", [](Bytes& b) { b.resize(kEntry1 + 6); }, ResourceError::Truncated},
    MalformedCase{"OffsetPastEnd", [](Bytes& b) { putU32(b, kEntry1 + 8, uint32_t(b.size())); },
                  ResourceError::EntryPastEnd},
    MalformedCase{"LengthPastEnd", [](Bytes& b) { putU32(b, kEntry0 + 12, 0x7FFFFFFF); },
                  ResourceError::EntryPastEnd},
    MalformedCase{"OffsetPlusLengthWraps",
                  [](Bytes& b) { putU32(b, kEntry0 + 8, 0xFFFFFFF0); putU32(b, kEntry0 + 12, 0x20); },
                  ResourceError::EntryPastEnd},
    MalformedCase{"DataCut", [](Bytes& b) { b.pop_back(); }, ResourceError::EntryPastEnd},
    MalformedCase{"OffsetIntoTable", [](Bytes& b) { putU32(b, kEntry1 + 8, 4); },
                  ResourceError::EntryInsideTable},
    MalformedCase{"Duplicate", [](Bytes& b) { putU32(b, kEntry1 + 4, 168); }, ResourceError::DuplicateEntry},
    MalformedCase{"UnknownKind", [](Bytes& b) { putU32(b, kEntry0, 0x6A756E6B); }, ResourceError::UnknownKind}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceFile, FindsPresentResourcesByKindAndNumber)
{
    fw::ResourceFile file;
    ASSERT_EQ(file.parse(sampleFile()), ResourceError::None);
    ASSERT_EQ(file.entries().size(), 3u);
    // find's result tests false for an absent kind and number, and otherwise ranges over that
    // entry's bytes.
    auto picture = file.find(fw::kResourcePicture, 170);
    ASSERT_TRUE(picture);
    EXPECT_EQ(Bytes(picture->begin(), picture->end()), (Bytes{4, 5}));
    auto sound = file.find(fw::kResourceSound, 168);
    ASSERT_TRUE(sound);
    EXPECT_EQ(Bytes(sound->begin(), sound->end()), (Bytes{6, 7, 8, 9}));
    // Picture 169 was never added, and 170 exists only as a picture, so both lookups must fail.
    EXPECT_FALSE(file.find(fw::kResourcePicture, 169));
    EXPECT_FALSE(file.find(fw::kResourceSound, 170));
}

TEST(ResourceFile, EmptyFileWithNoEntriesIsValid)
{
    fw::ResourceFile file;
    // A writer with nothing added still encodes a file that parses, with an empty table.
    EXPECT_EQ(file.parse(fw::ResourceFileWriter().encode()), ResourceError::None);
    EXPECT_TRUE(file.entries().empty());
}

TEST(ResourceFileWriter, RefusesDuplicatesAndUnknownKinds)
{
    fw::ResourceFileWriter writer;
    EXPECT_EQ(writer.add(fw::kResourceSound, 1, Bytes{1}), ResourceError::None);
    // A second add of the same kind and number is refused, while the same number under another
    // kind is accepted. A kind code outside the known ones gives UnknownKind.
    EXPECT_EQ(writer.add(fw::kResourceSound, 1, Bytes{2}), ResourceError::DuplicateEntry);
    EXPECT_EQ(writer.add(fw::kResourcePicture, 1, Bytes{2}), ResourceError::None);
    EXPECT_EQ(writer.add(fw::resourceCode("TEXT"), 1, Bytes{2}), ResourceError::UnknownKind);
}

TEST(ResourceFile, SavesAndLoadsThroughTheFileSystem)
{
    const TemporaryFolder folder("toolkit-res");
    const std::filesystem::path& dir = folder.path();
    const std::string path = (dir / "test.resources").string();

    fw::ResourceFileWriter writer;
    ASSERT_EQ(writer.add(fw::kResourcePicture, 171, Bytes(5000, 0xAB)), ResourceError::None);
    ASSERT_EQ(writer.save(path), ResourceError::None);
    // Exactly one entry in the folder after save shows that no temporary file was left beside the
    // saved one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";

    fw::ResourceFile file;
    ASSERT_EQ(file.load(path), ResourceError::None);
    EXPECT_EQ(file.find(fw::kResourcePicture, 171)->size(), 5000u);
    EXPECT_EQ(file.load((dir / "missing").string()), ResourceError::FileMissing);
    // A directory exists but cannot be read as a file, so it reports ReadFailed rather than
    // FileMissing. After these failed loads, the entries from the earlier successful load must be
    // gone.
    EXPECT_EQ(file.load(dir.string()), ResourceError::ReadFailed);
    EXPECT_TRUE(file.entries().empty());
}

} // namespace
