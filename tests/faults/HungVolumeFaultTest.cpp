// A volume whose server never answers (a stuck network share, a dead FUSE daemon): the ticks go
// on with it hung, it is left out of the menu and never warned about, and the other volumes
// are read and warned about as usual, also once it has hung up.
#include "HungFuseVolume.h"
#include "ProgramFaultFixture.h"

#include "Varning2.h"

namespace
{

class HungVolume : public ProgramFault
{
};

TEST_F(HungVolume, TheTicksGoOnWithoutItAndNothingIsDecidedAboutIt)
{
    if (!s_volumes)
        GTEST_SKIP() << s_why;
    HungFuseVolume stuck;
    std::string why;
    if (!stuck.mount("stuck", why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(TmpfsVolumes::mount("fine", 1024));
    // Every other volume that gives a reading is below this limit, and warns.
    class brenvik::App& app = open({{"OthersChecked", "<true/>"},
                                    {"SuperAllDisks", "<true/>"},
                                    {"UGA", "<string>1000000</string>"}});

    // Returning at all shows that the main thread is not held: the statfs of "stuck" never
    // returns until the volume hangs up.
    tick(5);
    EXPECT_GE(m_panel.entryStartingWith(QStringLiteral("fine ")), 0);
    EXPECT_GE(m_panel.entryStartingWith(QStringLiteral("File System ")), 0);
    EXPECT_LT(m_panel.entryStartingWith(QStringLiteral("stuck ")), 0);
    EXPECT_EQ(openCount<class brenvik::Varning2>(), 1);
    EXPECT_EQ(app.varnadevolumes, (std::vector<fw::String>{"", "fine"}));
    EXPECT_TRUE(app.SysMenu->Title().toUtf8().ends_with(" GB")) << app.SysMenu->Title().toUtf8();

    stuck.release(); // its waiting call fails, and the volume goes
    tick(3);
    EXPECT_LT(m_panel.entryStartingWith(QStringLiteral("stuck ")), 0);
    EXPECT_GE(m_panel.entryStartingWith(QStringLiteral("fine ")), 0);
    EXPECT_EQ(openCount<class brenvik::Varning2>(), 1);
    EXPECT_TRUE(TmpfsVolumes::unmount("fine"));
}

} // namespace
