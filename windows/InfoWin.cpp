/*
 * Builds the volume information window from one table of rows; each row gives a label and a value
 * control placed at the same height. VolymInfo clears every value, looks up the volume by number
 * and, when the volume-information plugin returns an object, fills in the facts. The accessor
 * reuses the window if one is already open.
 */
#include "InfoWin.h"

#include "CenterOnMainScreen.h"
#include "FolderItem.h"
#include "PushButton.h"
#include "StaticText.h"
#include "StringFunctions.h"
#include "plugins/VolumeInformationKWB.h"

#include <vector>

namespace brenvik {

namespace {

const fw::WindowRecord kWindow = {
    .title = "Brenvik - Volume Information",
    .width = 293,
    .height = 348,
    .placement = 0,
};

// One row of the window: a dimmed label at the left and its value beside it.
struct Row {
    const char* label;
    const char* labelText;
    // The name of the value control. VolymInfo and showFacts find the control by this name, so the
    // strings they pass must match it exactly.
    const char* value;
    // Both controls of a row share this top. Rows step down by 19 pixels, from 16 to 244.
    int32_t top;
};

constexpr Row kRows[] = {
    {"StaticText1", "Volume:", "vname", 16},
    {"StaticText3", "FileCount:", "filecount", 35},
    {"StaticText4", "FolderCount:", "foldercount", 54},
    {"StaticText5", "Bytes, total:", "totalbytes", 73},
    {"StaticText6", "Bytes, free:", "freebytes", 92},
    {"StaticText7", "Blocksize:", "blocksize", 111},
    {"StaticText8", "Blocks, total:", "totalblocks", 130},
    {"StaticText9", "Blocks, free:", "freeblocks", 149},
    {"StaticText10", "Default volume:", "defaultvolume", 168},
    {"StaticText11", "Files Open:", "filesopen", 187},
    {"StaticText12", "HW Locked:", "Hardwarelocked", 206},
    {"StaticText13", "SW Locked:", "Softwarelocked", 225},
    {"StaticText14", "Signature:", "Signature", 244},
};

fw::ControlRecord labelRecord(const Row& row)
{
    // Labels run from 12 to 12 + 110 = 122, eight pixels short of the values, which start at 130.
    return {row.label, "StaticText",
            {{"Left", 12}, {"Top", row.top}, {"Width", 110}, {"Height", 20}, {"TextAlign", 2},
             {"TextColor", fw::Color::fromRgb(0x030C6A)}, {"Enabled", false}, {"Text", row.labelText}}};
}

fw::ControlRecord valueRecord(const Row& row)
{
    return {row.value, "StaticText",
            {{"Left", 130}, {"Top", row.top}, {"Width", 143}, {"Height", 20}, {"TextAlign", 0},
             {"TextColor", fw::Color::fromRgb(0x000000)}, {"Enabled", true}, {"Text", ""}}};
}

// In the order of creation: the name row, the other labels, the other values, then "Ok".
std::vector<fw::ControlRecord> controlRecords()
{
    // The name row's label and value come first, ahead of all the other labels, so the creation
    // order differs from the table's order.
    std::vector<fw::ControlRecord> records = {labelRecord(kRows[0]), valueRecord(kRows[0])};
    for (size_t i = 1; i < std::size(kRows); ++i)
        records.push_back(labelRecord(kRows[i]));
    for (size_t i = 1; i < std::size(kRows); ++i)
        records.push_back(valueRecord(kRows[i]));
    records.push_back({"Okidoki", "PushButton",
                       {{"Left", 189}, {"Top", 299}, {"Width", 73}, {"Height", 20}, {"Default", true},
                        {"Caption", "Ok"}}});
    return records;
}

fw::String whole(double value)
{
    return fw::Format(value, "0");
}

} // namespace

InfoWin::InfoWin() : ProgramWindow("InfoWin", kWindow)
{
    Open.bind(this, &InfoWin::Event_Open);
}

void InfoWin::_CreateControls0()
{
    addControls(controlRecords());
    control<fw::PushButton>("Okidoki").Action.bind(this, &InfoWin::Okidoki_Action);
}

void InfoWin::Okidoki_Action()
{
    Close();
}

void InfoWin::Event_Open()
{
    CenterOnMainScreen(*this);
}

fw::String InfoWin::yesno(bool b)
{
    return b ? "Yes" : "No";
}

void InfoWin::setValue(const char* name, const fw::String& text)
{
    control<fw::StaticText>(name).setText(text);
}

void InfoWin::VolymInfo(int32_t index)
{
    // The loop runs over the table, not over a fixed list of names, so any row added to kRows is
    // also cleared here.
    for (const Row& row : kRows)
        setValue(row.value, "");
    if (const fw::Ref<fw::FolderItem> volume = fw::Volume(index)) {
        setValue("vname", volume->DisplayName());
        if (const fw::Ref<VolumeInformationKWB> info = VolumeInformationKWB::of(volume))
            showFacts(*info);
    }
    // Show is called on every path, after the values have been set, so a volume that cannot be
    // found still brings up the window.
    Show();
}

void InfoWin::showFacts(const VolumeInformationKWB& info)
{
    setValue("blocksize", whole(info.Blocksize()));
    setValue("totalblocks", whole(info.Totalblocks()));
    setValue("totalbytes", whole(info.Totalbytes()));
    setValue("filecount", whole(info.FileCount()));
    setValue("foldercount", whole(info.FolderCount()));
    setValue("freeblocks", whole(info.Freeblocks()));
    setValue("freebytes", whole(info.Freebytes()));
    // The file-system ID and the signature are written as numbers, followed by the signature
    // passed through Chr in parentheses. For example, ID 0 and signature 72 give "0, 72 (H)".
    setValue("Signature", whole(info.FileSystemID()) + ", " + whole(info.Signature()) + " (" +
                              fw::Chr(info.Signature()) + ")");
    // When the plugin reports limited information, the four flags show "?" instead of a guessed
    // "No". The numeric facts above are written either way.
    const bool limited = info.LimitedInformation();
    setValue("Softwarelocked", limited ? fw::String("?") : yesno(info.SoftwareLocked()));
    setValue("Hardwarelocked", limited ? fw::String("?") : yesno(info.HardwareLocked()));
    setValue("defaultvolume", limited ? fw::String("?") : yesno(info.DefaultVolume()));
    setValue("filesopen", limited ? fw::String("?") : yesno(info.FilesOpen()));
}

fw::Ref<class InfoWin> InfoWin()
{
    // The same name hiding applies here as for the class itself.
    return fw::singleWindow<class InfoWin>();
}

} // namespace brenvik
