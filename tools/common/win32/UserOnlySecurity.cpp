/*
 * Builds the access list from the SID in the process token and keeps it in the object's own
 * buffers, which the attributes point into, so Build must succeed before Attributes is used.
 */
#include "tools/common/win32/UserOnlySecurity.h"

namespace toolsupport {

bool UserOnlySecurity::Build()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return false;
    DWORD dwNeed = 0;
    // With no buffer this call only reports the size; dwNeed left at 0 counts as failure below.
    GetTokenInformation(hToken, TokenUser, nullptr, 0, &dwNeed);
    m_vecUser.resize(dwNeed);
    const bool bUser = dwNeed > 0 &&
                       GetTokenInformation(hToken, TokenUser, m_vecUser.data(), dwNeed, &dwNeed);
    CloseHandle(hToken);
    if (!bUser)
        return false;
    PSID pUser = reinterpret_cast<TOKEN_USER*>(m_vecUser.data())->User.Sid;
    // ACCESS_ALLOWED_ACE already holds the SID's first four bytes, so this is slightly roomy: a
    // 28-byte SID gives 8 + 12 + 28 = 48, of which 44 are used.
    const DWORD dwAcl = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(pUser);
    m_vecAcl.resize(dwAcl);
    PACL pAcl = reinterpret_cast<PACL>(m_vecAcl.data());
    // The descriptor stores pAcl itself, not a copy, so m_vecAcl must not be resized afterwards.
    return InitializeAcl(pAcl, dwAcl, ACL_REVISION) &&
           AddAccessAllowedAceEx(pAcl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                 FILE_ALL_ACCESS, pUser) &&
           InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&m_descriptor, TRUE, pAcl, FALSE) &&
           SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
}

SECURITY_ATTRIBUTES* UserOnlySecurity::Attributes()
{
    m_attributes = {sizeof(m_attributes), &m_descriptor, FALSE};
    return &m_attributes;
}

} // namespace toolsupport
