/*
 * Checks how SupportFunc sets, mutes and reads the sound card's volume, using a mixer held in
 * memory instead of hardware. The fixture hands that mixer to SetMixerControl, after which
 * LoadAndInitializeMixer, ReleaseMixer and the SupportFunc operations all work on the controls a
 * test has added. Tests then compare raw values, the ordered list of changes, the open and close
 * counts and the text printed to stdout. SupportFunc::volumeLevel is shared static state in which
 * -1 means the level is not known yet, so it is reset before each fixture test. The last two tests
 * use the real ALSA library and skip themselves where a card is present.
 */
#include "MixerControl.h"
#include "SupportFunc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <glob.h>

namespace
{

// A mixer of named controls in memory. Records every change as "<name> switch=<n>" or
// "<name> volume=<n>" in order, and counts opens and closes.
class FakeMixer : public MixerControl
{
public:
    // The defaults describe an ordinary playback control that is switched on and has front left
    // and front right, channels 0 and 1 in ALSA's numbering. A test changes just the fields its
    // case is about.
    struct Control
    {
        std::string name;
        long nMin = 0;
        long nMax = 31;
        long nValue = 0;
        int nSwitch = 1;
        bool bSimple = true;
        bool bEnumerated = false;
        std::vector<int> channels = {0, 1};
        bool bRangeFails = false;
        bool bReadFails = false;
    };

    // Returns the new control so that a test can adjust it in the same statement. The reference
    // holds until controls is cleared.
    Control& Add(const std::string& name, long nMin = 0, long nMax = 31)
    {
        Control control;
        control.name = name;
        control.nMin = nMin;
        control.nMax = nMax;
        controls.push_back(control);
        return controls.back();
    }

    int Open() override
    {
        ++nOpens;
        // A failed open leaves the mixer closed, so a Close that follows it is not counted.
        bOpen = nOpenError == 0;
        return nOpenError;
    }
    int Attach(const char* szCardName) override
    {
        cardName = szCardName;
        return nAttachError;
    }
    int RegisterSimple() override { return nRegisterError; }
    int Load() override { return nLoadError; }
    void Close() override
    {
        // Closing a mixer that is not open is allowed and not counted, which lets tests compare
        // nCloses directly with nOpens.
        if (bOpen)
            ++nCloses;
        bOpen = false;
    }

    Element FirstElement() override { return controls.empty() ? nullptr : &controls.front(); }
    Element NextElement(Element elem) override
    {
        // Writing the bound as i + 1 keeps it right for an empty list, where size() - 1 would wrap
        // around. The last control, like an unknown handle, gives null and so ends the walk.
        for (size_t i = 0; i + 1 < controls.size(); ++i)
        {
            if (&controls[i] == elem)
                return &controls[i + 1];
        }
        return nullptr;
    }

    const char* ElementName(Element elem) override { return Get(elem).name.c_str(); }
    bool IsSimple(Element elem) override { return Get(elem).bSimple; }
    bool IsEnumerated(Element elem) override { return Get(elem).bEnumerated; }
    bool HasPlaybackChannel(Element elem, int nChannel) override
    {
        for (int n : Get(elem).channels)
        {
            if (n == nChannel)
                return true;
        }
        return false;
    }

    int GetPlaybackVolumeRange(Element elem, long& nMin, long& nMax) override
    {
        Control& control = Get(elem);
        // Fails before the outputs are written, so the caller's variables keep what they held.
        // Negative results are ALSA's way of reporting an error.
        if (control.bRangeFails)
            return -22;
        nMin = control.nMin;
        nMax = control.nMax;
        return 0;
    }
    int GetPlaybackVolume(Element elem, int nChannel, long& nValue) override
    {
        Control& control = Get(elem);
        // Reading a channel the control does not have fails as well; the "no front right channel"
        // case relies on this.
        if (control.bReadFails || !HasPlaybackChannel(elem, nChannel))
            return -22;
        nValue = control.nValue;
        return 0;
    }
    int SetPlaybackVolumeAll(Element elem, long nValue) override
    {
        // Stores the value without checking it against the range, so a wrongly scaled volume shows
        // up in the test instead of being corrected here.
        Control& control = Get(elem);
        control.nValue = nValue;
        changes.push_back(control.name + " volume=" + std::to_string(nValue));
        return 0;
    }
    int SetPlaybackSwitchAll(Element elem, int nOn) override
    {
        Control& control = Get(elem);
        control.nSwitch = nOn;
        changes.push_back(control.name + " switch=" + std::to_string(nOn));
        return 0;
    }

