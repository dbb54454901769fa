// AudioEventProcessor: turns an audio event document into command packets for the audio
// device. The audio device makes one through the devices factory, names it, gives it the
// device thread, initialises it once and then hands it every "ProcessAudioEvent" document.
//
// Threads: every operation runs on the audio device thread.
#pragma once

#include "Torvik.h"

class DeviceThreadBase;
class XMLDataWrapper;

class AudioEventProcessor : public Torvik
{
public:
    AudioEventProcessor() : Torvik(false) { GenerateClassName("AudioEventProcessor"); }
    ~AudioEventProcessor() override {}

    virtual void Initialize() = 0;
    // pThread: receives the command packets; not owned. Set before the first event.
    virtual void SetAudioDeviceThreadPtr(DeviceThreadBase* pThread) = 0;
    // pData stays the caller's.
    virtual void ProcessAudioEvent(XMLDataWrapper* pData) = 0;
};
