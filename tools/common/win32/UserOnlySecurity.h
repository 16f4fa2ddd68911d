// A security descriptor whose access list grants the process's user every
// right and no one else any, protected from the parent folder's entries and
// handed on to the files and folders made inside (the scratch folders).
#pragma once

#include <vector>
#include <windows.h>

namespace toolsupport {

class UserOnlySecurity {
public:
    // Builds it; false (GetLastError set) when the process's user cannot be told.
    bool                 Build();
    // The descriptor, valid while this lives.
    PSECURITY_DESCRIPTOR Descriptor() { return &m_descriptor; }
    // The attributes to create a folder with, valid while this lives.
    SECURITY_ATTRIBUTES* Attributes();

private:
    std::vector<unsigned char> m_vecUser;   // TOKEN_USER
    std::vector<unsigned char> m_vecAcl;
    SECURITY_DESCRIPTOR        m_descriptor = {};
    SECURITY_ATTRIBUTES        m_attributes = {};
};

} // namespace toolsupport
