// A volume disappears between the menu's build and the choice of its entry: the information
// window opens with no value of it, and the program goes on; the next tick's menu leaves it out.
#include "ProgramFaultFixture.h"

#include "FolderItem.h"
#include "InfoWin.h"
#include "StaticText.h"

namespace {

class VolumeGone : public ProgramFault {};

TEST_F(VolumeGone, ChoosingItsEntryShowsAnEmptyInformationWindow)
{
    if (!s_volumes)
        GTEST_SKIP() << s_why;
    ASSERT_TRUE(TmpfsVolumes::mount("vanishing", 1024));
    open();
    tick(1);
    const int entry = m_panel.entryStartingWith(QStringLiteral("vanishing "));
    ASSERT_GE(entry, 0) << "the volume's entry is not in the menu";
    const int32_t volumesBefore = fw::VolumeCount();

    ASSERT_TRUE(TmpfsVolumes::unmount("vanishing"));
    ASSERT_EQ(fw::VolumeCount(), volumesBefore - 1);
    ASSERT_TRUE(m_panel.client().sendEvent(m_panel.mainItem(), entry));
    TestApplication::settle(100);

    const fw::Ref<class brenvik::InfoWin> window = fw::findWindow<class brenvik::InfoWin>();
    ASSERT_TRUE(window) << "the choice opened no information window";
    EXPECT_EQ(window->control<fw::StaticText>("vname").Text().toUtf8(), "");
    EXPECT_EQ(window->control<fw::StaticText>("freebytes").Text().toUtf8(), "");

    tick(5);
    EXPECT_LT(m_panel.entryStartingWith(QStringLiteral("vanishing ")), 0);
    ASSERT_TRUE(m_panel.choose(QStringLiteral("File System ")));
    EXPECT_EQ(window->control<fw::StaticText>("vname").Text().toUtf8(), "File System");
}

} // namespace
