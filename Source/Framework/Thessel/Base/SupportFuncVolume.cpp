// Loudspeaker volume through the sound card's simple mixer controls.
#include "SupportFunc.h"
#include "MixerControl.h"

#include <cstdio>

#include <alsa/asoundlib.h>

namespace
{

// The ALSA simple mixer on one open mixer handle.
class AlsaMixerControl : public MixerControl
{
public:
    ~AlsaMixerControl() override { Close(); }

    int Open() override
    {
        Close();
        return snd_mixer_open(&mixer, 0);
    }
    int Attach(const char* szCardName) override { return snd_mixer_attach(mixer, szCardName); }
    int RegisterSimple() override { return snd_mixer_selem_register(mixer, nullptr, nullptr); }
    int Load() override { return snd_mixer_load(mixer); }
    void Close() override
    {
        if (mixer != nullptr)
            snd_mixer_close(mixer);
        mixer = nullptr;
    }

    Element FirstElement() override { return snd_mixer_first_elem(mixer); }
    Element NextElement(Element elem) override { return snd_mixer_elem_next(Elem(elem)); }

    const char* ElementName(Element elem) override
    {
        // Only simple controls have a name through this interface.
        return IsSimple(elem) ? snd_mixer_selem_get_name(Elem(elem)) : "";
    }
    bool IsSimple(Element elem) override
    {
        return snd_mixer_elem_get_type(Elem(elem)) == SND_MIXER_ELEM_SIMPLE;
    }
    bool IsEnumerated(Element elem) override { return snd_mixer_selem_is_enumerated(Elem(elem)) != 0; }
    bool HasPlaybackChannel(Element elem, int nChannel) override
    {
        return snd_mixer_selem_has_playback_channel(Elem(elem), Channel(nChannel)) != 0;
    }

    int GetPlaybackVolumeRange(Element elem, long& nMin, long& nMax) override
    {
        return snd_mixer_selem_get_playback_volume_range(Elem(elem), &nMin, &nMax);
    }
    int GetPlaybackVolume(Element elem, int nChannel, long& nValue) override
    {
        return snd_mixer_selem_get_playback_volume(Elem(elem), Channel(nChannel), &nValue);
    }
    int SetPlaybackVolumeAll(Element elem, long nValue) override
    {
        return snd_mixer_selem_set_playback_volume_all(Elem(elem), nValue);
    }
    int SetPlaybackSwitchAll(Element elem, int nOn) override
    {
        return snd_mixer_selem_set_playback_switch_all(Elem(elem), nOn);
    }

    const char* ErrorText(int nError) override { return snd_strerror(nError); }

private:
    static snd_mixer_elem_t* Elem(Element elem) { return static_cast<snd_mixer_elem_t*>(elem); }
    static snd_mixer_selem_channel_id_t Channel(int nChannel)
    {
        return static_cast<snd_mixer_selem_channel_id_t>(nChannel);
    }

    snd_mixer_t* mixer = nullptr;
};

// The playback channels of which a control must play at least one, in the order tested.
const int supported_channels[] = {
    SND_MIXER_SCHN_FRONT_LEFT, SND_MIXER_SCHN_FRONT_RIGHT,   SND_MIXER_SCHN_REAR_LEFT,
    SND_MIXER_SCHN_REAR_RIGHT, SND_MIXER_SCHN_FRONT_CENTER, SND_MIXER_SCHN_WOOFER,
    SND_MIXER_SCHN_SIDE_LEFT,  SND_MIXER_SCHN_SIDE_RIGHT,
};

const char* const kCardName = "default";

AlsaMixerControl& AlsaMixer()
{
    static AlsaMixerControl alsaMixer;
    return alsaMixer;
}

MixerControl* pMixerControl = nullptr;
MixerControl::Element snd_elem = nullptr;

bool PlaysOnSupportedChannel(MixerControl& control, MixerControl::Element elem)
{
    for (int nChannel : supported_channels)
    {
        if (control.HasPlaybackChannel(elem, nChannel))
            return true;
    }
    return false;
}

// Opens, attaches, registers and loads; prints the first failure.
bool OpenMixer(MixerControl& control)
{
    int nError = control.Open();
    if (nError < 0)
    {
        printf("Error opening mixer: %s \n", control.ErrorText(nError));
        return false;
    }
    if ((nError = control.Attach(kCardName)) < 0)
    {
        printf("Error attaching mixer: %s", control.ErrorText(nError));
        return false;
    }
    if ((nError = control.RegisterSimple()) < 0)
    {
        printf("Error registering mixer: %s", control.ErrorText(nError));
        return false;
    }
    if ((nError = control.Load()) < 0)
    {
        printf("Error loading mixer: %s", control.ErrorText(nError));
        return false;
    }
    return true;
}

// Finds the last acceptable control of that name; a control of that name that is not a
// plain simple one ends the search without a result.
MixerControl::Element FindPlaybackControl(MixerControl& control, const zelkString& sMatchElement)
{
    MixerControl::Element found = nullptr;
    for (MixerControl::Element elem = control.FirstElement(); elem != nullptr;
         elem = control.NextElement(elem))
    {
        if (sMatchElement != control.ElementName(elem))
            continue;
        if (!control.IsSimple(elem) || control.IsEnumerated(elem))
            return nullptr;
        if (PlaysOnSupportedChannel(control, elem))
            found = elem;
    }
    return found;
}

// Turns a control full up and on; szRangeError, when given, is printed if the range
// cannot be read.
void SetControlToMaximum(const char* szName, const char* szRangeError)
{
    if (!LoadAndInitializeMixer(szName))
        return;
    MixerControl& control = GetMixerControl();
    long nMin = 0;
    long nMax = 0;
    if (control.GetPlaybackVolumeRange(snd_elem, nMin, nMax) < 0)
    {
        if (szRangeError != nullptr)
            printf("%s\n", szRangeError);
    }
    else
    {
        control.SetPlaybackSwitchAll(snd_elem, 1);
        control.SetPlaybackVolumeAll(snd_elem, nMax);
    }
    ReleaseMixer();
}

} // namespace

