// Records shared between the library and the host's libraries. Their layout
// is part of the binary contract with the host: two or four 32-bit signed
// integers, passed by value or by reference.
#pragma once

#if defined(_WIN32)
#  include <windows.h>          // RECT, as the host sees it
#else
#  include <cstdint>
typedef struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} RECT;
#endif

// Width then height. Declared as a plain struct without constructors: the
// host's own declaration is not available, and this is the form whose
// by-value return and decorated names match a C-style record.
struct CMySize {
    int iWidth;
    int iHeight;
};

// x then y.
struct CMyPos {
    int x;
    int y;
};

// Text rendering style of the host graphics library. The library only tests
// for 1; any other value passes through unchanged, so every int is a valid
// value (hence the fixed underlying type).
enum RENDER_TEXT_STYLE : int {
    RENDER_TEXT_PLAIN  = 0,
    RENDER_TEXT_STYLED = 1,
};

class IDataIcon;     // the host's source of inline icons, passed through
class CAni;          // the host data library's animation object
class CMyBitmap;     // the host graphics library's bitmap
