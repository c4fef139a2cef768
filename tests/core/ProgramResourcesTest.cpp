/*
 * Checks how program pictures are loaded from the resource file that fw::setResourceFilePath
 * names. A picture that is found is cached and shared until ProgramResources::release(), a missing
 * one is looked up again on every call, and a path with no file behind it raises the framework's
 * exception. Each test writes its own resource file of small PNG pictures into a scratch folder
 * kept for the whole process.
 */
#include "ProgramResources.h"
#include "ResourceFileWriter.h"
#include "Resources.h"
#include "Exceptions.h"
#include "TemporaryFolder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Encodes a red square PNG of the given side in memory; a side of 14 gives the width the first
// test checks.
std::vector<uint8_t> pngBytes(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// The folder of this process's resource files; it goes when the process ends.
const TemporaryFolder& scratch()
{
    static const TemporaryFolder folder("brenvik-core-resources");
    return folder;
}

// A resource file holding pictures of the given numbers.
std::string resourceFile(const char* name, std::initializer_list<int32_t> pictures)
{
    const fs::path path = scratch().path() / name;
    fw::ResourceFileWriter writer;
    for (int32_t number : pictures)
        EXPECT_EQ(writer.add(fw::kResourcePicture, number, pngBytes(14)), fw::ResourceError::None);
    EXPECT_EQ(writer.save(path.string()), fw::ResourceError::None);
    return path.string();
}

class ProgramResourcesTest : public testing::Test {
protected:
    // One QGuiApplication is made for the whole run, on the offscreen platform unless
    // QT_QPA_PLATFORM is already set; argc and argv are static because Qt needs them to stay valid
    // for as long as the application exists.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) {
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            new QGuiApplication(argc, argv);
        }
    }
    // Clearing the caches and the path after each test keeps one test's cached pictures from
    // answering in the next.
    void TearDown() override
    {
        brenvik::ProgramResources::release();
        fw::setResourceFilePath({});
    }
};

TEST_F(ProgramResourcesTest, AResourceThatExistsIsReadOnceAndShared)
{
    fw::setResourceFilePath(resourceFile("full", {168, 169, 170, 171}));
    const fw::Ref<fw::Picture> first = brenvik::spc2();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 14);
    fw::setResourceFilePath(resourceFile("empty", {}));
    EXPECT_EQ(brenvik::spc2(), first); // served from the cache, the new file is not asked
    // upp1 was never cached, so it is looked up in the new, empty file and comes back null.
    EXPECT_EQ(brenvik::upp1(), nullptr);
}

TEST_F(ProgramResourcesTest, AMissingResourceIsAskedForAgainAtEveryCall)
{
    fw::setResourceFilePath(resourceFile("none", {}));
    EXPECT_EQ(brenvik::menupic(), nullptr);
    EXPECT_EQ(brenvik::alarm(), nullptr);
    fw::setResourceFilePath(resourceFile("later", {171}));
    EXPECT_NE(brenvik::menupic(), nullptr);
}

TEST_F(ProgramResourcesTest, ReleasingTheCachesReadsTheFileAgainNextTime)
{
    fw::setResourceFilePath(resourceFile("first", {169}));
    const fw::Ref<fw::Picture> first = brenvik::ner1();
    ASSERT_NE(first, nullptr);
    brenvik::ProgramResources::release();
    // After release the picture is read from the file again, which gives a different object.
    EXPECT_NE(brenvik::ner1(), first);
}

TEST_F(ProgramResourcesTest, WithoutAResourceFileTheFrameworksExceptionIsRaised)
{
    fw::setResourceFilePath((scratch().path() / "no-such-file").string());
    EXPECT_THROW(brenvik::upp1(), fw::NilObjectException);
}

} // namespace
