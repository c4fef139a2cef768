/*
 * Checks plug-in class, extension and global method records and turns them into ClassTable
 * entries. readClass checks a class record in a fixed order: header and name, an existing class of
 * that name, superclass, data size, properties, methods, then events. It builds a ClassDraft that
 * is added only after every check has passed, so a bad record registers nothing. Each public
 * service runs its body through serve, which catches exceptions and turns a refusal into one
 * warning line, with about putting the refused subject in front of the reason.
 */
#include "PluginRegistrar.h"

#include "ClassTable.h"
#include "Declaration.h"
#include "PluginHost.h"
#include "PropertyAccess.h"
#include "Runtime.h"

#include <cstring>
#include <set>
#include <string>

namespace fw {

namespace {

constexpr std::size_t kMaxNameLength = 255;

RuntimeError bad(const std::string& what)
{
    return RuntimeError::make(RuntimeErrorCode::InvalidRecord, what);
}

// A C string of the record, read only up to the limit.
bool readName(const char* text, std::string& out, std::size_t limit = kMaxNameLength)
{
    if (!text)
        return false;
    // Scanning at most limit + 1 bytes tells a name of exactly limit characters from a longer one
    // without reading past it. With limit 255, 255 characters pass and 256 are refused.
    const std::size_t length = strnlen(text, limit + 1);
    if (length == 0 || length > limit)
        return false;
    out.assign(text, length);
    return true;
}

std::string classLabel(const PluginClassDefinition* d)
{
    std::string name;
    // This is used only for messages, so a bad name becomes a placeholder instead of a refusal.
    return readName(d->name, name) ? "\"" + name + "\"" : "(no valid name)";
}

bool isFieldAccess(const void* p)
{
    // A getter or setter equal to the kPluginFieldAccess marker makes the property a field at
    // fieldOffset instead of a function.
    return p == kPluginFieldAccess;
}

std::size_t fieldSize(PropertyType type)
{
    switch (type) {
    case PropertyType::Boolean: return 1;
    case PropertyType::Integer:
    case PropertyType::Single:
    case PropertyType::Color: return 4;
    case PropertyType::Double: return 8;
    case PropertyType::Ptr:
    case PropertyType::String:
    case PropertyType::Object: return sizeof(void*);
    }
    // This is reached only for a value outside the listed types, which is then sized as a pointer.
    return sizeof(void*);
}

RuntimeError checkCount(int32_t count, const void* array, const char* what)
{
    // Counts are bounded by kMaxCount, so a garbage count cannot drive a huge loop. A positive
    // count with a null array is refused before anything indexes it, while 0 with a null array
    // passes.
    if (count < 0 || count > PluginRegistrar::kMaxCount)
        return bad(std::string("absurd ") + what + " count " + std::to_string(count));
    if (count > 0 && !array)
        return bad(std::string(what) + " count " + std::to_string(count) + " with no array");
    return {};
}

RuntimeError readMethod(void* function, void* setter, const char* declaration, MethodEntry& out)
{
    // A declaration may be up to Declaration::kMaxLength long, not kMaxNameLength. It is parsed
    // before the function is checked, so a malformed declaration is the error reported.
    if (!readName(declaration, out.declaration, Declaration::kMaxLength))
        return bad("a method with a null, empty or overlong declaration");
    auto parsed = Declaration::parse(out.declaration);
    if (!parsed)
        return parsed.error();
    if (!function)
        return bad("the method \"" + out.declaration + "\" has no function");
    // Only a computed property may carry a setter; any other declaration with one is refused.
    if (setter && !parsed->isComputedProperty())
        return bad("the method \"" + out.declaration + "\" has a setter but is no computed property");
    out.function = function;
    out.setter = setter;
    return {};
}

// Reads a method array in the record's form: 4 words, or 3 below framework 5.9.
RuntimeError readMethods(const PluginClassDefinition* d, std::vector<MethodEntry>& out)
{
    if (RuntimeError e = checkCount(d->methodCount, d->methods, "method"))
        return e;
    // The framework version decides the stride. Legacy records are indexed through the three-word
    // type, where d->methods + i would land on the wrong record.
    const bool legacy = Runtime::frameworkVersion() < 5.9;
    std::set<std::string> seen;
    for (int32_t i = 0; i < d->methodCount; ++i) {
        MethodEntry m;
        RuntimeError e;
        if (legacy) {
            const auto* r = reinterpret_cast<const PluginMethodDefinitionLegacy*>(d->methods) + i;
            e = readMethod(r->function, r->setterFunction, r->declaration, m);
        } else {
            const PluginMethodDefinition* r = d->methods + i;
            e = readMethod(r->function, r->setterFunction, r->declaration, m);
        }
        if (e)
            return e;
        // Duplicates are compared by exact declaration text.
        if (!seen.insert(m.declaration).second)
            return bad("the method \"" + m.declaration + "\" is registered twice");
        out.push_back(std::move(m));
    }
    return {};
}

RuntimeError readProperty(const PluginPropertyDefinition& r, int32_t dataSize, PropertyEntry& p)
{
    if (!readName(r.name, p.name) || !Declaration::isIdentifier(p.name))
        return bad("a property with a null or bad name");
    if (!readName(r.typeName, p.typeName) || !Declaration::isIdentifier(p.typeName))
        return bad("the property \"" + p.name + "\" has a null or bad type name");
    p.type = propertyTypeFromName(p.typeName);
    if (!r.getter)
        return bad("the property \"" + p.name + "\" has no getter");
    p.fieldGet = isFieldAccess(r.getter);
    p.fieldSet = isFieldAccess(r.setter);
    // A marker getter or setter is stored as null with its field flag set, so the entry never
    // calls the marker as a function.
    p.getter = p.fieldGet ? nullptr : r.getter;
    p.setter = p.fieldSet ? nullptr : r.setter;
    p.fieldOffset = r.fieldOffset;
    if (p.fieldGet || p.fieldSet) {
        // The end is computed in 64 bits so a large offset cannot wrap. Offset 1048572 with a
        // Double field ends at 1048580, past a 1048576-byte instance, and is refused.
        const auto end = static_cast<int64_t>(r.fieldOffset) + static_cast<int64_t>(fieldSize(p.type));
        if (r.fieldOffset < 0 || end > dataSize)
            return bad("the field of property \"" + p.name + "\" lies outside the instance data");
    }
    return {};
}

RuntimeError readProperties(const PluginClassDefinition* d, std::vector<PropertyEntry>& out)
{
    if (RuntimeError e = checkCount(d->propertyCount, d->properties, "property"))
        return e;
    std::set<std::string> seen;
    for (int32_t i = 0; i < d->propertyCount; ++i) {
        PropertyEntry p;
        if (RuntimeError e = readProperty(d->properties[i], d->dataSize, p))
            return e;
        if (!seen.insert(p.name).second)
            return bad("the property \"" + p.name + "\" is registered twice");
        out.push_back(std::move(p));
    }
    return {};
}

RuntimeError readEvents(const PluginClassDefinition* d, std::vector<std::string>& out)
{
    if (RuntimeError e = checkCount(d->eventCount, d->events, "event"))
        return e;
    std::set<std::string> seen;
    for (int32_t i = 0; i < d->eventCount; ++i) {
        std::string declaration;
        if (!readName(d->events[i].declaration, declaration, Declaration::kMaxLength))
            return bad("an event with a null, empty or overlong declaration");
        if (auto parsed = Declaration::parse(declaration); !parsed)
            return parsed.error();
        if (!seen.insert(declaration).second)
            return bad("the event \"" + declaration + "\" is registered twice");
        out.push_back(std::move(declaration));
    }
    return {};
}

RuntimeError checkHeader(const PluginClassDefinition* d, std::string& name)
{
    if (d->version != kPluginInterfaceVersion)
        return bad("version " + std::to_string(d->version) + " instead of " +
                   std::to_string(kPluginInterfaceVersion));
    if (!readName(d->name, name) || !Declaration::isIdentifier(name))
        return bad("a null or bad class name");
    return {};
}

Result<ClassDraft> readClass(PluginClassDefinition* d)
{
    ClassDraft draft;
    draft.definition = d;
    if (RuntimeError e = checkHeader(d, draft.name))
        return e;
    // A name already in the table is refused before any other part of the record is read.
    if (ClassTable::instance().find(draft.name))
        return RuntimeError::make(RuntimeErrorCode::DuplicateName, "the class exists already");
    if (d->superclassName) {
        std::string superName;
        if (!readName(d->superclassName, superName))
            return bad("a bad superclass name");
        draft.superclass = ClassTable::instance().find(superName);
        if (!draft.superclass)
            return RuntimeError::make(RuntimeErrorCode::UnknownClass,
                                      "unknown superclass \"" + superName + "\"");
    }
    // dataSize is bounded here, before readProperties uses it to check field offsets.
    if (d->dataSize < 0 || d->dataSize > PluginRegistrar::kMaxDataSize)
        return bad("absurd data size " + std::to_string(d->dataSize));
    draft.dataSize = d->dataSize;
    if (RuntimeError e = readProperties(d, draft.properties))
        return e;
    if (RuntimeError e = readMethods(d, draft.methods))
        return e;
    if (RuntimeError e = readEvents(d, draft.eventDeclarations))
        return e;
    return draft;
}

// Puts what was refused in front of the reason.
RuntimeError about(const std::string& subject, RuntimeError error)
{
    if (error) {
        const std::string prefix = "runtime: ";
        // A leading "runtime: " is stripped from the message so the subject stands directly before
        // the reason.
        if (error.message.rfind(prefix, 0) == 0)
            error.message.erase(0, prefix.size());
        error.message = subject + ": " + error.message;
    }
    return error;
}

// Runs one registration service: refuses a null record, reports what the body refused and lets
// nothing escape to the plug-in.
template <class Record, class Body> void serve(const char* service, Record* record, Body body) noexcept
{
    try {
        if (!record) {
            Runtime::warn(std::string(service) + " refused a null record");
            return;
        }
        if (RuntimeError error = body(*record))
            Runtime::warn(std::string(service) + " refused " + error.message);
    } catch (...) {
        // Catching everything keeps the service noexcept toward the plug-in.
        Runtime::warn(std::string(service) + " failed (out of memory)");
    }
}

Result<const ClassInfo*> extensionTarget(const PluginClassDefinition& d)
{
    std::string name;
    if (RuntimeError error = checkHeader(&d, name))
        return error;
    const ClassInfo* cls = ClassTable::instance().find(name);
    if (!cls)
        return RuntimeError::make(RuntimeErrorCode::UnknownClass, "no such class to extend");
    // Program classes are refused as targets; other classes can take extra methods.
    if (cls->kind() == ClassKind::Program)
        return bad("a program class cannot be extended");
    if (d.dataSize != 0 || d.propertyCount != 0 || d.eventCount != 0 || d.constructor || d.destructor)
        return bad("an extension adds methods only (no data, properties, events, constructor or destructor)");
    return cls;
}

} // namespace

void PluginRegistrar::registerPluginVersion(int32_t version) noexcept
{
    PluginHost::Library* library = PluginHost::instance().initialising();
    // The version is recorded on the library being initialised even when it is out of range. A
    // call made outside any PluginInit only gets the range check.
    if (library)
        library->announcedVersion = version;
    if (version < 1 || version > kPluginInterfaceVersion)
        Runtime::warn("a plug-in announced interface version " + std::to_string(version) +
                      "; this framework knows up to " + std::to_string(kPluginInterfaceVersion));
}

void PluginRegistrar::registerClass(PluginClassDefinition* definition) noexcept
{
    serve(kServicePluginRegisterClass, definition, [](PluginClassDefinition& d) {
        auto draft = readClass(&d);
        RuntimeError error = draft.error();
        if (draft) {
            draft->kind = ClassKind::Plugin;
            // ClassTable::add can still refuse the draft, and its error replaces the empty one
            // from reading.
            error = ClassTable::instance().add(std::move(*draft)).error();
        }
        return about("the class " + classLabel(&d), error);
    });
}

void PluginRegistrar::registerClassExtension(PluginClassDefinition* definition) noexcept
{
    serve(kServicePluginRegisterClassExtension, definition, [](PluginClassDefinition& d) {
        auto target = extensionTarget(d);
        std::vector<MethodEntry> methods;
        // When the target is refused, its error is kept and the methods are not read; **target is
        // dereferenced only when no error is left.
        RuntimeError error = target ? readMethods(&d, methods) : target.error();
        if (!error)
            error = ClassTable::instance().extend(**target, std::move(methods));
        return about("the extension of " + classLabel(&d), error);
    });
}

void PluginRegistrar::registerMethod(PluginMethodDefinition* definition) noexcept
{
    serve(kServicePluginRegisterMethod, definition, [](PluginMethodDefinition& d) {
        // Only the first three words count, so both record forms read alike.
        MethodEntry m;
        RuntimeError error = readMethod(d.function, d.setterFunction, d.declaration, m);
        if (!error)
            error = ClassTable::instance().addGlobalMethod(std::move(m));
        return about("a global method", error);
    });
}

double PluginRegistrar::frameworkVersion() noexcept
{
    // Plug-ins get the same version that selects the legacy method layout.
    return Runtime::frameworkVersion();
}

} // namespace fw
