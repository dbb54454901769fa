// The capture call of the utility worker's sources: the level's short name, then a
// printf-style format and its arguments. Each source defines its own kSourceFile.
#pragma once

#define WORKER_TRACE(level, ...) Trace(CaptureLevelType::level, kSourceFile, __LINE__, __VA_ARGS__)
