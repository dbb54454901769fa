// The names of the lane's dispensers as its configuration folder gives them, read before
// anything of the lane is loaded, so that an attendant's count (--count) that names no
// dispenser is refused with the options.
//
// A dispenser is a class of an action map's class factory (a "<Class>" of the folder's
// Lane/*.xml) whose device entry (Lane/DeviceConfig.xml, "<DeviceEntry name=...>") a
// dispenser's creator makes: a factory method ending in "Dispenser", "Recycler" or
// "NoteHandler" (the cash devices that pay out). The files are read as XML (comments,
// CDATA sections, quotes and character references as the lane's own parser takes them);
// run.sh reads the same files for the same names before anything is built.
//
// Threads: any one at a time, before the framework starts: it starts and ends the XML
// parser's platform around its reading.
#pragma once

#include <set>
#include <string>

namespace LaneHostApplication
{

// The dispensers' names of the configuration folder strConfig into dispensers (none when
// it names none). False, with why in strWhy ("<file of the folder>: <reason>"), when the
// folder's Lane, its DeviceConfig.xml or one of its XML files cannot be read or is no
// well-formed XML: then what it names cannot be known.
bool LaneDispensers(const std::string& strConfig, std::set<std::string>& dispensers, std::string& strWhy);

} // namespace LaneHostApplication
