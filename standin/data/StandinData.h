// The stand-in host data library, as tests and the demo set it up and read it.
// Its data set (GameDataSetQuery) serves the animations set up here, and keeps
// every animation alive until the process ends, since handles point to them.
// Every call that reaches it is written to its journal, one line per call:
//
//   QueryAni("ani/a.ani", "Walk", 7, 30000) -> ani/a.ani:Walk     (or -> null)
//   ani/a.ani:Walk.Show(1, 103, 98, 2, 5) -> 1
//   ani/a.ani:Walk.ShowEx(1, 103, 98, {0, 0, 40, 30}, 3, 4, 2, 0) -> 1
//   ani/a.ani:Walk.GetFrame(1) -> ani/a.ani:Walk[1]                (or -> null)
//   ani/a.ani:Walk.GetFrameAmount() -> 3
//   ani/a.ani:Walk.GetFrameSize(1) -> 64x80                        (0x0 past the last)
//   ani/a.ani:Walk.GetSize() -> 15360
//   ani/a.ani:Walk[1].ShowExRotate(103, 98, null, 3, 4, 2, 5, 90) -> 0
//
// Show and ShowEx answer 1 for a frame the animation has and 0 past its last;
// GetSize is the sum of the frames' areas (width x height); a frame bitmap's
// ShowExRotate always answers 0. Rectangles are shown as {left, top, right,
// bottom} or null.
//
// Description files. When a query names a file that was not set up and that
// exists below the working directory, the file is read (once) as a description
// of its animations: one animation per line, "title frames width height"
// (e.g. "Face1 1 64 80": one frame of 64 x 80), fields separated by blanks.
// Blank lines and lines starting with "#" or ";" are skipped, and so is any
// line that does not hold a title and three numbers (frames 0 to 1000,
// extents 0 or more).
#pragma once

#include "host/HostData.h"
#include "standin/common/Journal.h"

// Sets up the animation pszTitle of the file pszFileName with nFrames frames of
// the given sizes, in place of one set up before under the same names (which
// stays alive). Both names are compared exactly.
HOST_DATA_API void StandinAddAni(const char* pszFileName, const char* pszTitle,
                                 const CMySize* pFrameSizes, int nFrames);
// Reads the description file pszFileName and sets up its animations under that
// file name. False when the file cannot be read.
HOST_DATA_API bool StandinLoadAniFile(const char* pszFileName);
// The journal of every call that reached the data set, its animations and
// their frame bitmaps.
HOST_DATA_API StandinJournal& StandinDataJournal();
// The journal for a host built by any compiler (the SDK's sample host): its
// lines as text, each ended by a newline, in pszOut (at most uSize - 1 bytes
// and a zero), and the journal emptied. Returns the whole text's length.
extern "C" HOST_DATA_API unsigned StandinDataTakeJournalText(char* pszOut, unsigned uSize);
