// The files the program wrote last (outputs and corrected outputs), kept per
// user in the settings, so that a drawing edited since in another program can
// be told from a result the program may write over again.
#pragma once

#include <string>
#include <vector>

#include "files/file_ops.h"
#include "platform/settings_store.h"

namespace arkivo {

inline constexpr std::size_t kRememberedWrites = 100;

// The remembered files, newest first; what cannot be read is left out.
std::vector<FileStamp> writtenFiles(SettingsStore& store);

// Puts `written` first; an older entry of its path goes, and so does the
// oldest beyond the hundredth.
void rememberWritten(SettingsStore& store, const FileStamp& written);

// True when `path` is, untouched, a file the program wrote: its path, size
// and modification time are those remembered.
bool writtenUntouched(SettingsStore& store, const std::string& path);

}  // namespace arkivo
