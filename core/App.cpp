/*
 * Keeps the startup volume's free space in a status item's title and each readable volume in its
 * menu. Event_Open reads the preferences, makes the item and its icon, runs a first tempUpdate and
 * makes a repeating 2-second clock; tempUpdate sets the title and rebuilds the menu through
 * OtherVolUpdate. Readings come from volumeSource(); m_volumes starts as a PluginVolumeSource, and
 * setVolumeSource replaces it with any non-null source. m_startupLimitKnown links ReadPrefs, the
 * ticks and writePrefs: an unknown limit is filled from the first startup reading and is not
 * stored.
 */
#include "App.h"

#include "AppBundleFolder.h"
#include "ClassTable.h"
#include "Clock.h"
#include "Exceptions.h"
#include "Gestalt.h"
#include "Graphics.h"
#include "LoginItemRule.h"
#include "MsgBox.h"
#include "MyCocoaMenuItemKWB.h"
#include "OtherVolumeRule.h"
#include "PluginVolumeSource.h"
#include "PreferenceKeys.h"
#include "ProgramResources.h"
#include "ProgramWindows.h"
#include "SizeText.h"
#include "StatusMenu.h"
#include "StatusTitle.h"
#include "Ticks.h"
#include "UptimeClock.h"
#include "UptimeTitle.h"
#include "VolumeStatistics.h"
#include "VolumeSource.h"
#include "plugins/CFBooleanKWB.h"
#include "plugins/CFPreferencesKWB.h"
#include "plugins/CFStringKWB.h"
#include "plugins/FactsFunctions.h"
#include "plugins/LoginItemFunctions.h"
#include "plugins/PictureFunctions.h"

#include <map>
#include <string_view>

