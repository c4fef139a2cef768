/*
 * Holds the framework's built-in classes and their superclasses in one constant table, handed out
 * as a span over static storage. The rows form a tree rooted at "Object". Controls descend through
 * "Control", and all of them except "SMTPSocket" also descend through "RectControl".
 */
#include "FrameworkClasses.h"

namespace fw {

namespace {

// Each row's superclass stands in an earlier row.
constexpr FrameworkClassRow kRows[] = {
    {"Object", nullptr},
    {"Application", "Object"},
    {"Timer", "Object"},
    {"MemoryBlock", "Object"},
    {"ObjectArray", "Object"},
    {"Picture", "Object"},
    {"Graphics", "Object"},
    {"FolderItem", "Object"},
    {"Date", "Object"},
    {"Sound", "Object"},
    {"Window", "Object"},
    {"Control", "Object"},
    {"RectControl", "Control"},
    {"StaticText", "RectControl"},
    {"PushButton", "RectControl"},
    {"BevelButton", "RectControl"},
    {"CheckBox", "RectControl"},
    {"EditField", "RectControl"},
    {"TabPanel", "RectControl"},
    {"Listbox", "RectControl"},
    {"Canvas", "RectControl"},
    {"DisclosureTriangle", "RectControl"},
    {"Rectangle", "RectControl"},
    {"Line", "RectControl"},
    {"Separator", "RectControl"},
    {"SMTPSocket", "Control"},
    {"EmailMessage", "Object"},
};

} // namespace

std::span<const FrameworkClassRow> frameworkClassRows()
{
    // The array converts to a span of its 27 rows. Its storage lasts for the whole program, so the
    // span stays valid.
    return kRows;
}

} // namespace fw
