// What the checker found: one line per finding, with file and line number.
#pragma once

#include <string>
#include <vector>

namespace checker {

struct Finding {
    std::string strFile;
    int         nLine;      // 0: the file as a whole
    std::string strText;    // UTF-8
};

class FindingList {
public:
    // Adds one finding; the text is formatted printf-style and may hold GBK
    // bytes in its arguments only when they went through Show().
    void                        Add(const std::string& strFile, int nLine, const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    // Appends a note to every finding of that file and line.
    void                        AddNote(const std::string& strFile, int nLine,
                                        const std::string& strNote);
    const std::vector<Finding>& Items() const { return m_vecItems; }
    bool                        Empty() const { return m_vecItems.empty(); }
    // The findings as text lines "file:line: text", in file and line order.
    std::string                 Format() const;

private:
    std::vector<Finding> m_vecItems;
};

// A text of the data file, GBK bytes shown as UTF-8, quoted.
std::string Show(const std::string& strGbk);

} // namespace checker
