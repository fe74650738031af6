// Loading and saving one store file. Saving writes a temporary file beside the target and
// renames it over the target, so a process that dies while saving leaves the old or the new
// file, never a torn one.
#pragma once

#include <string>

#include "common/store_text.h"

namespace kcommon {

enum class StoreFileState { Missing, Loaded, Damaged };

StoreFileState LoadStoreFile(const std::string& path, StoreData& data);
bool SaveStoreFile(const std::string& path, const StoreData& data);
// Store names are upper-case letters, digits and "_" (at most 64): they become file names.
bool IsValidStoreName(const char* name);

}  // namespace kcommon