    // The failure tests use -2 so that the message proves the error number was passed on to this
    // method.
    const char* ErrorText(int nError) override { return nError == -2 ? "No such device" : "Failure"; }

    // Finds the first control with exactly this name. A miss fails the test but still has to
    // return a reference, so call it only while there is at least one control.
    Control& Named(const std::string& name)
    {
        for (Control& control : controls)
        {
            if (control.name == name)
                return control;
        }
        ADD_FAILURE() << "no control " << name;
        return controls.front();
    }

    // A deque keeps element addresses stable while controls are added.
    std::deque<Control> controls;
    std::vector<std::string> changes;
    std::string cardName;
    int nOpenError = 0;
    int nAttachError = 0;
    int nRegisterError = 0;
    int nLoadError = 0;
    int nOpens = 0;
    int nCloses = 0;
    bool bOpen = false;

private:
    // The methods that take a handle to inspect or change a control come through here, so using
    // one after Close or before Open fails the test. A handle is simply the address of an entry in
    // controls.
    Control& Get(Element elem)
    {
        EXPECT_TRUE(bOpen) << "control used while the mixer is closed";
        return *static_cast<Control*>(elem);
    }
};

// Installs a fake mixer for the test and puts the ALSA one back afterwards.
class VolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The level outlives a test because it is static; without the reset GetVolumeLevel would
        // answer with a value left by an earlier test.
        SupportFunc::volumeLevel = -1;
        SetMixerControl(&fake);
    }
    void TearDown() override
    {
        // Has to happen before the fixture is destroyed, since fake is a member of it and the
        // installed pointer would otherwise outlive the mixer.
        SetMixerControl(nullptr);
        EXPECT_FALSE(fake.bOpen) << "an operation left the mixer open";
    }

    // A card with the three controls the operations use.
    void AddUsualControls()
    {
        fake.Add("Master", 0, 31);
        fake.Add("PCM", 0, 255);
        fake.Add("Front", 0, 64);
    }

    std::string CapturedOutput()
    {
        // Text may still sit in stdio's buffer; flushing moves it into the capture before that is
        // read. CaptureStdout must have been called first.
        fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    FakeMixer fake;
};

struct LevelCase
{
    long nMin;
    long nMax;
    int nLevel;
    long nExpectedRaw;
};

TEST_F(VolumeTest, SetVolumeLevelScalesThePercentageOntoTheMasterRange)
{
    // The offset from the minimum is the percentage of the span with its fraction dropped: 50 on
    // 0..31 is 15.5 and gives 15, 99 gives 30.69 and so 30. Ranges need not start at zero: 25 on
    // -100..0 is -100 + 25 = -75. A range of one value gives that value for any level.
    const LevelCase cases[] = {
        {0, 31, 50, 15},  {0, 31, 100, 31}, {0, 31, 0, 0},       {0, 31, 1, 0},
        {0, 31, 99, 30},  {0, 255, 33, 84}, {-100, 0, 50, -50},  {-100, 0, 25, -75},
        {10, 20, 50, 15}, {5, 5, 70, 5},
    };
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE("range " + std::to_string(c.nMin) + ".." + std::to_string(c.nMax) + " level " +
                     std::to_string(c.nLevel));
        // Without clearing, Named would go on returning the "Master" of the first case.
        fake.controls.clear();
        fake.Add("Master", c.nMin, c.nMax);
        EXPECT_TRUE(SupportFunc::SetVolumeLevel(c.nLevel));
        EXPECT_EQ(c.nExpectedRaw, fake.Named("Master").nValue);
        EXPECT_EQ(1, fake.Named("Master").nSwitch);
    }
}

