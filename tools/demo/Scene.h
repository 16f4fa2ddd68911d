// What the host was asked to draw in one screen mode, kept as boxes and
// written as a PNG image: frames with their real size and offset, text boxes
// as the stand-in font measures them, a mark for each face that failed and a
// list of the 3D effects added. Labels are UTF-8, drawn with a CJK font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct SceneBox {
    int         x, y, nWidth, nHeight;
    uint32_t    rgb;          // 0xRRGGBB
    std::string strLabel;     // UTF-8, lines separated by "\n"
};

// A TrueType font (a collection's first face) for the labels; without one,
// labels fall back to a built-in ASCII font and other characters show as "?".
class LabelFont {
public:
                LabelFont() = default;
    // Loads the font file; false (and a reason) when it cannot be used.
    bool        Load(const std::string& strPath, std::string& strWhy);
    bool        IsLoaded() const { return !m_vecData.empty(); }
    const std::vector<unsigned char>& Data() const { return m_vecData; }
    int         Offset() const { return m_nOffset; }

private:
    std::vector<unsigned char> m_vecData;
    int                        m_nOffset = 0;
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
