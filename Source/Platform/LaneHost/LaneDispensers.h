// The names of the lane's dispensers as its configuration folder gives them, read before
// anything of the lane is loaded, so that an attendant's count (--count) that names no
// dispenser is refused with the options.
//
// A dispenser is a class of an action map's class factory (a "<Class>" of the folder's
// Lane/*.xml) whose device entry (Lane/DeviceConfig.xml, "<DeviceEntry name=...>") a
// dispenser's creator makes: a factory method ending in "Dispenser", "Recycler" or
// "NoteHandler" (the cash devices that pay out). run.sh reads the same files the same way.
//
// Threads: any; it reads files only.
#pragma once

#include <set>
#include <string>

namespace LaneHostApplication
{

// The dispensers' names of the configuration folder strConfig; empty when it names none.
std::set<std::string> LaneDispensers(const std::string& strConfig);

} // namespace LaneHostApplication