TEST_F(VolumeTest, SetVolumeLevelSetsMasterThenTurnsPcmAndFrontFullUp)
{
    AddUsualControls();
    fake.Named("Master").nSwitch = 0;
    fake.Named("PCM").nSwitch = 0;

    EXPECT_TRUE(SupportFunc::SetVolumeLevel(50));

    // Only Master follows the percentage, 50 on 0..31 being 15; PCM and Front go to their maximum.
    // The switch is turned on before the volume is set, even for Front, which was on already.
    const std::vector<std::string> expected = {
        "Master switch=1", "Master volume=15", "PCM switch=1",
        "PCM volume=255",  "Front switch=1",   "Front volume=64",
    };
    EXPECT_EQ(expected, fake.changes);
    EXPECT_EQ("default", fake.cardName);
    // The mixer is opened and closed once for each of the three controls, not held open across
    // them.
    EXPECT_EQ(3, fake.nOpens);
    EXPECT_EQ(3, fake.nCloses);
}

TEST_F(VolumeTest, SetVolumeLevelRejectsLevelsOutsideTheRangeWithoutTouchingAnything)
{
    AddUsualControls();
    SupportFunc::volumeLevel = 40;
    // The asked level is checked before any raise: -1 with the raise of 20 would be 19 and in
    // range, yet it is refused. A refusal neither opens the mixer nor changes the remembered
    // level.
    for (int nLevel : {101, -1, 1000, -100})
    {
        SCOPED_TRACE(nLevel);
        EXPECT_FALSE(SupportFunc::SetVolumeLevel(nLevel));
        EXPECT_FALSE(SupportFunc::SetVolumeLevel(nLevel, false));
        EXPECT_FALSE(SupportFunc::SetVolumeLevel(nLevel, true));
    }
    EXPECT_EQ(0, fake.nOpens);
    EXPECT_EQ(40, SupportFunc::volumeLevel);
}

TEST_F(VolumeTest, SetVolumeLevelGoesOnWithoutMissingOrBrokenControls)
{
    // The lambdas capture nothing, so they convert to plain function pointers, and each one builds
    // its card from scratch.
    struct Case
    {
        const char* szDescription;
        void (*setUp)(FakeMixer&);
        std::vector<std::string> changes;
        std::string output;
    };
    // A control that is absent is passed over silently, while one whose range cannot be read
    // prints a line and keeps its switch and volume. PCM and Front print the same text, hence the
    // doubled line. The operation returns true in all of these cases, so the result does not tell
    // whether a control was changed.
    const Case cases[] = {
        {"no Front control",
         [](FakeMixer& m) {
             m.Add("Master");
             m.Add("PCM", 0, 255);
         },
         {"Master switch=1", "Master volume=15", "PCM switch=1", "PCM volume=255"},
         ""},
        {"no Master control",
         [](FakeMixer& m) {
             m.Add("PCM", 0, 255);
             m.Add("Front", 0, 64);
         },
         {"PCM switch=1", "PCM volume=255", "Front switch=1", "Front volume=64"},
         ""},
        {"Master range unreadable",
         [](FakeMixer& m) {
             m.Add("Master").bRangeFails = true;
             m.Add("PCM", 0, 255);
         },
         {"PCM switch=1", "PCM volume=255"},
         "error getting volume range\n"},
        {"PCM and Front ranges unreadable",
         [](FakeMixer& m) {
             m.Add("Master");
             m.Add("PCM").bRangeFails = true;
             m.Add("Front").bRangeFails = true;
         },
         {"Master switch=1", "Master volume=15"},
         "error getting PCM volume range\nerror getting PCM volume range\n"},
        {"names match case-sensitively",
         [](FakeMixer& m) {
             m.Add("master");
             m.Add("Master ");
             m.Add("pcm");
         },
         {},
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szDescription);
        fake.controls.clear();
        fake.changes.clear();
        c.setUp(fake);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(SupportFunc::SetVolumeLevel(50));
        EXPECT_EQ(c.output, CapturedOutput());
        EXPECT_EQ(c.changes, fake.changes);
        // Both counts run on through the cases, so this also catches a mixer left open on one of
        // the paths that skip a control.
        EXPECT_EQ(fake.nOpens, fake.nCloses);
    }
}

