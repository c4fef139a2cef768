/*
 * Implements the login-item functions the framework calls, each wrapped in guarded. Each call
 * works on an AutostartFolder chosen by its allusers flag. Count and property reads re-read the
 * folder every time, so an index only holds against the folder as it is at that call. Adding runs
 * LoginProgram::forPath, then DesktopEntry::compose, then AutostartFolder::write; removing matches
 * entries by name through removeNamed. gFunctions ties each function to its framework signature,
 * and registerAll hands the table to Host.
 */
#include "LoginItemFunctions.h"

#include "AutostartFolder.h"
#include "DesktopEntry.h"
#include "FolderItems.h"
#include "Host.h"
#include "LoginProgram.h"

namespace vendor
{

namespace
{

constexpr int32_t kWhatName = 2;

AutostartFolder folderFor(int32_t allUsers)
{
    return booleanArgument(allUsers) ? AutostartFolder::forAllUsers() : AutostartFolder::forUser();
}

int32_t countOfLoginItems(int32_t allUsers) noexcept
{
    return guarded<int32_t>("CountOfLoginItemsKWB", 0, [&] {
        return static_cast<int32_t>(folderFor(allUsers).entries().size());
    });
}

RuntimeString* loginItemProperty(int32_t what, int32_t index, int32_t allUsers) noexcept
{
    return guarded<RuntimeString*>("LoginItemPropertyAtIndexKWB", nullptr, [&]() -> RuntimeString* {
        // Negative indexes are refused before the size_t cast, which would turn -1 into a huge
        // value.
        if (what != kWhatName || index < 0)
            return nullptr;
        const auto entries = folderFor(allUsers).entries();
        return static_cast<std::size_t>(index) < entries.size() ? Host::newString(entries[index].name) : nullptr;
    });
}

int32_t addLoginItem(FrameworkObject file, int32_t hide, int32_t allUsers) noexcept
{
    return guarded<int32_t>("AddLoginItemKWB", 0, [&] {
        Result<LoginProgram> program = LoginProgram::forPath(FolderItems::posixPath(file));
        // compose runs only for a valid program. An empty result then means a control character
        // and is reported below as InvalidArgument.
        const std::string contents = program ? DesktopEntry::compose(program->name(), program->executable()) : std::string();
        // The first failing step decides the error: forPath's, then compose's, then write's. Any
        // of them is logged as a warning and gives 0.
        VendorError error = !program ? program.error()
                            : contents.empty()
                                ? VendorError::make(VendorErrorCode::InvalidArgument, "a control character in the program's path")
                                : folderFor(allUsers).write(program->entryFileName(), contents);
        if (error)
            Host::warn("no login item added: " + error.message);
        return error ? 0 : 1;
    });
}

int32_t removeLoginItem(FrameworkObject file, int32_t allUsers) noexcept
{
    return guarded<int32_t>("RemoveLoginItemKWB", 0, [&] {
        const std::string name = LoginProgram::nameOf(FolderItems::posixPath(file));
        // When no name can be taken from the path, nothing is attempted and 0 is returned.
        if (name.empty())
            return 0;
        // Finding no matching entry is no error, so removing an absent item returns 1.
        if (VendorError error = folderFor(allUsers).removeNamed(name)) {
            Host::warn("login item not removed: " + error.message);
            return 0;
        }
        return 1;
    });
}

PluginMethodDefinition gFunctions[] = {
    {reinterpret_cast<void*>(&countOfLoginItems), nullptr, "CountOfLoginItemsKWB(allusers as Boolean) as Integer", 0},
    {reinterpret_cast<void*>(&loginItemProperty), nullptr,
     "LoginItemPropertyAtIndexKWB(what as Integer, index as Integer, allusers as Boolean) as String", 0},
    {reinterpret_cast<void*>(&addLoginItem), nullptr,
     "AddLoginItemKWB(file as FolderItem, hide as Boolean, allusers as Boolean) as Boolean", 0},
    {reinterpret_cast<void*>(&removeLoginItem), nullptr,
     "RemoveLoginItemKWB(file as FolderItem, allusers as Boolean) as Boolean", 0},
};

} // namespace

void LoginItemFunctions::registerAll()
{
    Host::registerMethods(gFunctions);
}

} // namespace vendor
