#pragma once

namespace vendor
{

// The global application and system facts:
//   ApplicationFileKWB(app as Application) as FolderItem   the running program file
//   ApplicationNameKWB(app as Application) as String       the bundle's name without ".app"
//                                                           (outside a bundle: the file's name)
//   ComputernameKWB as String                              the host name
//   SystemFontKWB as String                                the toolkit's system font family
//   DelayKWB(seconds as Double)                            returns after that time; the event
//                                                           loop keeps running meanwhile
// The application argument is not read: there is one application per process.
class FactFunctions
{
public:
    static void registerAll();
};

} // namespace vendor
