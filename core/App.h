#pragma once

#include "Application.h"
#include "Color.h"
#include "OwnedHandle.h"
#include "Picture.h"
#include "Ref.h"
#include "String.h"
#include "TextMemo.h"
#include "plugins/CocoaMenuItemKWB.h"
#include "plugins/CocoaMenuKWB.h"
#include "plugins/CocoaStatusItemKWB.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class Clock;
class UptimeClock;
class VolumeSource;
struct VolumeReading;

// The one application object of the program. It holds every setting, both status items, both
// timers, the items of the status menu now shown, the warning state and the status icon.
// Everything else reaches it through the accessor App() below; windows read its properties
// directly and only the preferences window writes them. Main thread only.
//
// The properties keep the names, order and types of the program's data model; the 20 settings
// are read and written by ReadPrefs and writePrefs.
class App : public fw::Application {
public:
    App();

    // 1-4
    fw::Ref<CocoaStatusItemKWB> SysMenu;
    fw::Ref<Clock> ClockCount;
    fw::String lastCheck; // nothing assigns it
    std::vector<fw::Ref<CocoaMenuItemKWB>> items; // the shown menu's items (MyCocoaMenuItemKWB)
    // 5-10
    double UndreGrans = 0;        // startup-volume limit, GB
    int32_t VolCounter = 0;       // volumes at the last menu rebuild
    fw::String LoginItemSet;      // "Yes" / "No"
    bool VarningUtford = false;   // the startup-volume warning has been given
    int32_t Fontsized = 0;        // title size of the custom look
    fw::Color SavedCol;           // title colour of the custom look
    // 11-14
    fw::String UseDef;            // "Y" default look, "N" custom look
    fw::Ref<CocoaStatusItemKWB> SysUptime;
    fw::String uptimeItemSet;     // "Yes" / "No"
    fw::Ref<UptimeClock> UptimeCount;
    // 15-22
    fw::String warningsound;      // "YES" (default), "Yes" or "No"
    bool emailWarn = false;
    bool emailWarnSMTPpass = false; // the preferences window's authentication box
    fw::String emailMail;
    fw::String emailReference;
    fw::String emailSMTP;
    fw::String emailUsername;
    fw::String emailPassword;
    // 23-30
    std::vector<fw::String> varnadevolumes; // display names already warned about
    fw::String volnameforotherdrive;        // the name the opening Varning2 reads
    double UndreGransAndradiskar = 0;       // other-volume limit, GB
    bool OtherVolumesChecked = false;
    int32_t bytesvalue = 0;                 // 1000 or 1024
    fw::String OtherVolumesString;          // watched names, each followed by ":"
    bool SuperAllVol = false;
    int32_t smtpport = 0;
    // 31-34
    fw::Ref<fw::Picture> menybilden;        // 14 x 14, 32 bits
    fw::OwnedHandle menybildenBinaryData;   // nothing sets or reads it
    fw::String menybildenstring;            // the icon encoded as TIFF (raw bytes)
    bool ShowIcon = false;

    // Operations, in slot order.
    void Event_Open();
    void Event_Close();
    bool Event_CancelClose();
    void AttributedTitle(const fw::String& font, int32_t size, int32_t red, int32_t green, int32_t blue);
    void ReadPrefs();
    void writePrefs();
    void addMoreVols();
    void WarnWin();
    void tempUpdate();
    bool LoginItemsExists();
    void DealWithLoginItems();
    void UptimeCheck();
    void CloseSysUptime();
    void CheckStartUptime();
    void OtherVolUpdate();
    void WarnWinOtherDrives(const fw::String& name);

    // Where the tick, the menu and the default limit read volumes (the plug-in services unless
    // a test gives another source). Never null.
    VolumeSource& volumeSource() const { return *m_volumes; }
    void setVolumeSource(std::unique_ptr<VolumeSource> source);

    // False while "UG" is missing from the store and the startup volume has not yet given the
    // size that its default comes from. UndreGrans is then 0, which never warns; the first tick
    // with a reading fills it, and writePrefs leaves the key out until then.
    bool startupLimitKnown() const { return m_startupLimitKnown; }
    // UndreGrans := gigabytes, known from now on.
    void setStartupLimit(double gigabytes);
    // UndreGrans := the default of "UG", a fifth of the startup volume's size; unknown (0)
    // while the volume gives no reading.
    void takeDefaultStartupLimit();

    // The live application object, or null.
    static App* instance();

protected:
    ~App() override;

private:
    std::optional<fw::String> freeSpaceText() const;
    double defaultStartupLimit();
    void showStartupVolume(double freeGigabytes);
    void createIcon();
    void showMainItem();
    void addMenuEntry(CocoaMenuKWB& menu, bool separator, const fw::String& text, std::optional<int32_t> id);
    const fw::String& volumeLine(int32_t index, const VolumeReading& volume);

    std::unique_ptr<VolumeSource> m_volumes;
    bool m_startupLimitKnown = true;
    // The items of the menu the status item shows. `items` is emptied when a rebuild starts;
    // these stay alive until the new menu has replaced the shown one, so that a choice never
    // reaches an item object that is gone.
    std::vector<fw::Ref<CocoaMenuItemKWB>> m_shownItems;
    // Texts of the last tick, made again only when what they show changed.
    std::vector<TextMemo<fw::String, double, int32_t>> m_volumeLines; // by volume number
    TextMemo<int64_t, int32_t> m_totalLine;
    TextMemo<double> m_plainTitle;
};

// The global accessor: the application object. Raises the framework's NilObjectException when
// there is none. (Like `stat`, the function hides the class name: write `class App` for the
// type where it is needed outside the class.)
class App& App();

} // namespace brenvik
