#pragma once

#include "PluginSDK.h"

namespace fw {

// The registration services of the plug-in interface. Each checks its record completely before
// anything is registered: a malformed record (null or bad names, a wrong version, negative or
// absurd sizes and counts, counts with null arrays, fields outside the instance data, bad
// declaration strings, duplicates, an unknown superclass) is refused whole with one line on
// standard error. None throws.
//
// Below framework version 5.9 the methods of class and extension records are read as
// PluginMethodDefinitionLegacy (three words).
class PluginRegistrar {
public:
    static constexpr int32_t kMaxDataSize = 1 << 20;
    static constexpr int32_t kMaxCount = 4096;

    static void registerPluginVersion(int32_t version) noexcept;
    static void registerClass(PluginClassDefinition* definition) noexcept;
    static void registerClassExtension(PluginClassDefinition* definition) noexcept;
    static void registerMethod(PluginMethodDefinition* definition) noexcept;
    static double frameworkVersion() noexcept;
};

} // namespace fw