TEST_F(VolumeTest, LoadAndInitializeMixerAcceptsOnlyPlainPlaybackControls)
{
    struct Case
    {
        const char* szDescription;
        void (*setUp)(FakeMixer&);
        bool bFound;
        int nFoundIndex;
    };
    // A control needs a playback channel among those looked at: 7 is enough, 8 is not. Of several
    // acceptable controls the last one wins, as index 2 shows, and a capture-only one does not
    // displace an earlier match. An enumerated control of the same name ends the search as a
    // failure, even with good ones before and after it.
    const Case cases[] = {
        {"plays front left", [](FakeMixer& m) { m.Add("Master").channels = {0}; }, true, 0},
        {"plays only side right", [](FakeMixer& m) { m.Add("Master").channels = {7}; }, true, 0},
        {"plays only rear centre", [](FakeMixer& m) { m.Add("Master").channels = {8}; }, false, -1},
        {"capture only", [](FakeMixer& m) { m.Add("Master").channels = {}; }, false, -1},
        {"enumerated", [](FakeMixer& m) { m.Add("Master").bEnumerated = true; }, false, -1},
        {"not simple", [](FakeMixer& m) { m.Add("Master").bSimple = false; }, false, -1},
        {"last acceptable of two",
         [](FakeMixer& m) {
             m.Add("Master");
             m.Add("Other");
             m.Add("Master");
         },
         true, 2},
        {"capture-only duplicate is skipped",
         [](FakeMixer& m) {
             m.Add("Master");
             m.Add("Master").channels = {};
         },
         true, 0},
        {"enumerated duplicate ends the search",
         [](FakeMixer& m) {
             m.Add("Master");
             m.Add("Master").bEnumerated = true;
             m.Add("Master");
         },
         false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szDescription);
        fake.controls.clear();
        c.setUp(fake);
        const int nClosesBefore = fake.nCloses;
        bool bFound = LoadAndInitializeMixer("Master");
        EXPECT_EQ(c.bFound, bFound);
        if (bFound)
        {
            // Handles are compared as addresses, so this tells apart controls of the same name.
            // The index is used only on success, so the -1 of the other cases is not applied.
            EXPECT_EQ(static_cast<MixerControl::Element>(&fake.controls[c.nFoundIndex]), GetMixerElement());
            EXPECT_TRUE(fake.bOpen);
            // On success the mixer stays open and the caller has to release it; on failure it has
            // been closed already. The checks below therefore hold for both paths, with exactly
            // one more close per case.
            ReleaseMixer();
        }
        EXPECT_EQ(nullptr, GetMixerElement());
        EXPECT_FALSE(fake.bOpen);
        EXPECT_EQ(nClosesBefore + 1, fake.nCloses);
    }
}

TEST_F(VolumeTest, LoadAndInitializeMixerPrintsTheStepThatFailedAndClosesTheMixer)
{
    struct Case
    {
        // Points to the error field of one FakeMixer step, so that a single loop can make a
        // different step fail each time.
        int FakeMixer::*pStep;
        std::string output;
    };
    // The cases follow the order in which the steps run. The texts are compared in full: the
    // opening message ends with a space and a newline, the other three with neither.
    const Case cases[] = {
        {&FakeMixer::nOpenError, "Error opening mixer: No such device \n"},
        {&FakeMixer::nAttachError, "Error attaching mixer: No such device"},
        {&FakeMixer::nRegisterError, "Error registering mixer: No such device"},
        {&FakeMixer::nLoadError, "Error loading mixer: No such device"},
    };
    fake.Add("Master");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.output);
        fake.*c.pStep = -2;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadAndInitializeMixer("Master"));
        EXPECT_EQ(c.output, CapturedOutput());
        EXPECT_FALSE(fake.bOpen);
        EXPECT_EQ(nullptr, GetMixerElement());
        // Clearing the error again lets the next case get past this step and fail at its own.
        fake.*c.pStep = 0;
    }
}

