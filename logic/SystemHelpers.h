// Small services of the operating system that the logic hub offers the host:
// making every directory of a path, and values under the machine-wide
// registry hive. They keep no state; the hub's operations forward to them.
#pragma once

// Creates the directories of a path from the outermost inward ("/" separates
// them; the text after the last "/" is not created, a drive's root is never
// created). False for a null or empty path, or when a directory cannot be
// made for a reason other than that it exists.
bool MakeDirectory(const char* pszPath);
// Creates the key when missing and stores the value. 1 when the key could be
// opened for writing, else 0; a failure to store the value is not reported.
int  WriteRegValue(const char* pszSubKey, const char* pszValueName, const unsigned char* pData,
                   unsigned long dwSize, unsigned long dwType);
// Reads a value into the caller's buffer of dwSize bytes (never more, no
// terminator added). 1 when the key could be opened for reading, else 0.
int  ReadRegValue(const char* pszSubKey, const char* pszValueName, unsigned char* pData,
                  unsigned long dwSize);
