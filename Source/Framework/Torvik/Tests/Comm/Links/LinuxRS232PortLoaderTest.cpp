// The serial port settings on a real pseudo-terminal: the speed table with the rate kept
// as configured, parity, character size, stop bits, flow control and raw mode as the slave
// reads them back, bits left as the device had them, and the failures that apply nothing.
#include "FramerTestFixture.h"
#include "LinuxRS232PortLoader.h"
#include "SerialParametersType.h"
#include "SerialTestSupport.h"
#include "TorvikFactory.h"

namespace
{

using SerialTesting::LoadParameters;
using SerialTesting::PtyPair;

// Each test applies serial settings to the slave side of a pseudo-terminal and compares the
// terminal attributes that result. Apply opens a new pair for each call, so one table row cannot
// inherit settings from the row before. It returns what the slave reads back and leaves the
// loader's own view in m_nBaud and m_applied, which describe the latest call only and must be
// checked before the next one. The tests about unread input hold their own pair instead, because
// they look at it after the loader has run.
class LinuxRS232PortLoaderTest : public FramerTestFixture
{
protected:
    // Initialize on the slave of a fresh pair whose setting starts from `before`; the
    // setting read back afterwards.
    termios Apply(const std::string& strSerial, bool& bResult, const termios* pBefore = nullptr)
    {
        PtyPair pty;
        EXPECT_TRUE(pty.Valid());
        if (pBefore != nullptr)
            ::tcsetattr(pty.Slave(), TCSANOW, pBefore);
        std::unique_ptr<CommParametersType> pParams = LoadParameters("<SerialParameters>" + strSerial +
                                                                     "</SerialParameters>");
        EXPECT_NE(nullptr, pParams);
        LinuxRS232PortLoader loader(pParams.get());
        bResult = loader.Initialize(pty.Slave(), pParams.get());
        m_nBaud = loader.GetBaudRate();
        // Copied by value, since the loader is local and ends with this call.
        m_applied = *loader.GetSerialProperties();
        return pty.SlaveSettings();
    }

    // Starts at a value no row configures, not even the row for 0, so an unset rate cannot match.
    int m_nBaud = -1;
    // The setting the loader applied: a pseudo-terminal forces 8 data bits without parity
    // whatever it is given, so those two are checked here.
    termios m_applied{};
};

TEST_F(LinuxRS232PortLoaderTest, TheLineGetsTheTableSpeedWhileTheConfiguredRateIsKept)
{
    // Rates without a line speed of their own fall into two groups: 14400 and 28800 run at 19200
    // and 38400, while 0, 50, 134 and 200 run at 9600. In both groups GetBaudRate still gives the
    // configured number, so 14400 stays 14400.
    const struct
    {
        int nConfigured;
        speed_t line;
    } rows[] = {{75, B75},       {1200, B1200},     {4800, B4800},     {9600, B9600},   {14400, B19200},
                {19200, B19200}, {28800, B38400},   {57600, B57600},   {115200, B115200}, {0, B9600},
                {50, B9600},     {134, B9600},      {200, B9600},      {230400, B230400}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.nConfigured);
        bool bResult = false;
        const termios line = Apply("<BaudRate>" + std::to_string(row.nConfigured) + "</BaudRate>", bResult);
        EXPECT_TRUE(bResult);
        EXPECT_EQ(row.line, ::cfgetospeed(&line));
        EXPECT_EQ(row.line, ::cfgetispeed(&line));
        EXPECT_EQ(row.nConfigured, m_nBaud);
        // The speed table is the one the loader uses.
        EXPECT_EQ(row.line, LinuxRS232PortLoader::LineSpeedFor(row.nConfigured));
    }
}

