// The little of <windows.h> that the public headers need when clang compiles
// them in MSVC mode here (there is no Windows SDK on the build machine): the
// rectangle, under its Windows tag name, which is part of decorated names.
#pragma once

typedef struct tagRECT {
    long left;
    long top;
    long right;
    long bottom;
} RECT;