namespace brenvik {

namespace {

// Set by each constructor and cleared only by the destructor of the App it points to, so a later
// App replaces an earlier one, and destroying the earlier one afterwards leaves the later in
// place.
class App* g_instance = nullptr;

// A stored value by its object's class: a text, a Boolean, or nothing usable.
PreferenceValue preferenceValue(const fw::Ref<CFTypeKWB>& stored)
{
    // A missing key and a stored value of another class both give the empty value, which ReadPrefs
    // treats alike.
    if (!stored)
        return {};
    if (stored->isKindOf(CFStringKWB::kClassName))
        return CFStringKWB::textOf(*stored);
    if (stored->isKindOf(CFBooleanKWB::kClassName))
        return CFBooleanKWB::valueOf(*stored);
    return {};
}

// Milliseconds: a tick every 2 s, and 1,800,000 ms gives the uptime clock a 30-minute period.
constexpr int32_t kTickPeriod = 2000;
constexpr int32_t kUptimePeriod = 1800000;
constexpr double kCloseDelaySeconds = 0.2;

} // namespace

// items holds one empty element until the first OtherVolUpdate clears it, and varnadevolumes an
// empty name, so a volume whose display name is empty is never warned about.
App::App()
    : fw::Application(fw::ClassTable::instance().require("App")),
      m_volumes(std::make_unique<PluginVolumeSource>())
{
    items.resize(1);               // one element that holds no object
    varnadevolumes.emplace_back(); // one empty name
    Open.bind(this, &App::Event_Open);
    CancelClose.bind(this, &App::Event_CancelClose);
    Close.bind(this, &App::Event_Close);
    g_instance = this;
}

App::~App()
{
    if (g_instance == this)
        g_instance = nullptr;
}

class App* App::instance()
{
    return g_instance;
}

void App::setVolumeSource(std::unique_ptr<VolumeSource> source)
{
    if (source)
        m_volumes = std::move(source);
}

// Marks the limit known, so a later tick does not replace it with the default.
void App::setStartupLimit(double gigabytes)
{
    UndreGrans = gigabytes;
    m_startupLimitKnown = true;
}

void App::Event_Open()
{
    // The default limit, the first title and the first tick share one reading of each volume.
    const fw::VolumeStatistics::Round round;
    int32_t minor = 0;
    // A successful Gestalt call with minor above 5 gives 1000, anything else 1024: minor 6 gives
    // 1000, minor 5 or a failed call gives 1024.
    bytesvalue = fw::Gestalt("sys2", minor) && minor > 5 ? 1000 : 1024;
    SysMenu = CocoaStatusItemKWB::create();
    if (!SysMenu->Available()) {
        fw::MsgBox("Error! Cocoa is not loaded. This app will not work");
        fw::Quit(0);
    }
    // Preferences come first: showMainItem reads ShowIcon, and tempUpdate the limit and the title
    // settings.
    ReadPrefs();
    createIcon();
    showMainItem();
    tempUpdate();
    ClockCount = fw::makeRef<Clock>();
    ClockCount->setPeriod(kTickPeriod);
    ClockCount->setMode(fw::Timer::kModeMultiple);
    DealWithLoginItems();
    CheckStartUptime();
    if (uptimeItemSet == "Yes")
        UptimeCheck();
}

void App::createIcon()
{
    // A null picture throws before anything is drawn; its string form is what showMainItem gives
    // the item.
    menybilden = fw::NewPicture(14, 14, 32);
    if (!menybilden)
        throw fw::NilObjectException("The status icon's picture could not be made.");
    menybilden->Graphics()->DrawPicture(spc2(), 0, 0);
    menybildenstring = PictureToStringKWB(menybilden, "tiff", 100, 32);
}

void App::showMainItem()
{
    if (!SysMenu)
        return;
    SysMenu->CreateMenu();
    SysMenu->setHighlightMode(true);
    if (ShowIcon)
        SysMenu->SetImageWithData(menybildenstring);
    // Kilobytes divided by bytesvalue twice: 52,428,800 KB with 1024 gives 50. Without a reading
    // the title stays unset until a tick.
    if (const std::optional<int64_t> freeKilobytes = volumeSource().startupFreeKilobytes())
        SysMenu->setTitle(gigabyteText(static_cast<double>(*freeKilobytes) / bytesvalue / bytesvalue));
}

bool App::Event_CancelClose()
{
    DealWithLoginItems();
    return false;
}

void App::Event_Close()
{
    if (!SysMenu)
        return;
    SysMenu->Close();
    DelayKWB(kCloseDelaySeconds);
}

std::optional<fw::String> App::freeSpaceText() const
{
    // No reading gives no text, and AttributedTitle then keeps the title it has.
    const std::optional<double> freeBytes = volumeSource().startupFreeBytes();
    if (!freeBytes)
        return std::nullopt;
    return gigabyteText(gigabytes(*freeBytes, bytesvalue));
}

// A tick without a reading of the startup volume keeps the title it has and decides nothing
// about the startup warning: an unknown size is never a size. The menu is still rebuilt.
void App::tempUpdate()
{
    // Each file system is asked once a tick, whatever number of names it is asked by.
    const fw::VolumeStatistics::Round round;
    const std::optional<double> freeBytes = volumeSource().startupFreeBytes();
    // The default is taken before the SysMenu check, so the limit is filled even without a status
    // item.
    if (freeBytes && !m_startupLimitKnown)
        takeDefaultStartupLimit();
    if (!SysMenu)
        return;
    if (freeBytes)
        showStartupVolume(gigabytes(*freeBytes, bytesvalue));
    OtherVolUpdate();
    if (volumeSource().count() != VolCounter)
        addMoreVols();
}

// The title and the startup-volume warning, chosen by the look and the limit.
void App::showStartupVolume(double freeGigabytes)
{
    const StatusTitle::Choice choice =
        StatusTitle::choose(freeGigabytes, UndreGrans, UseDef, Fontsized, SavedCol);
    // An Unchanged look returns before any warning is considered.
    if (choice.look == StatusTitle::Look::Unchanged)
        return;
    if (choice.warn)
        WarnWin();
    // The attributed branch reads the free space again through freeSpaceText, within the Round
    // that tempUpdate holds.
    if (choice.look == StatusTitle::Look::Plain)
        SysMenu->setTitle(m_plainTitle.text([&] { return gigabyteText(freeGigabytes); }, freeGigabytes));
    else
        AttributedTitle(SystemFontKWB(), choice.size, choice.colour.red, choice.colour.green, choice.colour.blue);
}

void App::AttributedTitle(const fw::String& font, int32_t size, int32_t red, int32_t green, int32_t blue)
{
    const std::optional<fw::String> text = freeSpaceText();
    if (SysMenu && text)
        SysMenu->SetAttributedTitle(StatusTitle::rtf(font, size, red, green, blue, *text));
}

void App::addMoreVols() {}

void App::WarnWin()
{
    // Nothing in this file sets VarningUtford back, so one App shows this window at most once.
    if (VarningUtford)
        return;
    ProgramWindows::showVarning();
    VarningUtford = true;
}

void App::WarnWinOtherDrives(const fw::String& name)
{
    // Cleared first, so it names a volume only when a window was just opened for it; each name
    // warns once.
    volnameforotherdrive = "";
    for (const fw::String& warned : varnadevolumes) {
        if (warned == name)
            return;
    }
    varnadevolumes.push_back(name);
    volnameforotherdrive = name;
    ProgramWindows::openVarning2();
}

void App::CheckStartUptime()
{
    // Only the exact text Yes starts the uptime item and its 30-minute clock.
    if (!(uptimeItemSet == "Yes"))
        return;
    SysUptime = CocoaStatusItemKWB::create();
    UptimeCount = fw::makeRef<UptimeClock>();
    UptimeCount->setPeriod(kUptimePeriod);
    UptimeCount->setMode(fw::Timer::kModeMultiple);
}

void App::UptimeCheck()
{
    if (!SysUptime)
        return;
    SysUptime->CreateMenu();
    SysUptime->setHighlightMode(false);
    SysUptime->setTitle(uptimeTitle(fw::Ticks()));
}

void App::CloseSysUptime()
{
    if (!SysUptime)
        return;
    SysUptime->Close();
    if (UptimeCount)
        UptimeCount->setMode(fw::Timer::kModeOff);
}

void App::OtherVolUpdate()
{
    // Cleared even without a status item, then refilled in menu order: separator, one entry per
    // readable volume, separator, total, fixed entries; m_shownItems copies the result.
    items.clear();
    if (!SysMenu)
        return;
    fw::Ref<CocoaMenuKWB> menu = CocoaMenuKWB::create();
    menu->CreateMenu();
    addMenuEntry(*menu, true, {}, std::nullopt);
    VolumeSource& volumes = volumeSource();
    VolCounter = volumes.count();
    int64_t total = 0;
    const OtherVolumeRule rule{OtherVolumesChecked, SuperAllVol, UndreGransAndradiskar, OtherVolumesString};
    for (int32_t i = 0; i < volumes.count(); ++i) {
        const std::optional<VolumeReading> volume = volumes.volume(i);
        if (!volume)
            continue; // unmounted meanwhile, or unreadable: left out of the menu and the total
        const double freeGigabytes = gigabytes(volume->freeBytes, bytesvalue);
        // warningCalls may ask for several calls, but after the first one for a name
        // WarnWinOtherDrives returns at once.
        for (int32_t n = rule.warningCalls(volume->displayName, freeGigabytes, volume->isStartupVolume); n > 0; --n)
            WarnWinOtherDrives(volume->displayName);
        // The entry's ID is the volume's index in the source, so a skipped volume leaves a gap:
        // with volumes 0 and 2 read, the IDs are 0 and 2.
        addMenuEntry(*menu, false, volumeLine(i, *volume), i);
        // The sum is kept as a double and turned back with toInt64 at each step.
        total = toInt64(static_cast<double>(total) + volume->freeBytes);
    }
    addMenuEntry(*menu, true, {}, std::nullopt);
    addMenuEntry(*menu, false,
                 m_totalLine.text([&] { return StatusMenu::totalLine(total, bytesvalue); }, total, bytesvalue),
                 std::nullopt);
    for (const StatusMenu::FixedEntry& entry : StatusMenu::kEntriesAfterTotal)
        addMenuEntry(*menu, entry.separator, entry.text, entry.id);
    SysMenu->setMenu(menu);
    m_shownItems = items;
}

void App::addMenuEntry(CocoaMenuKWB& menu, bool separator, const fw::String& text, std::optional<int32_t> id)
{
    fw::Ref<MyCocoaMenuItemKWB> item = fw::makeRef<MyCocoaMenuItemKWB>();
    // Only entries given an id are enabled and numbered; separators and the others get neither
    // call.
    if (separator) {
        item->CreateSeparator();
    } else {
        item->CreateMenuItem(text, "");
        if (id) {
            item->setEnabled(true);
            item->setID(*id);
        }
    }
    items.push_back(item);
    menu.AddItem(item);
}

const fw::String& App::volumeLine(int32_t index, const VolumeReading& volume)
{
    // One line object per index, grown when a larger index appears; each gets the builder and the
    // name, free bytes and bytesvalue it is built from.
    if (m_volumeLines.size() <= static_cast<std::size_t>(index))
        m_volumeLines.resize(static_cast<std::size_t>(index) + 1);
    return m_volumeLines[static_cast<std::size_t>(index)].text(
        [&] { return StatusMenu::volumeLine(volume.displayName, volume.freeBytes, bytesvalue); }, volume.displayName,
        volume.freeBytes, bytesvalue);
}

bool App::LoginItemsExists()
{
    // Property 2 of each login item is compared with the entry name made from the application's
    // name.
    const int32_t count = CountOfLoginItemsKWB(false);
    std::vector<fw::String> names;
    for (int32_t index = 0; index < count; ++index)
        names.push_back(LoginItemPropertyAtIndexKWB(2, index, false));
    return LoginItemRule::listed(names, LoginItemRule::entryName(ApplicationNameKWB(*this)));
}

void App::DealWithLoginItems()
{
    const fw::Ref<fw::FolderItem> bundle = AppBundleFolder();
    // A missing bundle throws before any login item is touched.
    if (!bundle)
        throw fw::NilObjectException("The application bundle cannot be found from the running program.");
    switch (LoginItemRule::action(LoginItemsExists(), LoginItemSet)) {
    case LoginItemRule::Action::Add: AddLoginItemKWB(bundle, false, false); break;
    case LoginItemRule::Action::Remove: RemoveLoginItemKWB(bundle, false); break;
    case LoginItemRule::Action::None: break;
    }
}

void App::ReadPrefs()
{
    const fw::Ref<CFPreferencesKWB> preferences = CFPreferencesKWB::create();
    const fw::String domain = preferences->kCFPreferencesCurrentApplication();
    // Every key is read before any is applied, so only applyOrder sets the order of their effects.
    std::map<std::string_view, PreferenceValue> values;
    for (const PreferenceKeys::Key& key : PreferenceKeys::keys())
        values[key.name] = preferenceValue(preferences->CopyAppValue(CFStringKWB::New(key.name), domain));
    // Set before applying, so a stored limit counts as known; the computed default, when it runs,
    // sets the flag from the reading instead.
    m_startupLimitKnown = true;
    const PreferenceKeys::ComputedDefaults defaults{[this] { return defaultStartupLimit(); },
                                                    [] { return ComputernameKWB(); }};
    for (const char* name : PreferenceKeys::applyOrder()) {
        const PreferenceKeys::Key& key = PreferenceKeys::key(name);
        const PreferenceValue& value = values[key.name];
        if (key.form == PreferenceKeys::Form::Marker) {
            // A marker key is never applied: anything but a stored text opens the welcome window.
            if (!std::holds_alternative<fw::String>(value))
                ProgramWindows::showWelcomewin();
            continue;
        }
        PreferenceKeys::apply(*this, key, value, defaults);
    }
}

void App::takeDefaultStartupLimit()
{
    UndreGrans = defaultStartupLimit();
}

// The default of "UG" from the startup volume's size. Without a reading it is unknown, and 0
// (which never warns) stands in for it until a tick fills it.
double App::defaultStartupLimit()
{
    const std::optional<int64_t> sizeKilobytes = volumeSource().startupSizeKilobytes();
    // The flag follows the reading, so a later tick with a reading replaces the 0 through
    // tempUpdate.
    m_startupLimitKnown = sizeKilobytes.has_value();
    return sizeKilobytes ? PreferenceKeys::defaultStartupLimit(*sizeKilobytes, bytesvalue) : 0;
}

void App::writePrefs()
{
    const fw::Ref<CFPreferencesKWB> preferences = CFPreferencesKWB::create();
    const fw::String domain = preferences->kCFPreferencesCurrentApplication();
    for (const PreferenceKeys::Key& key : PreferenceKeys::keys()) {
        // An unknown limit is stored as no value (nil takes the key out), never as a number:
        // the next start computes its default again.
        const bool unknownLimit = key.computed == PreferenceKeys::Computed::StartupLimit && !m_startupLimitKnown;
        const PreferenceValue value = unknownLimit ? PreferenceValue{} : PreferenceKeys::storedValue(*this, key);
        fw::Ref<CFTypeKWB> stored;
        // Values that are neither Boolean nor text leave stored null.
        if (const bool* flag = std::get_if<bool>(&value))
            stored = CFBooleanKWB::New(*flag);
        else if (const fw::String* text = std::get_if<fw::String>(&value))
            stored = CFStringKWB::New(*text);
        preferences->SetAppValue(CFStringKWB::New(key.name), stored, domain);
    }
    if (!preferences->AppSynchronize(domain))
        fw::MsgBox("Failed to save data to preference file for some strange reason.");
}

class App& App()
{
    if (class App* app = App::instance())
        return *app;
    throw fw::NilObjectException("There is no application object.");
}

} // namespace brenvik
