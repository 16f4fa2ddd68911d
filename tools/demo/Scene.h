// What the host was asked to draw in one screen mode, kept as boxes and
// written as a PNG image: frames with their real size and offset, text boxes
// as the stand-in font measures them, a mark for each face that failed and a
// list of the 3D effects added. Labels are UTF-8, drawn with a CJK font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

const int kLabelPixels = 13;   // the labels' text height

struct SceneBox {
    int         x, y, nWidth, nHeight;
    uint32_t    rgb;          // 0xRRGGBB
    std::string strLabel;     // UTF-8, lines separated by "\n"
};

// One glyph as the font draws it: coverage 0..255, row by row.
struct Glyph {
    int                        nWidth = 0;    // of the bitmap, in pixels
    int                        nHeight = 0;
    int                        nLeft = 0;     // from the pen to the bitmap's left edge
    int                        nTop = 0;      // from the baseline up to the bitmap's top row
    std::vector<unsigned char> vecCoverage;   // nWidth x nHeight
};

// A font file (a collection's first face) for the labels, drawn at one pixel
// size. The file is untrusted input: it is read whole within the size limit
// and parsed by FreeType, which refuses what it cannot read; the Windows
// build has no FreeType and refuses every font file. Without a font, labels
// fall back to a built-in ASCII font and other characters show as "?".
class LabelFont {
public:
                LabelFont();
                ~LabelFont();
                LabelFont(const LabelFont&) = delete;
    LabelFont&  operator=(const LabelFont&) = delete;

    // Loads the font file for text nPixels high; false (and why) when it
    // cannot be used.
    bool        Load(const std::string& strPath, int nPixels, std::string& strWhy);
    bool        IsLoaded() const;
    // Pixels from a line's top to its baseline.
    int         Ascent() const;
    // The pen's advance for the character, in 1/64 pixel (0 when it has none).
    long        Advance(unsigned int nCode) const;
    // The character's bitmap; false when the font cannot draw it.
    bool        Render(unsigned int nCode, Glyph& glyph) const;

private:
    struct Face;
    Face*       m_pFace = nullptr;
};

class Scene {
public:
                Scene(int nWidth, int nHeight, std::string strTitle);

    void        AddBox(const SceneBox& box);
    // A face the manager gave no animation for: a crossed mark at its place.
    void        AddFailure(int x, int y, const std::string& strLabel);
    // One 3D effect added: "name -> substitute, offset (x, y, z)".
    void        AddEffect(const std::string& strLine);
    // False when it cannot be written.
    bool        WritePng(const std::string& strPath, const LabelFont& font) const;
    int         Width() const { return m_nWidth; }
    int         Height() const { return m_nHeight; }

private:
    struct Failure {
        int         x, y;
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
