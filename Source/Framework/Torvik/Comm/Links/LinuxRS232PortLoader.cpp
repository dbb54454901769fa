// The serial line settings of a comm entry, as termios.
#include "LinuxRS232PortLoader.h"


#include <cstring>

#include "CommParametersType.h"
#include "SerialParametersType.h"
#include "ThreadCancel.h"

namespace
{

struct RateRow
{
    int nConfigured;
    // On Linux a speed_t constant is a code, not the rate as a number, so a configured rate has to
    // be looked up here and cannot be cast.
    speed_t speed;
};

// Rates a device may be configured with; 14400 and 28800 have no speed of their own and
// run at the next one up.
const RateRow kRates[] = {
    {75, B75},         {110, B110},       {150, B150},         {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},       {4800, B4800},       {14400, B19200},
    {19200, B19200},   {28800, B38400},   {38400, B38400},     {57600, B57600},     {115200, B115200},
    {230400, B230400}, {460800, B460800}, {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000},
};

} // namespace

// The parameters are ignored here; Initialize reads them. Until it has run, the termios is all
// zero and GetBaudRate answers 0.
LinuxRS232PortLoader::LinuxRS232PortLoader(CommParametersType*)
    : m_hSerialProperties(), m_InQueueSize(1024), m_OutQueueSize(1024), m_baudrate(0)
{
}

LinuxRS232PortLoader::~LinuxRS232PortLoader()
{
}

// Points into this object, so it lives no longer than the loader. After Initialize it holds the
// settings asked for, not a read-back of what the driver took.
termios* LinuxRS232PortLoader::GetSerialProperties()
{
    return &m_hSerialProperties;
}

std::uint32_t LinuxRS232PortLoader::GetInQueueSize()
{
    return m_InQueueSize;
}

std::uint32_t LinuxRS232PortLoader::GetOutQueueSize()
{
    return m_OutQueueSize;
}

bool LinuxRS232PortLoader::PurgeCommOnWrite()
{
    return false;
}

bool LinuxRS232PortLoader::CancelIoOnWrite()
{
    return true;
}

// Bits on the wire for one character: start bit, data bits, parity bit if enabled, stop bits. 8
// data bits, no parity, one stop bit give 1 + 8 + 0 + 1 = 10; 7 data bits with parity and two stop
// bits give 1 + 7 + 1 + 2 = 11.
int LinuxRS232PortLoader::BitsPerByte(const termios& settings)
{
    int nDataBits = 8;
    switch (settings.c_cflag & CSIZE)
    {
    case CS5:
        nDataBits = 5;
        break;
    case CS6:
        nDataBits = 6;
        break;
    case CS7:
        nDataBits = 7;
        break;
    default:
        break;
    }
    return 1 + nDataBits + ((settings.c_cflag & PARENB) != 0 ? 1 : 0) + ((settings.c_cflag & CSTOPB) != 0 ? 2 : 1);
}

int LinuxRS232PortLoader::GetBaudRate()
{
    return m_baudrate;
}

// A rate without a row runs at 9600, and 9600 itself gets its speed this way too.
speed_t LinuxRS232PortLoader::LineSpeedFor(int nBaudRate)
{
    for (const RateRow& row : kRates)
        if (row.nConfigured == nBaudRate)
            return row.speed;
    return B9600;
}

// Starts from the device's current settings, so flags the two load steps do not touch stay as they
// were. A false return comes before the device is changed, though the termios held here may
// already be partly altered.
bool LinuxRS232PortLoader::Initialize(int fd, CommParametersType* pConfig, bool bDiscardInput)
{
    if (::tcgetattr(fd, &m_hSerialProperties) != 0)
        return false;
    SerialParametersType* pSerial = pConfig != nullptr ? pConfig->GetSerialParameters() : nullptr;
    if (pSerial == nullptr)
        return false;
    if (!LoadBasicCommProperties(pSerial))
        return false;
    if (!LoadSpecificCommProperties(pSerial))
        return false;
    if (bDiscardInput)
        ::tcflush(fd, TCIFLUSH);
    // A setting the driver cannot take is not reported.
    ::tcsetattr(fd, TCSANOW, &m_hSerialProperties);
    return true;
}

