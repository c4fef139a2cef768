#pragma once

#include "TraywickTypes.h"

// Cocoa's actions carried to the host: the action methods that Traywick adds to NSStatusItem
// and NSMenuItem pack what the host needs into a Carbon event of class 'KWBP' and send it on
// the main thread (or post it to the main queue from any other thread); the Carbon handlers
// then raise the plug-in event on the right object.
namespace ActionEvents {

// Objective-C method implementations (self, selector, sender); they use self only.
void StatusItemActionMethod(id self, SEL, id sender);
void StatusItemDoubleActionMethod(id self, SEL, id sender);
void MenuItemActionMethod(id self, SEL, id sender);

OSStatus StatusItemActionEventHandler(EventHandlerCallRef next, EventRef event, void* userData);
OSStatus StatusItemDoubleActionEventHandler(EventHandlerCallRef next, EventRef event,
                                            void* userData);
OSStatus MenuItemActionEventHandler(EventHandlerCallRef next, EventRef event, void* userData);

// Installs what is missing of a status item object's two handlers, or removes both.
void InstallStatusItemHandlers(FrameworkObject object, StatusItemData* data);
void RemoveStatusItemHandlers(StatusItemData* data);
// A menu or menu item object takes or gives up its share of the one choice handler that serves
// them all (installed while any object holds a share).
void InstallMenuItemHandler(FrameworkObject object, MenuData* data);
void RemoveMenuItemHandler(MenuData* data);

} // namespace ActionEvents
