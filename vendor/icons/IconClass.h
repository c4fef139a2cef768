#pragma once

#include "PluginSDK.h"

namespace vendor
{

// "IconKWB": the icon of a file (IconSource).
//   Constructor(f as FolderItem)         finds the icon of the item
//   Valid (Boolean property, read-only)  true when an icon was found
//   IconFamily as IconFamilyKWB          a new family of the icon; nil when not Valid
class IconClass
{
public:
    static PluginClassDefinition& definition();
};

} // namespace vendor
