#include "msg/MsgHandler.h"

#include <cstdarg>
#include <new>

#include "platform/PlatformGuard.h"

CMyMsgHandler* g_pMsgHandler = nullptr;

namespace {

// Calls fnEach for the ids of a list: nFirst, then the variable arguments up
// to the end marker 0, at most CMyMsgHandler::kMaxListIds ids. Nothing is read
// behind the last id taken.
template <typename Fn>
void ForEachListId(unsigned int nFirst, va_list args, Fn fnEach)
{
    unsigned int nId = nFirst;
    for (int nCount = 0; nId != 0; ) {
        fnEach(nId);
        if (++nCount == CMyMsgHandler::kMaxListIds)
            break;
        nId = va_arg(args, unsigned int);
    }
}

} // namespace

CMyMsgHandler::~CMyMsgHandler()
{
    RemoveAll();
}

void CMyMsgHandler::Reserved()
{
}

void CMyMsgHandler::Register(IMyMsgReceiver* pReceiver, unsigned int nMsgId, ...)
{
    if (pReceiver == nullptr || nMsgId == 0)
        return;
    va_list args;
    va_start(args, nMsgId);
    try {
        // emplace keeps an existing entry: the first registration of an id wins.
        ForEachListId(nMsgId, args, [&](unsigned int nId) { m_mapHandler.emplace(nId, pReceiver); });
    } catch (const std::bad_alloc&) {
        // Out of memory: the ids added so far stay, the rest of the list is dropped.
    }
    va_end(args);
}

void CMyMsgHandler::Unregister(IMyMsgReceiver* pReceiver, unsigned int nMsgId, ...)
{
    if (pReceiver == nullptr || nMsgId == 0)
        return;
    va_list args;
    va_start(args, nMsgId);
    // Whichever receiver holds the id loses it: pReceiver is only a null test.
    ForEachListId(nMsgId, args, [&](unsigned int nId) { m_mapHandler.erase(nId); });
    va_end(args);
}

int CMyMsgHandler::Dispatch(unsigned int nMsgId, int nParam)
{
    auto it = m_mapHandler.find(nMsgId);
    if (it == m_mapHandler.end() || it->second == nullptr)
        return 0;
    // The receiver may change the map while it runs; the iterator is not used again.
    IMyMsgReceiver* pReceiver = it->second;
    pReceiver->OnMessage(nMsgId, nParam);
    return 1;
}

void CMyMsgHandler::RemoveAll()
{
    m_mapHandler.clear();
}

IMyMsgHandler* QueryMyMsgHandler()
{
    if (g_pMsgHandler == nullptr)
        g_pMsgHandler = new (std::nothrow) CMyMsgHandler;
    return g_pMsgHandler;
}

void DestroyMyMsgHandler()
{
    CMyMsgHandler* pHandler = g_pMsgHandler;
    if (pHandler == nullptr)
        return;
    // Nothing may leave an exported function; the pointer is null in every case.
    platform::Guarded([pHandler] {
        pHandler->RemoveAll();
        g_pMsgHandler = nullptr;
        delete pHandler;
    });
    g_pMsgHandler = nullptr;
}
