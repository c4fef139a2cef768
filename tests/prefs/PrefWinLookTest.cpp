// A picture of each tab of the preferences window, saved under the build tree for a look, with
// every label on it clear of the other controls.
#include "PrefWinFixture.h"

#include "EditField.h"
#include "TabPanel.h"

#include <QImage>
#include <QWidget>

namespace {

class PrefWinLookTest : public PrefWinFixture {};

TEST_F(PrefWinLookTest, EachTabIsPaintedWithItsLabelsClearAndSavedAsAPicture)
{
    app().emailWarn = true;
    app().OtherVolumesChecked = true;
    app().SuperAllVol = false;
    app().OtherVolumesString = "Backup:Photos:";
    app().UseDef = "N";
    fw::Ref<PrefWindow> w = open();
    exposed(*w);
    const char* tabs[] = {"general", "appearance", "warnings", "other-volumes"};
    for (int32_t tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tabs[tab]);
        w->control<fw::TabPanel>("TabPanel1").setValue(tab);
        if (tab == 2)
            w->control<fw::EditField>("tillfield").SetFocus(); // a field with a focus ring
        flushDeletes();
        const QImage shot = grabPainted(*w);
        ASSERT_EQ(shot.size(), QSize(547, 330));
        expectLabelsClear(*w);
        const std::filesystem::path file = artifactFolder() / ("prefs-" + std::string(tabs[tab]) + ".png");
        ASSERT_TRUE(shot.save(QString::fromStdString(file.string())));
    }
}

} // namespace