TEST_F(VolumeTest, SetVolumeMuteSwitchesMasterAndLeavesTheRememberedLevel)
{
    AddUsualControls();
    SupportFunc::volumeLevel = 60;

    EXPECT_TRUE(SupportFunc::SetVolumeMute(true));
    EXPECT_EQ(0, fake.Named("Master").nSwitch);
    EXPECT_TRUE(SupportFunc::SetVolumeMute(false));
    EXPECT_EQ(1, fake.Named("Master").nSwitch);

    const std::vector<std::string> expected = {"Master switch=0", "Master switch=1"};
    EXPECT_EQ(expected, fake.changes);
    EXPECT_EQ(60, SupportFunc::volumeLevel);
    // The answer comes from the remembered level of 60, not from Master's switch, and muting does
    // not alter that level.
    EXPECT_FALSE(SupportFunc::GetVolumeMute());

    fake.controls.clear();
    EXPECT_TRUE(SupportFunc::SetVolumeMute(true)) << "no Master control";
}

TEST_F(VolumeTest, GetSystemVolumeLevelRoundsMasterHalfUpAndTurnsPcmFullUp)
{
    struct Case
    {
        long nMin;
        long nMax;
        long nRaw;
        int nExpected;
    };
    // The share of the span is rounded half up: 16 of 31 is 51.6 and gives 52, 1 of 200 is 0.5 and
    // gives 1, 3 of 200 is 1.5 and gives 2. A range of one value has no span to divide by and
    // gives 0.
    const Case cases[] = {
        {0, 31, 16, 52}, {0, 31, 15, 48}, {0, 31, 31, 100}, {0, 31, 0, 0},
        {0, 200, 1, 1},  {0, 200, 3, 2},  {-50, 50, 0, 50}, {5, 5, 5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nRaw) + " on " + std::to_string(c.nMin) + ".." + std::to_string(c.nMax));
        fake.controls.clear();
        fake.changes.clear();
        fake.Add("Master", c.nMin, c.nMax).nValue = c.nRaw;
        fake.Add("PCM", 0, 255);
        EXPECT_EQ(c.nExpected, SupportFunc::GetSystemVolumeLevel());
        // Reading has a side effect: PCM is switched on and set to its maximum, while Master is
        // left as it is.
        const std::vector<std::string> expected = {"PCM switch=1", "PCM volume=255"};
        EXPECT_EQ(expected, fake.changes);
    }
    // The level that was read is returned but not remembered; storing it is left to the caller.
    EXPECT_EQ(-1, SupportFunc::volumeLevel);
}

TEST_F(VolumeTest, GetSystemVolumeLevelIsZeroWhenMasterCannotBeRead)
{
    struct Case
    {
        const char* szDescription;
        void (*setUp)(FakeMixer&);
    };
    // In the last case Master is accepted because it plays front left, but the level is read from
    // front right, and that read fails.
    const Case cases[] = {
        {"no Master", [](FakeMixer& m) { m.Add("PCM"); }},
        {"range fails", [](FakeMixer& m) { m.Add("Master").bRangeFails = true; }},
        {"volume read fails", [](FakeMixer& m) { m.Add("Master").bReadFails = true; }},
        {"no front right channel", [](FakeMixer& m) { m.Add("Master").channels = {0}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szDescription);
        fake.controls.clear();
        c.setUp(fake);
        // With 20 on 0..31 a successful read would give 65, so a result of 0 can only come from
        // the failure.
        for (FakeMixer::Control& control : fake.controls)
            control.nValue = 20;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(0, SupportFunc::GetSystemVolumeLevel());
        // These failures print nothing, unlike setting the volume, which reports an unreadable
        // Master range.
        EXPECT_EQ("", CapturedOutput());
    }
}

TEST_F(VolumeTest, TwoArgumentSetVolumeLevelRemembersTheAskedLevelAndRaisesTheCard)
{
    struct Case
    {
        int nLevel;
        bool bRaised;
        long nExpectedRaw; // on a 0..100 "Master"
        bool bMute;
    };
    // Raising adds 20 and stops at 100: 50 becomes 70, while 90 would be 110 and becomes 100. The
    // level remembered is the one asked for, without the raise. Mute means a remembered level
    // below 2, so asking for 0 raised counts as mute although the card is set to 20.
    const Case cases[] = {
        {90, true, 100, false}, {50, true, 70, false}, {80, true, 100, false}, {50, false, 50, false},
        {0, false, 0, true},    {1, false, 1, true},   {2, false, 2, false},   {0, true, 20, true},
        {100, false, 100, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nLevel) + (c.bRaised ? " raised" : ""));
        fake.controls.clear();
        // No case expects 33, so a match proves that the volume was written.
        fake.Add("Master", 0, 100).nValue = 33;
        EXPECT_TRUE(SupportFunc::SetVolumeLevel(c.nLevel, c.bRaised));
        EXPECT_EQ(c.nExpectedRaw, fake.Named("Master").nValue);
        EXPECT_EQ(c.nLevel, SupportFunc::volumeLevel);
        EXPECT_EQ(c.nLevel, SupportFunc::GetVolumeLevel()) << "answers from memory, not the card";
        EXPECT_EQ(c.bMute, SupportFunc::GetVolumeMute());
    }
}

