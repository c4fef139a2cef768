/*
 * Defines NSStatusItem, whose ivars hold the bar, a frame-only window and a heap ItemState. While
 * the item is in the bar, a StatusItemPublisher mirrors its title, image, tooltip, enabled flag
 * and menu to a panel. Clicks from the panel come back through clicked to the target's action or
 * doubleAction. publishMenu rebuilds the menu as a MenuNode tree, and MenuPublication calls it for
 * each registered item. After each change to the title, image or length, updateWindow recomputes
 * the window's width. statusItemLeftBar and -dealloc drop the publisher and unregister the item.
 */
#include "NSStatusItem.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"
#include "MenuPublication.h"
#include "NSAttributedString.h"
#include "NSImage.h"
#include "NSMenu.h"
#include "NSStatusBarWindow.h"
#include "StatusItemPublisher.h"

#include <memory>

namespace cocoa {

namespace {

// Bits tested in the mask set by -sendActionOn:. The default sends the action on left mouse up.
constexpr NSInteger kLeftMouseDownMask = 1 << 1;
constexpr NSInteger kLeftMouseUpMask = 1 << 2;
// Point size given to a plain -setTitle: string. An attributed title keeps its own attributes.
constexpr double kMenuBarFontSize = 14.0;

struct ItemState {
    std::unique_ptr<StatusItemPublisher> publisher; // while in the bar
    AttributedText title;
    id titleString = nil; // retained: what -setTitle: was given last, while it is the title
    QString toolTip;
    bool hasToolTip = false;
    id image = nil;          // retained
    id alternateImage = nil; // retained
    id menu = nil;           // retained
    id target = nil;         // not retained, as Cocoa keeps targets
    SEL action = nullptr;
    SEL doubleAction = nullptr;
    CGFloat length = NSVariableStatusItemLength;
    bool enabled = true;
    bool highlightMode = false;
    NSInteger actionMask = kLeftMouseUpMask;
};

struct ItemIvars {
    // Not retained: newStatusItem stores the bar as given, and -dealloc does not release it.
    id statusBar;
    id window;
    ItemState* state;
};

// The window must follow the bar directly in the ivar layout, or the build fails.
static_assert(offsetof(ItemIvars, window) == sizeof(void*), "the window is the fourth word");

Class itemClass()
{
    return knownClass<"NSStatusItem">();
}

ItemIvars* ivars(id self)
{
    return ivarsOf<ItemIvars>(self, itemClass());
}

ItemState* stateOf(id self)
{
    ItemIvars* v = ivars(self);
    return v ? v->state : nullptr;
}

void updateWindow(id self)
{
    ItemIvars* v = ivars(self);
    if (!v || !v->state)
        return;
    // The width follows the length. NSSquareStatusItemLength gives the bar thickness. Any other
    // negative length asks the publisher for its width, or gives 0 outside the bar. Any other
    // value is used as is, so 30 gives a window 30 wide by the bar thickness.
    CGFloat width = v->state->length;
    if (width == NSSquareStatusItemLength)
        width = kStatusBarThickness;
    else if (width < 0)
        width = v->state->publisher ? v->state->publisher->menuBarWidth() : 0;
    setStatusBarWindowSize(v->window, {width, kStatusBarThickness});
}

void publishMenu(id self)
{
    ItemState* state = stateOf(self);
    if (!state || !state->publisher)
        return;
    // No menu, or an object that is no menu, clears the panel's menu.
    if (!isMenu(state->menu)) {
        state->publisher->setMenu(std::nullopt);
        return;
    }
    MenuNode root;
    // Items start at depth 1, so the depth cap in menuNodeOf counts the top menu.
    root.children = menuNodesOf(state->menu, 1);
    state->publisher->setMenu(std::move(root));
}

void showTitle(id self)
{
    ItemState* state = stateOf(self);
    if (state && state->publisher)
        state->publisher->setTitle(state->title);
    // The window is resized after the title reaches the publisher, because a variable-length width
    // comes from what it shows.
    updateWindow(self);
}

void clicked(id self, bool secondary)
{
    ItemState* state = stateOf(self);
    if (!state)
        return;
    // A secondary click always goes to doubleAction. A primary click goes to action only when the
    // mask has a left-mouse-down or left-mouse-up bit.
    if (secondary)
        performAction(state->target, state->doubleAction, self);
    else if (state->actionMask & (kLeftMouseDownMask | kLeftMouseUpMask))
        performAction(state->target, state->action, self);
}

void publish(id self)
{
    ItemState* state = stateOf(self);
    // Requires the state to exist, which newStatusItem ensures by making it just before.
    state->publisher = std::make_unique<StatusItemPublisher>();
    // The callbacks hold self unretained. -dealloc and statusItemLeftBar reset the publisher and
    // unregister before the item goes.
    state->publisher->setActions([self] { clicked(self, false); }, [self] { clicked(self, true); });
    state->publisher->setMenuRefresher([] { MenuPublication::refresh(); });
    MenuPublication::add(self, [self] { publishMenu(self); });
}

} // namespace

// Getters and setters. Images and the menu are retained; a setter that changes nothing shown
// sends nothing to the panel (the publisher compares).
namespace {

id title(id self, SEL)
{
    ItemState* state = stateOf(self);
    if (!state || state->title.isEmpty())
        return nil;
    return guarded("-[NSStatusItem title]", [&] {
        // Converted from the stored text, so an attributed title also comes back as a plain
        // string.
        return autoreleasedString(QString::fromStdU16String(state->title.text()));
    });
}

void setTitle(id self, SEL, id title)
{
    ItemState* state = stateOf(self);
    if (!state)
        return;
    // Strings never change once made: the same string again leaves the title as it is.
    if (title && title == state->titleString)
        return updateWindow(self);
    // The string is kept only once the title shows it: after a failure on the way, the same
    // string is taken again.
    replaceRetained(state->titleString, nil);
    guardedVoid("-[NSStatusItem setTitle:]", [&] {
        TextAttributes attributes;
        attributes.pointSize = kMenuBarFontSize;
        state->title = AttributedText::plain(stringFrom(title).toStdU16String(), attributes);
        showTitle(self);
        replaceRetained(state->titleString, title);
    });
}

void setAttributedTitle(id self, SEL, id attributedTitle)
{
    ItemState* state = stateOf(self);
    if (!state)
        return;
    replaceRetained(state->titleString, nil);
    guardedVoid("-[NSStatusItem setAttributedTitle:]", [&] {
        const AttributedText* text = attributedTextOf(attributedTitle);
        // An object that is no attributed string clears the title.
        state->title = text ? *text : AttributedText();
        showTitle(self);
    });
}

void setLength(id self, SEL, CGFloat length)
{
    if (ItemState* state = stateOf(self)) {
        // Only the window changes; the publisher is not told the length.
        state->length = length;
        updateWindow(self);
    }
}

id toolTip(id self, SEL)
{
    ItemState* state = stateOf(self);
    if (!state || !state->hasToolTip)
        return nil;
    return guarded("-[NSStatusItem toolTip]", [&] { return autoreleasedString(state->toolTip); });
}

void setToolTip(id self, SEL, id toolTip)
{
    ItemState* state = stateOf(self);
    if (!state)
        return;
    guardedVoid("-[NSStatusItem setToolTip:]", [&] {
        // nil clears the flag so that -toolTip answers nil, while an empty string still reads back
        // as one.
        state->hasToolTip = toolTip != nil;
        state->toolTip = stringFrom(toolTip);
        if (state->publisher)
            state->publisher->setToolTip(state->toolTip);
    });
}

void setMenu(id self, SEL, id menu)
{
    ItemState* state = stateOf(self);
    if (!state || (menu && !isMenu(menu)))
        return;
    // Stored before publishing, because publishMenu reads the menu from the state.
    replaceRetained(state->menu, menu);
    guardedVoid("-[NSStatusItem setMenu:]", [&] {
        // The change count taken before building is passed with the item to published() once the
        // menu has been published.
        const uint64_t changesBefore = MenuPublication::changes();
        publishMenu(self);
        MenuPublication::published(self, changesBefore);
    });
}

void setEnabled(id self, SEL, BOOL enabled)
{
    if (ItemState* state = stateOf(self)) {
        state->enabled = enabled;
        if (state->publisher)
            state->publisher->setEnabled(enabled);
    }
}

void setImage(id self, SEL, id image)
{
    ItemState* state = stateOf(self);
    if (!state)
        return;
    // Any object is kept. imageFromNSImage turns nil or a non-image into a null picture.
    replaceRetained(state->image, image);
    guardedVoid("-[NSStatusItem setImage:]", [&] {
        if (state->publisher)
            state->publisher->setImage(imageFromNSImage(image));
        updateWindow(self);
    });
}

// Shown while the item is highlighted, which no panel tells: kept, not published.
void setAlternateImage(id self, SEL, id image)
{
    if (ItemState* state = stateOf(self))
        replaceRetained(state->alternateImage, image);
}

NSInteger sendActionOn(id self, SEL, NSInteger mask)
{
    ItemState* state = stateOf(self);
    if (!state)
        return 0;
    // Returns the mask that was in force before this call.
    const NSInteger previous = state->actionMask;
    state->actionMask = mask;
    return previous;
}

void dealloc(id self, SEL)
{
    if (ItemIvars* v = ivars(self)) {
        // Unregistered first, so MenuPublication never calls publishMenu on an item that is being
        // torn down.
        MenuPublication::remove(self);
        if (ItemState* state = v->state) {
            // The publisher goes before the retained objects are released, so it cannot call back
            // into a half-released state.
            state->publisher.reset();
            objc_release(state->titleString);
            objc_release(state->image);
            objc_release(state->alternateImage);
            objc_release(state->menu);
        }
        delete v->state;
        v->state = nullptr;
        objc_release(v->window);
        v->window = nil;
    }
    deallocObject(self);
}

} // namespace

Class defineNSStatusItem()
{
    return defineClass("NSStatusItem", "NSObject", sizeof(ItemIvars),
                       {{"title", toImp(title), "@@:"},
                        {"setTitle:", toImp(setTitle), "v@:@"},
                        {"setAttributedTitle:", toImp(setAttributedTitle), "v@:@"},
                        {"length", toImp(getField<stateOf, &ItemState::length>), "d@:"},
                        {"setLength:", toImp(setLength), "v@:d"},
                        {"toolTip", toImp(toolTip), "@@:"},
                        {"setToolTip:", toImp(setToolTip), "v@:@"},
                        {"menu", toImp(getField<stateOf, &ItemState::menu>), "@@:"},
                        {"setMenu:", toImp(setMenu), "v@:@"},
                        {"isEnabled", toImp(getFlag<stateOf, &ItemState::enabled>), "c@:"},
                        {"setEnabled:", toImp(setEnabled), "v@:c"},
                        {"image", toImp(getField<stateOf, &ItemState::image>), "@@:"},
                        {"setImage:", toImp(setImage), "v@:@"},
                        {"alternateImage", toImp(getField<stateOf, &ItemState::alternateImage>), "@@:"},
                        {"setAlternateImage:", toImp(setAlternateImage), "v@:@"},
                        {"highlightMode", toImp(getFlag<stateOf, &ItemState::highlightMode>), "c@:"},
                        {"setHighlightMode:", toImp(setFlag<stateOf, &ItemState::highlightMode>), "v@:c"},
                        {"target", toImp(getField<stateOf, &ItemState::target>), "@@:"},
                        {"setTarget:", toImp(setField<stateOf, &ItemState::target>), "v@:@"},
                        {"action", toImp(getField<stateOf, &ItemState::action>), ":@:"},
                        {"setAction:", toImp(setField<stateOf, &ItemState::action>), "v@::"},
                        {"doubleAction", toImp(getField<stateOf, &ItemState::doubleAction>), ":@:"},
                        {"setDoubleAction:", toImp(setField<stateOf, &ItemState::doubleAction>), "v@::"},
                        {"sendActionOn:", toImp(sendActionOn), "q@:q"},
                        {"statusBar", toImp(getField<ivars, &ItemIvars::statusBar>), "@@:"},
                        {"dealloc", toImp(dealloc), "v@:"}});
}

id newStatusItem(id statusBar, CGFloat length)
{
    // The instance starts with one reference, which the caller takes over. On failure it is
    // released and nil is returned.
    const id item = class_createInstance(itemClass(), 0);
    ItemIvars* v = ivars(item);
    if (!v)
        return nil;
    const bool made = guarded("-[NSStatusBar statusItemWithLength:]", [&] {
        v->statusBar = statusBar;
        v->window = newStatusBarWindow();
        v->state = new ItemState;
        v->state->length = length;
        // Registers with the panel and with MenuPublication before the first window sizing,
        // because a variable width comes from the publisher.
        publish(item);
        updateWindow(item);
        return true;
    });
    if (!made) {
        objc_release(item);
        return nil;
    }
    return item;
}

void statusItemLeftBar(id item)
{
    ItemState* state = stateOf(item);
    if (!state)
        return;
    // The state stays, so the item still answers getters and setters; only the panel's copy is
    // gone.
    MenuPublication::remove(item);
    state->publisher.reset();
}

} // namespace cocoa
