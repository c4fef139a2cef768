#pragma once

#include "BindingTable.h"
#include "OwnedHandle.h"
#include "PluginSDK.h"
#include "PropertyAccess.h"
#include "String.h"
#include "StringServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The vendor's plug-in libraries loaded once per process through the real plug-in host, bound
// by the declaration strings that vendor/README.md lists, with the framework's services
// installed. XDG_CONFIG_HOME points into a scratch folder that goes away with the process.
class VendorPlugins {
public:
    enum Entry : std::size_t {
        CurrentApplication,
        CopyAppValue,
        SetAppValue,
        AppSynchronize,
        StringStr,
        StringConvert,
        BooleanValue,
        NumberValue,
        NewString,
        NewBoolean,
        VolumeFreeSize,
        VolumeFreeSizeKB,
        VolumeSizeKB,
        VolumeInformation,
        Unixpath,
        CountOfLoginItems,
        LoginItemProperty,
        AddLoginItem,
        RemoveLoginItem,
        ApplicationFile,
        ApplicationName,
        Computername,
        SystemFont,
        Delay,
        IconConstructor,
        IconFamily,
        Thumbnail,
    };

    static void load();
    static const fw::BindingTable& bindings();

    // A fresh empty folder under the scratch folder.
    static std::filesystem::path scratch(const std::string& name);
    // The bytes of a file; empty when it cannot be read.
    static std::string readFile(const std::filesystem::path& path);

    // The text of a string a member returned (its reference is given up); "<null>" for null.
    static std::string take(RuntimeString* string);
    static fw::OwnedHandle folderItem(const std::filesystem::path& path);
    static fw::OwnedHandle newObject(const char* className);
    // The class of a live object, or empty.
    static std::string className(FrameworkObject object);

    // Volume facts that the framework's service gives for items of that path (the seam for
    // sizes no test machine has).
    static void setFakeVolume(const std::string& posixPath, const VolumeFacts& facts);

    // A property of a plug-in object, read as the program reads it; T{} (and a test failure)
    // when it cannot be read as T.
    template <class T> static T property(FrameworkObject object, const char* name);
};

template <class T> T VendorPlugins::property(FrameworkObject object, const char* name)
{
    auto value = fw::getProperty(object, name);
    const T* typed = value.ok() ? std::get_if<T>(&*value) : nullptr;
    EXPECT_NE(typed, nullptr) << name << ": " << value.error().message;
    return typed ? *typed : T{};
}
