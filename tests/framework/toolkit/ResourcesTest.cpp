/*
 * Runs GetPicture and GetSound against a resource file that is built for each test in a temporary
 * folder and holds decodable, undecodable and oversized entries. It then covers playing a sound
 * with no audio server, ShowURL's hook and refusals, and the folder dialog's test answer.
 * setResourceFilePath sets the file that every later lookup reads from, so the fixture clears it
 * after each test.
 */
#include "Picture.h"
#include "PictureImage.h"
#include "ResourceFileWriter.h"
#include "Resources.h"
#include "SelectFolderDialog.h"
#include "ShowURL.h"
#include "Sound.h"
#include "TemporaryFolder.h"
#include "ToolkitFixture.h"

#include "FolderItem.h"

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Encodes a width x height image filled with colour (1, 2, 3) as PNG bytes, so a decoded picture
// can be checked by its size and a pixel.
Bytes png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(1, 2, 3));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// Builds a WAVE file whose data chunk holds frames zero samples of two bytes each. The data size
// is frames * 2, written low byte first, so wave(2205) carries 4410 data bytes. The RIFF size
// field stays zero.
Bytes wave(uint32_t frames)
{
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
               0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    const uint32_t size = frames * 2;
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(size >> (8 * i)));
    b.resize(b.size() + size, 0);
    return b;
}

class ResourcesTest : public ToolkitFixture {
protected:
    // Picture 200 is bytes that begin like a PNG but are no PNG, picture 201 is 5000 pixels wide,
    // and sound 169 is only the RIFF tag. These give the cases that must decode to nil.
    void SetUp() override
    {
        fw::ResourceFileWriter writer;
        ASSERT_EQ(writer.add(fw::kResourcePicture, 168, png(9, 11)), fw::ResourceError::None);
        ASSERT_EQ(writer.add(fw::kResourcePicture, 200, Bytes{0x89, 'P', 'N', 'G', 1, 2, 3}), fw::ResourceError::None);
        ASSERT_EQ(writer.add(fw::kResourcePicture, 201, png(5000, 1)), fw::ResourceError::None);
        ASSERT_EQ(writer.add(fw::kResourceSound, 168, wave(2205)), fw::ResourceError::None);
        ASSERT_EQ(writer.add(fw::kResourceSound, 169, Bytes{'R', 'I', 'F', 'F'}), fw::ResourceError::None);
        ASSERT_EQ(writer.save((dir / "test.resources").string()), fw::ResourceError::None);
        // Every GetPicture and GetSound in the test reads this file unless the test sets another.
        fw::setResourceFilePath((dir / "test.resources").string());
    }

    void TearDown() override
    {
        // Clears the path before the base TearDown, so the next test starts with no resource file
        // set.
        fw::setResourceFilePath("");
        ToolkitFixture::TearDown();
    }

    // m_folder is declared before dir because members initialise in declaration order and dir
    // refers to m_folder's path.
    const TemporaryFolder m_folder{"toolkit-resources"};
    const std::filesystem::path& dir = m_folder.path();
};

TEST_F(ResourcesTest, PresentNumbersGiveTheirPictureAndSound)
{
    fw::Ref<fw::Picture> arrow = fw::GetPicture(168);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(fw::pictureToImage(*arrow).size(), QSize(9, 11));
    EXPECT_EQ(fw::pictureToImage(*arrow).pixelColor(4, 5), QColor(1, 2, 3));
    EXPECT_TRUE(fw::GetSound(168));
    // Two calls for the same number give different Refs, since each call decodes a new picture.
    EXPECT_NE(fw::GetPicture(168), arrow) << "each call decodes a new picture";
}

TEST_F(ResourcesTest, MissingOrUndecodableNumbersGiveNil)
{
    // Missing numbers and undecodable bytes give nil, whereas an unreadable resource file throws,
    // as the next test shows.
    EXPECT_FALSE(fw::GetPicture(169));
    EXPECT_FALSE(fw::GetSound(170));
    EXPECT_FALSE(fw::GetPicture(200)) << "bytes that are no PNG";
    EXPECT_FALSE(fw::GetPicture(201)) << "larger than allowed";
    EXPECT_FALSE(fw::GetSound(169)) << "bytes that are no WAVE file";
}

