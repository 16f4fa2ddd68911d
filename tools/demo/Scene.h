// What the host was asked to draw in one screen mode, kept as boxes and
// written as a PNG image: frames with their real size and offset, text boxes
// as the stand-in font measures them, a mark for each face that failed and a
// list of the 3D effects added. Labels are UTF-8, drawn with a CJK font.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace demo {

// The labels' text height in pixels: from a line's top (the face's ascender)
// to the bottom of its descender, so that a line fits inside a text box the
// stand-in measures 14 pixels high (12 rows within its outline).
const int kLabelPixels = 12;

// A box in the scene's pixels. Positions and sizes come from the data files
// (any 32-bit value), so they are kept, added and compared in 64 bits.
struct SceneBox {
    int64_t     x, y, nWidth, nHeight;
    uint32_t    rgb;          // 0xRRGGBB
    std::string strLabel;     // UTF-8, lines separated by "\n"
};

// A run of text as one font draws it: coverage 0..255 over the run's box,
// Width() x LineHeight() of that font, the baseline Ascent() rows down.
struct TextImage {
    int                        nWidth = 0;
    int                        nHeight = 0;
    std::vector<unsigned char> vecCoverage;   // nWidth x nHeight, row by row
};

// A font for the labels, drawn at one text height. A font file is untrusted
// input: the FreeType build reads it whole within the size limit and hands it
// to FreeType, which refuses what it cannot read; the Windows build hands it
// to the system (a private font resource) and draws with GDI. A character
// the font cannot draw goes to its fallback font, and one no font draws to
// the built-in ASCII font ("?" for all but ASCII).
class LabelFont {
public:
                LabelFont();
                ~LabelFont();
                LabelFont(const LabelFont&) = delete;
    LabelFont&  operator=(const LabelFont&) = delete;

    // Loads the font file for text nPixels high; false (and why) when it
    // cannot be used.
    bool        Load(const std::string& strPath, int nPixels, std::string& strWhy);
    // Loads the system's face of that name (UTF-8), else a system face that
    // draws Chinese; false (and why) when there is none or the build takes
    // font files only. strWhy also says when another face took its place.
    bool        LoadSystemFace(const std::string& strFace, int nPixels, std::string& strWhy);
    bool        IsLoaded() const;
    // The face's name as the system or the file gives it (UTF-8).
    std::string FaceName() const;
    // The character map the font is read through ("" when the system picks it).
    std::string CharMapName() const;
    // Pixels from a line's top to its baseline (the face's ascender).
    int         Ascent() const;
    // Pixels from a line's top to the bottom of its descender.
    int         LineHeight() const;
    // Whether the font has a glyph for the character.
    bool        CanDraw(unsigned int nCode) const;
    // The pen's advance over the run, in pixels.
    int         Width(const std::vector<unsigned int>& vecRun) const;
    // The run drawn into image; false when it cannot be drawn.
    bool        Draw(const std::vector<unsigned int>& vecRun, TextImage& image) const;
    // The font that draws what this one cannot (none by default).
    void        SetFallback(const LabelFont* pFallback) { m_pFallback = pFallback; }
    const LabelFont* Fallback() const { return m_pFallback; }

private:
    struct Face;
    Face*            m_pFace = nullptr;
    const LabelFont* m_pFallback = nullptr;
};

// What drawing a scene needed beyond its first font: the characters that
// font has no glyph for, and those that no font had (the built-in font drew them).
struct DrawNotes {
    std::set<unsigned int> setNotInFont;
    std::set<unsigned int> setInNoFont;
};

class Scene {
public:
                Scene(int nWidth, int nHeight, std::string strTitle);

    void        AddBox(const SceneBox& box);
    // A face the manager gave no animation for: a crossed mark at its place.
    void        AddFailure(int64_t x, int64_t y, const std::string& strLabel);
    // One 3D effect added: "name -> substitute, offset (x, y, z)".
    void        AddEffect(const std::string& strLine);
    // The picture, RGB row by row (Width() x Height() x 3 bytes).
    std::vector<unsigned char> Draw(const LabelFont& font, DrawNotes& notes) const;
    // False when it cannot be written.
    bool        WritePng(const std::string& strPath, const LabelFont& font, DrawNotes& notes) const;
    int         Width() const { return m_nWidth; }
    int         Height() const { return m_nHeight; }

private:
    struct Failure {
        int64_t     x, y;
        std::string strLabel;
    };

    int                      m_nWidth;
    int                      m_nHeight;
    std::string              m_strTitle;
    std::vector<SceneBox>    m_vecBoxes;
    std::vector<Failure>     m_vecFailures;
    std::vector<std::string> m_vecEffects;
};

} // namespace demo
