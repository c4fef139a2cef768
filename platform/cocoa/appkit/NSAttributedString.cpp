/*
 * Defines NSAttributedString, whose single instance variable points to a heap AttributedText that
 * the object owns. Both initializers build the text first and pass it to finishInit. On failure
 * finishInit releases the object and returns nil; otherwise it replaces any earlier text. -dealloc
 * frees the text before NSObject's dealloc.
 */
#include "NSAttributedString.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"
#include "RtfReader.h"

namespace cocoa {

namespace {

struct StringIvars {
    AttributedText* text;
};

StringIvars* ivars(id self)
{
    return ivarsOf<StringIvars>(self, knownClass<"NSAttributedString">());
}

id finishInit(id self, std::optional<AttributedText> text)
{
    StringIvars* v = ivars(self);
    // Following the init convention, a failure releases the half-made object and the caller gets
    // nil.
    if (!v || !text) {
        objc_release(self);
        return nil;
    }
    // Deleting the previous text keeps a second init on the same object from leaking it.
    delete v->text;
    v->text = new AttributedText(std::move(*text));
    return self;
}

id initWithRTF(id self, SEL, id data, id* documentAttributes)
{
    // Document attributes are never produced. The out parameter is cleared before anything can
    // fail.
    if (documentAttributes)
        *documentAttributes = nil;
    return guarded("-[NSAttributedString initWithRTF:documentAttributes:]", [&] {
        const QByteArray bytes = dataFrom(data);
        RtfResult result = RtfReader().read(std::string_view(bytes.constData(), bytes.size()));
        // A failed parse becomes nullopt, so bad RTF gives nil rather than partial text.
        return finishInit(self, result.ok() ? std::optional(std::move(result.text))
                                            : std::nullopt);
    });
}

id initWithString(id self, SEL, id string)
{
    return guarded("-[NSAttributedString initWithString:]", [&] {
        // A non-string argument, nil included, makes the init fail instead of producing empty
        // text.
        if (!isKindOf(string, knownClass<"NSCFString">()))
            return finishInit(self, std::nullopt);
        return finishInit(self, AttributedText::plain(stringFrom(string).toStdU16String()));
    });
}

id string(id self, SEL)
{
    StringIvars* v = ivars(self);
    if (!v || !v->text)
        return nil;
    return guarded("-[NSAttributedString string]", [&] {
        return autoreleasedString(QString::fromStdU16String(v->text->text()));
    });
}

NSUInteger length(id self, SEL)
{
    StringIvars* v = ivars(self);
    // The length counts UTF-16 units, the same units that -string is built from.
    return v && v->text ? v->text->text().size() : 0;
}

void dealloc(id self, SEL)
{
    if (StringIvars* v = ivars(self)) {
        delete v->text;
        v->text = nullptr;
    }
    deallocObject(self);
}

} // namespace

Class defineNSAttributedString()
{
    return defineClass("NSAttributedString", "NSObject", sizeof(StringIvars),
                       {{"initWithRTF:documentAttributes:", toImp(initWithRTF), "@@:@^@"},
                        {"initWithString:", toImp(initWithString), "@@:@"},
                        {"string", toImp(string), "@@:"},
                        {"length", toImp(length), "Q@:"},
                        {"dealloc", toImp(dealloc), "v@:"}});
}

const AttributedText* attributedTextOf(id string)
{
    StringIvars* v = ivars(string);
    return v ? v->text : nullptr;
}

} // namespace cocoa
