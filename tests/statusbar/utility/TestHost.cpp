/*
 * Stands in for the host's service resolver so the plug-in code can be tested without a framework.
 * The constructor points a file-level pointer at the live object and installs resolve into
 * PluginServices; the static services, which callers reach only as plain function pointers, read
 * and write that object's state through the pointer. resolve counts every lookup, returns null for
 * withdrawn or unknown names, and otherwise hands out a service. Built strings stay in m_strings
 * until the destructor frees them, and registrations are kept as they arrive.
 */
#include "TestHost.h"

#include "PluginServices.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The object the static services use; constructing another TestHost repoints it, and destroying
// either sets it to null.
TestHost* current = nullptr;

} // namespace

TestHost::TestHost()
{
    current = this;
    // Installed after current is set, so a lookup made as soon as the resolver is present already
    // finds the object.
    PluginServices::setResolver(&TestHost::resolve);
}

TestHost::~TestHost()
{
    PluginServices::setResolver(nullptr);
    for (RuntimeString* string : m_strings) {
        // The storage came from calloc in buildString, so it goes back with free; the struct came
        // from new.
        std::free(string->storage);
        delete string;
    }
    current = nullptr;
}

void TestHost::setFrameworkVersion(std::optional<double> version)
{
    // An empty version leaves m_version alone and withdraws the service instead, so resolve
    // returns null for it until restore; setting a value later does not restore it.
    if (version)
        m_version = *version;
    else
        withdraw(kServiceGetFrameworkVersion);
}

int TestHost::lookups(const std::string& service) const
{
    const auto it = m_lookups.find(service);
    // A name never looked up counts 0; find, unlike operator[], adds no entry.
    return it == m_lookups.end() ? 0 : it->second;
}

std::string TestHost::bytes(const RuntimeString* string)
{
    // Exactly length bytes are taken, so NULs inside the text are kept and no terminator is
    // needed.
    return std::string(reinterpret_cast<const char*>(RuntimeStringBytes(string)),
                       size_t(string->length));
}

void* TestHost::resolve(const char* name)
{
    // Counted before the withdrawn check, so lookups of withdrawn services are counted too;
    // operator[] starts a new name at 0.
    ++current->m_lookups[name];
    if (current->m_missing.count(name))
        return nullptr;
    const std::map<std::string, void*> services = {
        {kServiceBuildString, reinterpret_cast<void*>(&buildString)},
        {kServiceSetStringEncoding, reinterpret_cast<void*>(&setStringEncoding)},
        {kServiceGetStringEncoding, reinterpret_cast<void*>(&getStringEncoding)},
        {kServiceGetFrameworkVersion, reinterpret_cast<void*>(&frameworkVersion)},
        {kServicePluginRegisterClass, reinterpret_cast<void*>(&registerClass)},
        {kServicePluginRegisterClassExtension, reinterpret_cast<void*>(&registerClassExtension)},
        {kServicePluginRegisterMethod, reinterpret_cast<void*>(&registerMethod)},
    };
    const auto it = services.find(name);
    return it == services.end() ? nullptr : it->second;
}

// Copies the bytes: one byte the plug-ins skip, the bytes, a zero; the framework's word holds
// the length plus 5, as in the host's literals.
RuntimeString* TestHost::buildString(const void* bytes, int32_t length)
{
    auto* string = new RuntimeString{};
    string->refCount = 1;
    // For length 3 this is 5 zeroed bytes, laid out as [3, a, b, c, 0].
    string->storage = static_cast<unsigned char*>(std::calloc(size_t(length) + 2, 1));
    // The prefix byte keeps only the low 8 bits of the length; the length field keeps all of it.
    string->storage[0] = static_cast<unsigned char>(length);
    std::memcpy(string->storage + 1, bytes, size_t(length));
    string->frameworkWord = uintptr_t(length) + 5;
    string->length = length;
    string->encoding = kRuntimeEncodingUTF8;
    current->m_strings.push_back(string);
    return string;
}

void TestHost::setStringEncoding(RuntimeString* string, uint32_t encoding)
{
    string->encoding = encoding;
}

uint32_t TestHost::getStringEncoding(RuntimeString* string)
{
    return string->encoding;
}

double TestHost::frameworkVersion()
{
    return current->m_version;
}

void TestHost::registerClass(PluginClassDefinition* definition)
{
    // The methods pointer is stored as a value at registration, so later changes to the definition
    // do not alter the record.
    current->m_registrations.push_back(
        {kServicePluginRegisterClass, definition, definition->methods});
}

void TestHost::registerClassExtension(PluginClassDefinition* definition)
{
    current->m_registrations.push_back(
        {kServicePluginRegisterClassExtension, definition, definition->methods});
}

void TestHost::registerMethod(PluginMethodDefinition* definition)
{
    current->registeredMethods.push_back(definition);
}

std::u16string TestHost::unitsOf(CFStringRef text)
{
    // CFStringGetLength counts UTF-16 units, so a character outside the BMP takes two slots here.
    std::u16string units(size_t(CFStringGetLength(text)), u'\0');
    CFStringGetCharacters(text, CFRangeMake(0, CFIndex(units.size())),
                          reinterpret_cast<UniChar*>(units.data()));
    return units;
}