TEST_F(ResourcesTest, NoReadableResourceFileRaisesNilObject)
{
    // Neither a missing file nor one that does not parse as a resource file gives nil; both raise
    // NilObjectException.
    fw::setResourceFilePath((dir / "missing.resources").string());
    EXPECT_THROW(fw::GetPicture(168), fw::NilObjectException);
    std::filesystem::path bad = dir / "bad.resources";
    FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("not a resource file", f);
    std::fclose(f);
    fw::setResourceFilePath(bad.string());
    EXPECT_THROW(fw::GetSound(168), fw::NilObjectException);
}

TEST_F(ResourcesTest, TheBuiltResourceFileHoldsTheProgramsResources)
{
    const std::filesystem::path built = std::filesystem::path(BRENVIK_BUILD_DIR) / "Brenvik.app/Contents/Resources";
    // The test is skipped where the build has not produced the resource file. The numbers and
    // sizes below are those the built file must hold.
    if (!std::filesystem::exists(built / "Brenvik.resources"))
        GTEST_SKIP() << "the resource file is not built in this tree";
    fw::setResourceFilePath((built / "Brenvik.resources").string());
    const std::pair<int32_t, QSize> pictures[] = {{168, {9, 11}}, {169, {9, 11}}, {170, {14, 14}}, {171, {320, 73}}};
    for (const auto& [number, size] : pictures) {
        fw::Ref<fw::Picture> p = fw::GetPicture(number);
        ASSERT_TRUE(p) << number;
        EXPECT_EQ(fw::pictureToImage(*p).size(), size) << number;
    }
    EXPECT_TRUE(fw::GetSound(168));
    EXPECT_EQ(QImage(QString::fromStdString((built / "Brenvik.png").string())).size(), QSize(128, 128));
}

TEST_F(ResourcesTest, PlayIsCountedAndReturnsWithoutAnAudioServer)
{
    fw::Ref<fw::Sound> alarm = fw::GetSound(168);
    ASSERT_TRUE(alarm);
    // The counter is shared by all sounds and may already count plays from earlier tests, so only
    // the difference is checked.
    const int64_t before = fw::Sound::playCount();
    // The fixture points PULSE_SERVER at a path that does not exist, so Play must return without
    // reaching a server.
    alarm->Play();
    alarm->Play();
    EXPECT_EQ(alarm->timesPlayed(), 2);
    EXPECT_EQ(fw::Sound::playCount(), before + 2);
}

TEST(ShowURL, HandsTheAddressOnAndRefusesOptionLikeOnes)
{
    std::vector<std::string> opened;
    // The hook takes the place of opening the address. The previous hook is put back afterwards,
    // so later tests see the usual behaviour.
    fw::ShowURLHook previous = fw::setShowURLHook([&](const fw::String& url) { opened.push_back(url.toUtf8()); });
    fw::ShowURL("https://example.org/donate");
    fw::ShowURL("--help");
    fw::ShowURL("");
    fw::setShowURLHook(previous);
    // An address starting with "-" or an empty one never reaches the hook.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/donate"});
}

TEST(ShowURL, AMissingXdgOpenIsQuietlyIgnored)
{
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    fw::ShowURL("https://example.org/");
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(ResourcesTest, TheFolderDialogIsAnsweredByTheTestHook)
{
    fw::SelectFolderDialog dialog;
    dialog.setTitle("Select A Volume");
    dialog.setActionButtonCaption("Select");
    dialog.setInitialDirectory(fw::FolderItem::fromPosixPath(dir.string()));
    // Offscreen, with no test answer set, ShowModal returns nil as a cancel.
    EXPECT_FALSE(dialog.ShowModal()) << "offscreen with no hook: cancelled";

    std::string asked;
    // The hook receives the dialog, so it can read back the title, caption and initial directory
    // set above. The folder it returns becomes ShowModal's result.
    auto previous = fw::SelectFolderDialog::setTestAnswer([&](const fw::SelectFolderDialog& d) {
        asked = d.Title().toUtf8() + "|" + d.ActionButtonCaption().toUtf8() + "|" + d.InitialDirectory()->posixPath();
        return fw::FolderItem::fromPosixPath("/");
    });
    fw::Ref<fw::FolderItem> chosen = dialog.ShowModal();
    fw::SelectFolderDialog::setTestAnswer(previous);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->posixPath(), "/");
    EXPECT_EQ(asked, "Select A Volume|Select|" + dir.string());
}

} // namespace
