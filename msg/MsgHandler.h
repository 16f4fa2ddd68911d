// The message handler registry behind IMyMsgHandler: message id -> receiver.
#pragma once

#include <map>

#include <vellogic/MyMsgHandler.h>

class CMyMsgHandler : public IMyMsgHandler {
public:
                    CMyMsgHandler() = default;
    virtual         ~CMyMsgHandler();                              // empties the map

    void            Reserved() override;                           // does nothing
    void            Register(IMyMsgReceiver* pReceiver, unsigned int nMsgId, ...) override;
    void            Unregister(IMyMsgReceiver* pReceiver, unsigned int nMsgId, ...) override;
    int             Dispatch(unsigned int nMsgId, int nParam) override;

    void            RemoveAll();                                   // receivers untouched

    // The most ids one list gives; ids behind it are not read.
    static constexpr int kMaxListIds = 100;

private:
    std::map<unsigned int, IMyMsgReceiver*> m_mapHandler;
};

// The live registry, null when there is none. Written only by
// QueryMyMsgHandler and DestroyMyMsgHandler.
extern CMyMsgHandler* g_pMsgHandler;