bool LinuxRS232PortLoader::LoadBasicCommProperties(SerialParametersType* pParams)
{
    try
    {
        if (pParams == nullptr || !pParams->Valid())
            return false;
        // Keeps the configured rate, not the line's: for 14400 GetBaudRate answers 14400 while the
        // line runs at 19200.
        m_baudrate = pParams->GetBaudRate();
        const speed_t speed = LineSpeedFor(m_baudrate);
        ::cfsetispeed(&m_hSerialProperties, speed);
        ::cfsetospeed(&m_hSerialProperties, speed);

        // Parity other than odd or even runs as none.
        const int nParity = pParams->GetParity().Value();
        if (nParity == ParityType::ODD)
            m_hSerialProperties.c_cflag |= PARENB | PARODD;
        else if (nParity == ParityType::EVEN)
        {
            m_hSerialProperties.c_cflag |= PARENB;
            // The device may still have PARODD set from earlier use, which would turn even parity
            // into odd.
            m_hSerialProperties.c_cflag &= ~static_cast<tcflag_t>(PARODD);
        }
        else
            m_hSerialProperties.c_cflag &= ~static_cast<tcflag_t>(PARENB);

        // The CS values are codes within one bit field, so the old code must be cleared first: CS7
        // ORed onto a leftover CS8 would stay CS8.
        m_hSerialProperties.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
        switch (pParams->GetDataBits())
        {
        case 5:
            m_hSerialProperties.c_cflag |= CS5;
            break;
        case 6:
            m_hSerialProperties.c_cflag |= CS6;
            break;
        case 7:
            m_hSerialProperties.c_cflag |= CS7;
            break;
        default:
            m_hSerialProperties.c_cflag |= CS8;
            break;
        }

        if (pParams->GetStopBits() == "TWO")
            m_hSerialProperties.c_cflag |= CSTOPB;
        else
            m_hSerialProperties.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
        return true;
    }
    catch (...)
    {
        // Under glibc, cancelling a thread unwinds through catch (...), and a handler that
        // swallows this aborts the process, so this call must precede the return.
        ThreadCancel::PassOn();
        return false;
    }
}

bool LinuxRS232PortLoader::LoadSpecificCommProperties(SerialParametersType* pParams)
{
    // Raw reads: one byte completes a read, 5 s between bytes at most; no line editing,
    // echo, signals or output processing.
    m_hSerialProperties.c_cc[VTIME] = 50;
    // The VTIME timer starts only after the first byte, so a blocking read on a silent line waits
    // without limit.
    m_hSerialProperties.c_cc[VMIN] = 1;
    // This also clears ICANON; VMIN and VTIME count only in non-canonical mode.
    m_hSerialProperties.c_lflag = 0;
    m_hSerialProperties.c_oflag = 0;
    try
    {
        if (pParams == nullptr || !pParams->Valid())
            return true;
        // Left on, these would change or swallow data bytes: ICRNL turns 0x0D into 0x0A, and IXON
        // takes 0x11 and 0x13 as flow control. Without INPCK, received parity is not checked even
        // when PARENB is set.
        const tcflag_t common = INPCK | INLCR | ICRNL | IXON | IXANY | IXOFF;
        switch (pParams->GetControl().Value())
        {
        case FlowControlType::HARDWARE:
            m_hSerialProperties.c_cflag |= CRTSCTS;
            m_hSerialProperties.c_iflag &= ~(common | IGNCR);
            break;
        case FlowControlType::NONE:
        case FlowControlType::SOFTWARE:
            // Software flow control is not set up: XON/XOFF stays off as for NONE.
            m_hSerialProperties.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
            m_hSerialProperties.c_iflag &= ~common;
            break;
        default:
            break;
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}
