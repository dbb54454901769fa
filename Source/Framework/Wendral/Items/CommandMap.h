// CommandMap: one row of the item handler's device command tables. A (device class,
// device name, command) the application sends becomes a two-character board message:
// the peripheral letter SecModID and the command character SecModCmd. A row whose
// DeviceClass is empty ends a table (every field of that row is zero). An empty
// DeviceName or Command in a row matches any name or command.
#pragma once

struct CommandMap
{
    static constexpr int FIELD_SIZE = 255;
    char DeviceClass[FIELD_SIZE];
    char DeviceName[FIELD_SIZE];
    char Command[FIELD_SIZE];
    char SecModID;
    char SecModCmd;
};