TEST_F(VolumeTest, GetVolumeLevelReadsTheCardOnlyWhileTheLevelIsUnknown)
{
    fake.Add("Master", 0, 31).nValue = 16;
    fake.Add("PCM", 0, 255).nValue = 10;

    EXPECT_EQ(52, SupportFunc::GetVolumeLevel());
    EXPECT_EQ(255, fake.Named("PCM").nValue) << "the first read turns PCM full up";
    const int nOpensAfterFirstRead = fake.nOpens;

    // Changed behind the operations' back: the second answer is still 52 and the open count stays
    // the same, so a change made by another program goes unnoticed once a level is remembered.
    fake.Named("Master").nValue = 0;
    EXPECT_EQ(52, SupportFunc::GetVolumeLevel());
    EXPECT_FALSE(SupportFunc::GetVolumeMute());
    EXPECT_EQ(nOpensAfterFirstRead, fake.nOpens);
}

TEST_F(VolumeTest, GetVolumeMuteIsTrueForAQuietCard)
{
    fake.Add("Master", 0, 100).nValue = 1;
    // With the level unknown, the question reads the card first. 1 percent still counts as mute,
    // and the level found is remembered, as the next line checks.
    EXPECT_TRUE(SupportFunc::GetVolumeMute());
    EXPECT_EQ(1, SupportFunc::volumeLevel);
}

bool MachineHasSoundCard()
{
    glob_t found;
    // ALSA gives a card a control device under this path. glob returns 0 only if something
    // matched, so a machine without such a device yields false.
    bool bCard = glob("/dev/snd/controlC*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return bCard;
}

// The real ALSA library on a machine without a sound card: every control fails to
// attach, and the operations still answer as on a card without controls.
TEST(VolumeWithoutSoundCard, SetVolumeLevelPrintsAMixerErrorPerControlAndSucceeds)
{
    // Without this guard the test would change the volume of the machine it runs on. No fixture is
    // used, so the calls reach the ALSA mixer and not the fake.
    if (MachineHasSoundCard())
        GTEST_SKIP() << "this machine has a sound card; its volume is left alone";

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(SupportFunc::SetVolumeLevel(50));
    fflush(stdout);
    std::string output = ::testing::internal::GetCapturedStdout();

    size_t nErrors = 0;
    // Searching on from nPos + 1 steps past the match just counted. Three are expected, one each
    // for Master, PCM and Front, as every control is attempted even after the one before it
    // failed.
    for (size_t nPos = output.find("Error "); nPos != std::string::npos; nPos = output.find("Error ", nPos + 1))
        ++nErrors;
    EXPECT_EQ(3u, nErrors) << output;
    // Position 0 means the output begins with this text, so opening worked and attaching was the
    // first step to fail.
    EXPECT_EQ(0u, output.find("Error attaching mixer: ")) << output;
    EXPECT_EQ(nullptr, GetMixerElement());
}

TEST(VolumeWithoutSoundCard, GetSystemVolumeLevelIsZero)
{
    if (MachineHasSoundCard())
        GTEST_SKIP() << "this machine has a sound card; its volume is left alone";

    // A value that neither call should touch: the read answers 0 without storing it, and muting
    // succeeds without a card and leaves the level alone, so 33 must still be there at the end.
    SupportFunc::volumeLevel = 33;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, SupportFunc::GetSystemVolumeLevel());
    EXPECT_TRUE(SupportFunc::SetVolumeMute(true));
    fflush(stdout);
    std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("Error attaching mixer: ")) << output;
    EXPECT_EQ(33, SupportFunc::volumeLevel);
}

} // namespace
