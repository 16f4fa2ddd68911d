// The message handler registry: routes numbered messages to host objects.
#pragma once

#include "VelExport.h"

// Implemented by the host; the registry calls only OnMessage.
class IMyMsgReceiver {
public:
    virtual void OnMessage(unsigned int nMsgId, int nParam) = 0;

protected:
    ~IMyMsgReceiver() = default;   // the host owns its receivers
};

class IMyMsgHandler {
public:
    virtual void Reserved() = 0;                                  // does nothing
    // Ids follow nMsgId as variable arguments (unsigned int), ended by 0; at
    // most 100 are read.
    virtual void Register(IMyMsgReceiver* pReceiver, unsigned int nMsgId, ...) = 0;
    virtual void Unregister(IMyMsgReceiver* pReceiver, unsigned int nMsgId, ...) = 0;
    virtual int  Dispatch(unsigned int nMsgId, int nParam) = 0;   // 1 when a receiver was called

protected:
    ~IMyMsgHandler() = default;    // destroyed only by DestroyMyMsgHandler
};

VELLOGIC_API IMyMsgHandler* QueryMyMsgHandler();   // creates the registry on first use
VELLOGIC_API void           DestroyMyMsgHandler(); // destroys it; safe without one