MixerControl* SetMixerControl(MixerControl* pControl)
{
    MixerControl* pPrevious = &GetMixerControl();
    pMixerControl = pControl;
    return pPrevious;
}

MixerControl& GetMixerControl()
{
    return pMixerControl != nullptr ? *pMixerControl : AlsaMixer();
}

MixerControl::Element GetMixerElement()
{
    return snd_elem;
}

void ReleaseMixer()
{
    GetMixerControl().Close();
    snd_elem = nullptr;
}

bool LoadAndInitializeMixer(zelkString sMatchElement)
{
    MixerControl& control = GetMixerControl();
    snd_elem = nullptr;
    // A mixer that cannot be used is closed here, so no call leaves one open.
    if (!OpenMixer(control))
    {
        ReleaseMixer();
        return false;
    }
    snd_elem = FindPlaybackControl(control, sMatchElement);
    if (snd_elem == nullptr)
    {
        ReleaseMixer();
        return false;
    }
    return true;
}

std::int32_t SupportFunc::volumeLevel = -1;

bool SupportFunc::SetVolumeLevel(int nLevelAsPercentage)
{
    if (static_cast<unsigned int>(nLevelAsPercentage) > 100)
        return false;

    ReleaseMixer();
    if (LoadAndInitializeMixer("Master"))
    {
        MixerControl& control = GetMixerControl();
        long nMin = 0;
        long nMax = 0;
        if (control.GetPlaybackVolumeRange(snd_elem, nMin, nMax) < 0)
        {
            printf("error getting volume range\n");
        }
        else
        {
            control.SetPlaybackSwitchAll(snd_elem, 1);
            double dValue = (nMax - nMin) * (nLevelAsPercentage / 100.0) + nMin;
            control.SetPlaybackVolumeAll(snd_elem, static_cast<long>(dValue));
        }
        ReleaseMixer();
    }

    SetControlToMaximum("PCM", "error getting PCM volume range");
    SetControlToMaximum("Front", "error getting PCM volume range");
    return true;
}

bool SupportFunc::SetVolumeLevel(int nLevelAsPercentage, bool volumeRaised)
{
    if (nLevelAsPercentage < 0 || nLevelAsPercentage > 100)
        return false;
    volumeLevel = nLevelAsPercentage;
    if (!volumeRaised)
        return SetVolumeLevel(nLevelAsPercentage);
    int nRaised = nLevelAsPercentage + 20;
    return SetVolumeLevel(nRaised > 100 ? 100 : nRaised);
}

bool SupportFunc::SetVolumeMute(bool bMute)
{
    if (LoadAndInitializeMixer("Master"))
    {
        GetMixerControl().SetPlaybackSwitchAll(snd_elem, bMute ? 0 : 1);
        ReleaseMixer();
    }
    return true;
}

int SupportFunc::GetSystemVolumeLevel()
{
    int nLevel = 0;
    if (LoadAndInitializeMixer("Master"))
    {
        MixerControl& control = GetMixerControl();
        long nMin = 0;
        long nMax = 0;
        long nCurrent = 0;
        // An empty range has no position to report; it reads as 0 like an unreadable one.
        if (control.GetPlaybackVolumeRange(snd_elem, nMin, nMax) >= 0 &&
            control.GetPlaybackVolume(snd_elem, SND_MIXER_SCHN_FRONT_RIGHT, nCurrent) >= 0 &&
            nMax != nMin)
        {
            double dPercent = static_cast<double>(nCurrent - nMin) / (nMax - nMin) * 100 + 0.5;
            nLevel = static_cast<int>(dPercent);
        }
        ReleaseMixer();
    }
    SetControlToMaximum("PCM", nullptr);
    return nLevel;
}

int SupportFunc::GetVolumeLevel()
{
    if (volumeLevel == -1)
        volumeLevel = GetSystemVolumeLevel();
    return volumeLevel;
}

bool SupportFunc::GetVolumeMute()
{
    return GetVolumeLevel() <= 1;
}
