/*
 * Backs NSImage with a heap ImageState holding decoded pixels or a list of retained bitmap
 * representations, plus a size and a cached PNG. Each initializer builds a fresh state, or it
 * releases self and returns nil. imageFromNSImage takes the decoded pixels, or else the first
 * representation, and scales them to the stored size. pngFromNSImage encodes that result once and
 * keeps it until a representation is added.
 */
#include "NSImage.h"

#include "CocoaRuntime.h"
#include "ImageDecoder.h"
#include "KnownClass.h"
#include "NSBitmapImageRep.h"

#include <QBuffer>

#include <vector>

namespace cocoa {

namespace {

struct ImageState {
    QImage decoded;
    NSSize size;
    std::vector<id> representations; // retained
    // PNG of imageFromNSImage's result. Empty means it has not been made yet.
    QByteArray png;
};

struct ImageIvars {
    ImageState* state;
};

Class imageClass()
{
    return knownClass<"NSImage">();
}

ImageState* stateOf(id self)
{
    auto* v = ivarsOf<ImageIvars>(self, imageClass());
    return v ? v->state : nullptr;
}

// Gives self with its state made from `decoded`, or releases self and gives nil.
id finishInit(id self, const ImageResult& decoded)
{
    auto* v = ivarsOf<ImageIvars>(self, imageClass());
    if (!v || !decoded.ok()) {
        objc_release(self);
        return nil;
    }
    // Deletes any state left by an earlier init on the same object before replacing it.
    delete v->state;
    v->state = new ImageState{decoded.image,
                              {CGFloat(decoded.image.width()), CGFloat(decoded.image.height())},
                              {},
                              {}};
    return self;
}

id initWithData(id self, SEL, id data)
{
    return guarded("-[NSImage initWithData:]", [&] {
        return finishInit(self, ImageDecoder().decode(dataFrom(data)));
    });
}

id initWithContentsOfURL(id self, SEL, id url)
{
    return guarded("-[NSImage initWithContentsOfURL:]", [&] {
        const std::optional<QString> path = localPathFrom(url);
        // A URL with no local path decodes to nothing readable, so the image comes back nil.
        return finishInit(self, path ? ImageDecoder().decodeFile(*path)
                                     : ImageResult{{}, ImageError::Unreadable});
    });
}

id initWithSize(id self, SEL, NSSize size)
{
    auto* v = ivarsOf<ImageIvars>(self, imageClass());
    // Written as !(x >= 0) so that a NaN width or height is refused along with negative ones. A
    // size of {0, 0} is accepted.
    if (!v || !(size.width >= 0) || !(size.height >= 0)) {
        objc_release(self);
        return nil;
    }
    delete v->state;
    v->state = new ImageState{{}, size, {}, {}};
    return self;
}

void addRepresentation(id self, SEL, id representation)
{
    ImageState* state = stateOf(self);
    if (!state || !isKindOf(representation, knownClass<"NSBitmapImageRep">()))
        return;
    guardedVoid("-[NSImage addRepresentation:]", [&] {
        state->representations.push_back(objc_retain(representation));
        // The cached PNG may no longer match once a representation is added, so it is dropped and
        // remade on demand.
        state->png.clear();
    });
}

void dealloc(id self, SEL)
{
    if (auto* v = ivarsOf<ImageIvars>(self, imageClass())) {
        if (v->state) {
            for (id representation : v->state->representations)
                objc_release(representation);
        }
        delete v->state;
        v->state = nullptr;
    }
    deallocObject(self);
}

} // namespace

Class defineNSImage()
{
    return defineClass("NSImage", "NSObject", sizeof(ImageIvars),
                       {{"initWithData:", toImp(initWithData), "@@:@"},
                        {"initWithContentsOfURL:", toImp(initWithContentsOfURL), "@@:@"},
                        {"initWithSize:", toImp(initWithSize), "@@:{NSSize=dd}"},
                        {"addRepresentation:", toImp(addRepresentation), "v@:@"},
                        {"size", toImp(getField<stateOf, &ImageState::size>), "{NSSize=dd}@:"},
                        {"dealloc", toImp(dealloc), "v@:"}});
}

QImage imageFromNSImage(id image)
{
    ImageState* state = stateOf(image);
    if (!state)
        return {};
    QImage picture = state->decoded;
    if (picture.isNull() && !state->representations.empty())
        picture = imageFromBitmapRep(state->representations.front());
    // The size is truncated to whole pixels, so 31.7 becomes 31. An empty size, such as
    // initWithSize: with {0, 0}, keeps the picture at its own size.
    const QSize size(int(state->size.width), int(state->size.height));
    if (!picture.isNull() && !size.isEmpty() && picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QByteArray pngFromNSImage(id image)
{
    ImageState* state = stateOf(image);
    if (!state)
        return {};
    // An empty cache is remade on each call, so a picture that fails to encode is tried again next
    // time.
    if (state->png.isEmpty()) {
        const QImage picture = imageFromNSImage(image);
        if (picture.isNull())
            return {};
        QBuffer buffer(&state->png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    return state->png;
}

} // namespace cocoa