TEST_F(LinuxRS232PortLoaderTest, ParityCharacterSizeStopBitsAndRawModeAsConfigured)
{
    // Starts from a real terminal's settings rather than zeros, so that fields the rows do not
    // mention hold usable values.
    termios before{};
    {
        PtyPair probe;
        before = probe.SlaveSettings();
    }
    // Odd parity set before, so that "no parity" shows it leaves PARODD alone.
    before.c_cflag |= PARENB | PARODD;
    // Switched on beforehand, so that the zero checks at the end of the loop show the loader
    // clearing them.
    before.c_lflag |= ICANON | ECHO;
    before.c_oflag |= OPOST;
    // The parity column is the expected state of both bits. NONE expects PARODD alone: PARENB is
    // cleared and the odd bit from `before` stays. EVEN has to clear that bit. Sizes of 9 and 0
    // both end as CS8.
    const struct
    {
        const char* szSerial;
        tcflag_t parity;
        tcflag_t size;
        bool bTwoStops;
    } rows[] = {
        {"<Parity>ODD</Parity><DataBits>7</DataBits><StopBits>TWO</StopBits>", PARENB | PARODD, CS7, true},
        {"<Parity>EVEN</Parity><DataBits>5</DataBits>", PARENB, CS5, false},
        {"", PARENB, CS8, false}, // reading starts from even parity and one stop bit
        {"<Parity>NONE</Parity><DataBits>6</DataBits><StopBits>ONE</StopBits>", PARODD, CS6, false},
        {"<Parity>none</Parity><DataBits>9</DataBits><StopBits>1</StopBits>", PARODD, CS8, false},
        {"<DataBits>0</DataBits>", PARENB, CS8, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szSerial);
        bool bResult = false;
        const termios line = Apply(row.szSerial, bResult, &before);
        EXPECT_TRUE(bResult);
        EXPECT_EQ(row.parity, m_applied.c_cflag & (PARENB | PARODD));
        EXPECT_EQ(row.size, m_applied.c_cflag & CSIZE);
        // PARODD survives on the pseudo-terminal although PARENB does not, so this bit can also be
        // compared on the line itself.
        EXPECT_EQ(row.parity & PARODD, line.c_cflag & PARODD);
        EXPECT_EQ(row.bTwoStops, (line.c_cflag & CSTOPB) != 0);
        // With VMIN at 1 a blocking read waits without limit for its first byte and is then
        // satisfied. VTIME counts tenths of a second from that byte.
        EXPECT_EQ(1, line.c_cc[VMIN]);
        EXPECT_EQ(50, line.c_cc[VTIME]);
        EXPECT_EQ(0u, line.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(0u, line.c_oflag & OPOST);
    }
}

TEST_F(LinuxRS232PortLoaderTest, FlowControlSetsOrClearsHardwareHandshakeAndNeverSoftware)
{
    termios before{};
    {
        PtyPair probe;
        before = probe.SlaveSettings();
    }
    before.c_iflag |= IXON | IXOFF | IXANY | IGNCR | ICRNL | INLCR | INPCK;
    // IGNCR is left out because it does not follow the others: HARDWARE clears it, while NONE and
    // SOFTWARE keep it. An unknown word leaves all seven flags as they were.
    const tcflag_t cleared = IXON | IXOFF | IXANY | ICRNL | INLCR | INPCK;
    const struct
    {
        const char* szControl;
        bool bHardware;
        tcflag_t iflagKept;
    } rows[] = {
        {"<Control>HARDWARE</Control>", true, 0},
        {"<Control>NONE</Control>", false, IGNCR},
        {"<Control>SOFTWARE</Control>", false, IGNCR},
        {"<Control>unknown</Control>", false, cleared | IGNCR},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szControl);
        bool bResult = false;
        const termios line = Apply(row.szControl, bResult, &before);
        EXPECT_TRUE(bResult);
        EXPECT_EQ(row.bHardware, (line.c_cflag & CRTSCTS) != 0);
        EXPECT_EQ(row.iflagKept, line.c_iflag & (cleared | IGNCR));
    }
}

TEST_F(LinuxRS232PortLoaderTest, MissingOrInvalidParametersApplyNothingAndKeepUnreadInput)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    pty.Write("waiting");
    // Waits for all seven bytes of "waiting", so that the final count compares against input known
    // to have arrived.
    ASSERT_TRUE(pty.WaitUntilUnread(7));
    const termios before = pty.SlaveSettings();

    std::unique_ptr<CommParametersType> pNoSerial = LoadParameters("<FileName>x</FileName>");
    ASSERT_NE(nullptr, pNoSerial);
    LinuxRS232PortLoader loader(nullptr);
    EXPECT_FALSE(loader.Initialize(pty.Slave(), nullptr));
    EXPECT_FALSE(loader.Initialize(pty.Slave(), pNoSerial.get()));
    EXPECT_FALSE(loader.Initialize(-1, pNoSerial.get()));
    // Parameters never read are not valid.
    SerialParametersType unread(false);
    EXPECT_FALSE(loader.LoadBasicCommProperties(&unread));
    // The same unread parameters are refused by the basic step but accepted by the specific one.
    EXPECT_TRUE(loader.LoadSpecificCommProperties(&unread));

    const termios after = pty.SlaveSettings();
    EXPECT_EQ(::cfgetospeed(&before), ::cfgetospeed(&after));
    EXPECT_EQ(before.c_cflag, after.c_cflag);
    // A successful Initialize discards input, so seven bytes still queued show that the refused
    // calls did not get as far as the flush.
    EXPECT_EQ(7, pty.Unread());
}

TEST_F(LinuxRS232PortLoaderTest, InputThatArrivedBeforeTheSettingIsDiscarded)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    pty.Write("stale bytes");
    // Without this wait the bytes could arrive after the flush and be counted, or not have arrived
    // at all, and a zero count would prove nothing.
    ASSERT_TRUE(pty.WaitUntilUnread(11));
    // An empty element is enough for Initialize to succeed; only its absence is refused, as in the
    // test before.
    std::unique_ptr<CommParametersType> pParams = LoadParameters("<SerialParameters/>");
    ASSERT_NE(nullptr, pParams);
    LinuxRS232PortLoader loader(pParams.get());
    ASSERT_TRUE(loader.Initialize(pty.Slave(), pParams.get()));
    EXPECT_EQ(0, pty.Unread());
    EXPECT_FALSE(loader.PurgeCommOnWrite());
    EXPECT_TRUE(loader.CancelIoOnWrite());
    EXPECT_EQ(1024u, loader.GetInQueueSize());
    EXPECT_EQ(1024u, loader.GetOutQueueSize());
}

TEST_F(LinuxRS232PortLoaderTest, TheCoreFactoryMakesTheLoaderByItsCreatorName)
{
    // The creator accepts null parameters, and the caller owns the loader it returns.
    std::unique_ptr<LinuxRS232PortLoader> pLoader(Factory()->GetNewPortLoader("GetNewBaseRS232PortLoader", nullptr));
    EXPECT_NE(nullptr, pLoader);
}

} // namespace
