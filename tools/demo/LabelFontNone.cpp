// Label fonts where the build has no font rasteriser (the Windows build:
// Debian ships no FreeType for MinGW). A font file is untrusted input, so it
// is refused rather than parsed by code not made for it; the labels use the
// built-in ASCII font.
#include "tools/demo/Scene.h"

namespace demo {

struct LabelFont::Face {};

LabelFont::LabelFont() = default;

LabelFont::~LabelFont()
{
    delete m_pFace;
}

bool LabelFont::Load(const std::string& /*strPath*/, int /*nPixels*/, std::string& strWhy)
{
    strWhy = "cannot be used: this build draws labels in its built-in ASCII font only "
             "(font files are read through FreeType, which it lacks)";
    return false;
}

bool LabelFont::IsLoaded() const
{
    return false;
}

int LabelFont::Ascent() const
{
    return 0;
}

long LabelFont::Advance(unsigned int /*nCode*/) const
{
    return 0;
}

bool LabelFont::Render(unsigned int /*nCode*/, Glyph& /*glyph*/) const
{
    return false;
}

} // namespace demo
