// The few sound-mixer calls that the volume operations of SupportFunc make, behind an
// interface: the library uses the ALSA mixer, and tests put a stand-in mixer with named
// controls in its place, since lane build machines have no sound card.
//
// The mixer is process-wide and unlocked: the volume operations and the functions below
// must not run on two threads at the same time.
#pragma once

#include "ZelkString.h"

class MixerControl
{
public:
    // A control of the open mixer; valid only while the mixer stays open.
    typedef void* Element;

    virtual ~MixerControl() {}

    // Each returns 0 on success or a negative error number (ErrorText turns it into text).
    virtual int Open() = 0;
    virtual int Attach(const char* szCardName) = 0;
    virtual int RegisterSimple() = 0;
    virtual int Load() = 0;
    // Releases the mixer if one is open; harmless otherwise.
    virtual void Close() = 0;

    // Walks the controls in the mixer's order; null at the end.
    virtual Element FirstElement() = 0;
    virtual Element NextElement(Element elem) = 0;

    // The returned text belongs to the mixer and lives as long as the control.
    virtual const char* ElementName(Element elem) = 0;
    virtual bool IsSimple(Element elem) = 0;
    virtual bool IsEnumerated(Element elem) = 0;
    // nChannel in ALSA's numbering: 0 front left, 1 front right ... 7 side right.
    virtual bool HasPlaybackChannel(Element elem, int nChannel) = 0;

    virtual int GetPlaybackVolumeRange(Element elem, long& nMin, long& nMax) = 0;
    virtual int GetPlaybackVolume(Element elem, int nChannel, long& nValue) = 0;
    virtual int SetPlaybackVolumeAll(Element elem, long nValue) = 0;
    virtual int SetPlaybackSwitchAll(Element elem, int nOn) = 0;

    // The returned text is static.
    virtual const char* ErrorText(int nError) = 0;
};

// Installs the mixer that the volume operations use and returns the one used before.
// Null puts the ALSA mixer back. The caller keeps ownership of pControl and keeps it
// alive until it is replaced; call only while no volume operation runs (tests do this).
MixerControl* SetMixerControl(MixerControl* pControl);

// Opens the card "default" and finds the playback control named sMatchElement (exact,
// case-sensitive). True: the mixer is open and GetMixerElement gives the control; the
// caller works on it through GetMixerControl and then calls ReleaseMixer. False: the
// mixer is already released and the reason, if a mixer call failed, is printed.
bool LoadAndInitializeMixer(zelkString sMatchElement);

// The mixer in use; owned by the library (or by whoever installed it).
MixerControl& GetMixerControl();

// The control found by the last true LoadAndInitializeMixer; null while no mixer is open.
MixerControl::Element GetMixerElement();

// Closes the mixer and forgets the control.
void ReleaseMixer();
