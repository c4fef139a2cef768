/*
 * Builds a window entirely from records: a window record in Layout and one control record per
 * control in CreateControls. The test fills the window's list, sets icons when the built resources
 * exist and grabs the window as shown. The picture must be painted, have the record's size and
 * show a known pixel colour. It is saved as a PNG under the build's test artifacts for a person to
 * look at.
 */
#include "BevelButton.h"
#include "Canvas.h"
#include "Listbox.h"
#include "Picture.h"
#include "PictureImage.h"
#include "Resources.h"
#include "ToolkitFixture.h"

#include <QImage>

#include <filesystem>

namespace {

const fw::Color kLink = fw::Color::fromRgb(0x082FDF);

// A window declared as data, with most control kinds, for a look at how records render.
class SampleWindow : public fw::Window {
protected:
    // The window record sets the 560 x 330 content size that the test checks, and a white
    // background.
    void Layout() override
    {
        applyRecord({.title = "Brenvik Sample", .width = 560, .height = 330, .closeBox = true, .zoomBox = true,
                     .hasBackColor = true, .backColor = fw::Color::fromRgb(0xFFFFFF)});
    }

    void CreateControls() override
    {
        // Each record names the control, gives its kind as a string and lists its properties by
        // name; \r separates tab titles and paragraphs. The Line record takes two end points
        // instead of a box.
        const fw::ControlRecord records[] = {
            {"Heading", "StaticText", {{"Left", 7}, {"Top", 10}, {"Width", 546}, {"Height", 29}, {"Bold", true},
                                       {"TextSize", 20}, {"TextColor", fw::Color::fromRgb(0xFF002E)},
                                       {"TextAlign", 1}, {"Text", "A Warning from your Brenvik!"}}},
            {"Icon", "Canvas", {{"Left", 14}, {"Top", 47}, {"Width", 129}, {"Height", 129}}},
            {"Body", "StaticText", {{"Left", 160}, {"Top", 50}, {"Width", 380}, {"Height", 70}, {"MultiLine", true},
                                    {"TextSize", 10}, {"Text", "The amount of free space available on your startup "
                                                               "disk is decreasing.\r\rA second paragraph."}}},
            {"Link", "StaticText", {{"Left", 160}, {"Top", 125}, {"Width", 183}, {"Height", 20}, {"Bold", true},
                                    {"TextColor", kLink}, {"Text", "Simple ways to free space"}}},
            {"Tabs", "TabPanel", {{"Left", 8}, {"Top", 180}, {"Width", 330}, {"Height", 140},
                                  {"TabDefinition", "General\rAppearance\rWarnings\rOther Volumes"}}},
            {"Limit", "EditField", {{"Left", 20}, {"Top", 220}, {"Width", 47}, {"Height", 22}, {"Text", "20"},
                                    {"TabPanelIndex", 1}}},
            {"Up", "BevelButton", {{"Left", 69}, {"Top", 219}, {"Width", 9}, {"Height", 11}, {"TabPanelIndex", 1}}},
            {"Down", "BevelButton", {{"Left", 69}, {"Top", 231}, {"Width", 9}, {"Height", 11}, {"TabPanelIndex", 1}}},
            {"Login", "CheckBox", {{"Left", 20}, {"Top", 255}, {"Width", 300}, {"Height", 19}, {"Value", true},
                                   {"Caption", " Open Brenvik automatically when I log on"}, {"TabPanelIndex", 1}}},
            {"Line1", "Line", {{"X1", 20}, {"Y1", 285}, {"X2", 320}, {"Y2", 285}, {"TabPanelIndex", 1}}},
            {"Volumes", "Listbox", {{"Left", 360}, {"Top", 180}, {"Width", 147}, {"Height", 90}}},
            {"Plus", "BevelButton", {{"Left", 360}, {"Top", 272}, {"Width", 22}, {"Height", 22}, {"Caption", "+"},
                                     {"Bold", true}}},
            {"Panel", "Rectangle", {{"Left", 400}, {"Top", 272}, {"Width", 60}, {"Height", 22}, {"BorderWidth", 0},
                                    {"FillColor", fw::Color::fromRgb(0xFF9C99)}}},
            {"Ok", "PushButton", {{"Left", 470}, {"Top", 300}, {"Width", 80}, {"Height", 20}, {"Caption", "Ok"},
                                  {"Default", true}}},
        };
        // Controls are added in record order.
        for (const fw::ControlRecord& r : records)
            addControl(r);
    }
};

class SampleWindowTest : public ToolkitFixture {};

TEST_F(SampleWindowTest, RendersFromItsRecordsAndIsSavedForALook)
{
    const std::filesystem::path build(BRENVIK_BUILD_DIR);
    const std::filesystem::path resources = build / "Brenvik.app/Contents/Resources";
    fw::Ref<SampleWindow> w = fw::createWindow<SampleWindow>();
    auto& list = w->control<fw::Listbox>("Volumes");
    list.AddRow("Backup");
    list.AddRow("Photos");
    // Selects row 1, so the grab includes a selected row.
    list.setSelected(1, true);
    // Icons come from the built resource file only when it exists. The path is cleared afterwards
    // so later tests see no resource file.
    if (std::filesystem::exists(resources / "Brenvik.resources")) {
        fw::setResourceFilePath((resources / "Brenvik.resources").string());
        w->control<fw::BevelButton>("Up").setIcon(fw::GetPicture(168));
        w->control<fw::BevelButton>("Down").setIcon(fw::GetPicture(169));
        const QImage icon(QString::fromStdString((resources / "Brenvik.png").string()));
        w->control<fw::Canvas>("Icon").setBackdrop(fw::imageToPicture(icon));
        fw::setResourceFilePath("");
    }
    // grabPainted shows and exposes the window, and fails the test if the picture is one colour.
    const QImage shot = grabPainted(*w);
    ASSERT_EQ(shot.size(), QSize(560, 330));
    // (430, 283) lies inside the Panel rectangle, which spans x 400 to 459 and y 272 to 293 with
    // no border, so this pixel must be its fill colour.
    EXPECT_EQ(shot.pixelColor(430, 283), QColor(0xFF, 0x9C, 0x99));

    const std::filesystem::path artifacts = build / "tests/artifacts";
    std::filesystem::create_directories(artifacts);
    const std::string file = (artifacts / "toolkit-sample-window.png").string();
    ASSERT_TRUE(shot.save(QString::fromStdString(file)));
    // A PNG of over 1000 bytes shows that the saved file holds a real picture rather than a
    // near-empty one.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

} // namespace
