/*
 * Defines NSMenuItem with a lazily allocated ItemState. The state holds what a panel shows (title,
 * key equivalent, state, enabled flag, separator, image, submenu) and what a click calls (target
 * and action). Setters for shown fields go through assign, which writes the value and tells
 * MenuPublication only on a real change. NSMenu uses isMenuItem, menuOfItem and setMenuOfItem to
 * keep the unretained back pointer. menuNodeOf converts an item into the MenuNode a panel displays
 * and activates, recursing into its submenu.
 */
#include "NSMenuItem.h"

#include "CocoaRuntime.h"
#include "KnownClass.h"
#include "MenuPublication.h"
#include "NSImage.h"
#include "NSMenu.h"
#include "RetainedObject.h"


namespace cocoa {

namespace {

// Bit 20 of the modifier mask. It is the default for a new item's key equivalent.
constexpr NSUInteger kCommandKeyMask = 1 << 20;
// Caps submenu recursion in menuNodeOf, so a menu that contains itself through submenus still
// yields a finite tree.
constexpr int kMaxMenuDepth = 16;

struct ItemState {
    QString title;
    QString keyEquivalent;
    NSUInteger modifierMask = kCommandKeyMask;
    NSInteger tag = 0;
    NSInteger state = 0;
    bool enabled = true;
    bool separator = false;
    id target = nil; // not retained, as Cocoa keeps targets
    SEL action = nullptr;
    id submenu = nil; // retained
    id image = nil;   // retained
    id menu = nil;    // not retained
};

struct ItemIvars {
    ItemState* state;
};

Class itemClass()
{
    return knownClass<"NSMenuItem">();
}

ItemState* stateOf(id self)
{
    auto* v = ivarsOf<ItemIvars>(self, itemClass());
    return v ? v->state : nullptr;
}

// Reuses the state if the item was initialized before, so a second init keeps the fields it does
// not set. Gives null when self is no NSMenuItem.
ItemState* makeState(id self)
{
    auto* v = ivarsOf<ItemIvars>(self, itemClass());
    if (!v)
        return nullptr;
    if (!v->state)
        v->state = new ItemState;
    return v->state;
}

id initWithTitle(id self, SEL, id title, SEL action, id keyEquivalent)
{
    ItemState* state = guarded("-[NSMenuItem initWithTitle:action:keyEquivalent:]",
                               [&] { return makeState(self); });
    if (!state) {
        objc_release(self);
        return nil;
    }
    // The strings are copied into QStrings, and the title and key objects themselves are not kept.
    state->title = stringFrom(title);
    state->keyEquivalent = stringFrom(keyEquivalent);
    state->action = action;
    return self;
}

id init(id self, SEL)
{
    return initWithTitle(self, nullptr, nil, nullptr, nil);
}

id separatorItem(id cls, SEL)
{
    // Looked up once: the status menu is built, separators and all, on every tick.
    static const SEL alloc = sel_registerName("alloc");
    const id item = init(send(cls, alloc), nullptr);
    // A separator starts disabled. The flags are set only if init gave back a live item.
    if (ItemState* state = stateOf(item)) {
        state->separator = true;
        state->enabled = false;
    }
    // The caller gets an autoreleased item, as from a convenience constructor.
    return objc_autorelease(item);
}

// Setters: a change to what a panel shows asks for a publication.
template <class T> void assign(id self, T ItemState::*field, T value)
{
    // Compares with the current value first, so setting the same title twice sends no publication.
    ItemState* state = stateOf(self);
    if (!state || state->*field == value)
        return;
    state->*field = std::move(value);
    MenuPublication::changed();
}

id title(id self, SEL)
{
    ItemState* state = stateOf(self);
    return state ? guarded("-[NSMenuItem title]", [&] { return autoreleasedString(state->title); })
                 : nil;
}

void setTitle(id self, SEL, id title)
{
    guardedVoid("-[NSMenuItem setTitle:]", [&] { assign(self, &ItemState::title, stringFrom(title)); });
}

id keyEquivalent(id self, SEL)
{
    ItemState* state = stateOf(self);
    return state ? guarded("-[NSMenuItem keyEquivalent]",
                           [&] { return autoreleasedString(state->keyEquivalent); })
                 : nil;
}

void setKeyEquivalent(id self, SEL, id key)
{
    guardedVoid("-[NSMenuItem setKeyEquivalent:]",
                [&] { assign(self, &ItemState::keyEquivalent, stringFrom(key)); });
}

// The modifier mask, state and enabled flag go through assign and publish on change. The tag,
// target and action setters use setField and publish nothing.
void setModifierMask(id self, SEL, NSUInteger mask)
{
    assign(self, &ItemState::modifierMask, mask);
}

void setItemState(id self, SEL, NSInteger value)
{
    assign(self, &ItemState::state, value);
}

void setEnabled(id self, SEL, BOOL enabled)
{
    assign(self, &ItemState::enabled, bool(enabled));
}

BOOL hasSubmenu(id self, SEL)
{
    ItemState* state = stateOf(self);
    return state && state->submenu ? YES : NO;
}

void setSubmenu(id self, SEL, id submenu)
{
    ItemState* state = stateOf(self);
    // A non-menu object is ignored, and nil clears the submenu.
    if (!state || state->submenu == submenu || (submenu && !isMenu(submenu)))
        return;
    replaceRetained(state->submenu, submenu);
    MenuPublication::changed();
}

void setImage(id self, SEL, id image)
{
    ItemState* state = stateOf(self);
    // Any object is kept. A non-image later gives an empty icon, because pngFromNSImage returns
    // empty for it.
    if (!state || state->image == image)
        return;
    replaceRetained(state->image, image);
    MenuPublication::changed();
}

void dealloc(id self, SEL)
{
    if (auto* v = ivarsOf<ItemIvars>(self, itemClass())) {
        if (v->state) {
            objc_release(v->state->submenu);
            objc_release(v->state->image);
        }
        delete v->state;
        v->state = nullptr;
    }
    deallocObject(self);
}

} // namespace

Class defineNSMenuItem()
{
    return defineClass(
        "NSMenuItem", "NSObject", sizeof(ItemIvars),
        {{"initWithTitle:action:keyEquivalent:", toImp(initWithTitle), "@@:@:@"},
         {"init", toImp(init), "@@:"},
         {"title", toImp(title), "@@:"},
         {"setTitle:", toImp(setTitle), "v@:@"},
         {"keyEquivalent", toImp(keyEquivalent), "@@:"},
         {"setKeyEquivalent:", toImp(setKeyEquivalent), "v@:@"},
         {"keyEquivalentModifierMask", toImp(getField<stateOf, &ItemState::modifierMask>), "Q@:"},
         {"setKeyEquivalentModifierMask:", toImp(setModifierMask), "v@:Q"},
         {"tag", toImp(getField<stateOf, &ItemState::tag>), "q@:"},
         {"setTag:", toImp(setField<stateOf, &ItemState::tag>), "v@:q"},
         {"state", toImp(getField<stateOf, &ItemState::state>), "q@:"},
         {"setState:", toImp(setItemState), "v@:q"},
         {"isEnabled", toImp(getFlag<stateOf, &ItemState::enabled>), "c@:"},
         {"setEnabled:", toImp(setEnabled), "v@:c"},
         {"isSeparatorItem", toImp(getFlag<stateOf, &ItemState::separator>), "c@:"},
         {"hasSubmenu", toImp(hasSubmenu), "c@:"},
         {"submenu", toImp(getField<stateOf, &ItemState::submenu>), "@@:"},
         {"setSubmenu:", toImp(setSubmenu), "v@:@"},
         {"image", toImp(getField<stateOf, &ItemState::image>), "@@:"},
         {"setImage:", toImp(setImage), "v@:@"},
         {"target", toImp(getField<stateOf, &ItemState::target>), "@@:"},
         {"setTarget:", toImp(setField<stateOf, &ItemState::target>), "v@:@"},
         {"action", toImp(getField<stateOf, &ItemState::action>), ":@:"},
         {"setAction:", toImp(setField<stateOf, &ItemState::action>), "v@::"},
         {"menu", toImp(getField<stateOf, &ItemState::menu>), "@@:"},
         {"dealloc", toImp(dealloc), "v@:"}},
        {{"separatorItem", toImp(separatorItem), "@@:"}});
}

bool isMenuItem(id object)
{
    // True only for an NSMenuItem whose state exists.
    return stateOf(object) != nullptr;
}

id menuOfItem(id item)
{
    ItemState* state = stateOf(item);
    return state ? state->menu : nil;
}

// Stores the menu without retaining it and publishes nothing.
void setMenuOfItem(id item, id menu)
{
    if (ItemState* state = stateOf(item))
        state->menu = menu;
}

MenuNode menuNodeOf(id item, bool autoenables, int depth)
{
    MenuNode node;
    ItemState* state = stateOf(item);
    if (!state)
        return node;
    node.kind = state->separator ? MenuNode::Kind::Separator : MenuNode::Kind::Standard;
    node.label = state->title;
    // Clamped to -1, 0 or 1, so a state of 2 shows as 1.
    node.state = state->state > 0 ? 1 : state->state < 0 ? -1 : 0;
    node.hasSubmenu = state->submenu != nil;
    // With automatic enabling, an item is enabled when someone answers its action.
    node.enabled = autoenables
                       ? node.hasSubmenu || (state->action && state->target &&
                                             class_respondsToSelector(
                                                 object_getClass(state->target), state->action))
                       : state->enabled;
    // pngFromNSImage gives empty for a nil image, so the node then has no icon.
    node.iconPng = pngFromNSImage(state->image);
    // The depth counts menus from the root, and a status item's menu starts at 1. Children are
    // therefore built down to depth 16 and no further.
    if (state->submenu && depth < kMaxMenuDepth)
        node.children = menuNodesOf(state->submenu, depth + 1);
    if (!state->separator) {
        // The entry keeps its item alive until the panel's view of the menu is replaced.
        node.activate = [held = RetainedObject(item)] {
            // Looks the state up at activation time, so the target and action in force at the
            // click are used. Nothing happens if the state is gone.
            ItemState* s = stateOf(held.get());
            if (s)
                performAction(s->target, s->action, held.get());
        };
    }
    return node;
}

} // namespace cocoa
