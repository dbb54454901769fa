// LinuxRS232PortLoader: turns the serial settings of a comm entry into a termios line
// setting and applies it to an open serial port. The serial comm handler owns one, calls
// Initialize right after opening the port, and later asks it for the hardware flow-control
// bit (clear-to-send test before a write), the configured baud rate (write pacing) and the
// two write-time flush switches.
//
// Used by the one comm thread that owns its handler; takes no lock. The termios record and
// the baud rate mean something only after Initialize.
#pragma once

#include <termios.h>

#include <cstdint>

class CommParametersType;
class SerialParametersType;

class LinuxRS232PortLoader
{
public:
    // pConfig is ignored (the settings are read by Initialize) and stays the caller's.
    explicit LinuxRS232PortLoader(CommParametersType* pConfig);
    virtual ~LinuxRS232PortLoader();

    // The record Initialize read and changed; stays the loader's.
    virtual termios* GetSerialProperties();
    virtual std::uint32_t GetInQueueSize();
    virtual std::uint32_t GetOutQueueSize();
    // Reads the line setting of fd, builds the configured one and applies it, after
    // discarding unread input when bDiscardInput (the line's first setting up; a port opened
    // again keeps what the device sent). False, with nothing applied, when the setting cannot
    // be read or the serial parameters are missing or not valid. pConfig stays the caller's.
    virtual bool Initialize(int fd, CommParametersType* pConfig, bool bDiscardInput = true);
    // Switches of the write path: before every write the handler lets what earlier writes
    // queued drain (CancelIoOnWrite; nothing is discarded) and never purges.
    virtual bool PurgeCommOnWrite();
    virtual bool CancelIoOnWrite();
    // The baud rate as configured, not the speed the line got.
    virtual int GetBaudRate();
    // Speed, parity, character size and stop bits into the record.
    virtual bool LoadBasicCommProperties(SerialParametersType* pParams);
    // Raw mode and flow control into the record.
    virtual bool LoadSpecificCommProperties(SerialParametersType* pParams);

    // The bits a byte takes on a line of these settings: start, data, parity and stop bits.
    static int BitsPerByte(const termios& settings);
    // The line speed a configured rate gets; 9600 for any rate not in the table.
    static speed_t LineSpeedFor(int nBaudRate);

protected:
    termios m_hSerialProperties;
    std::uint32_t m_InQueueSize;
    std::uint32_t m_OutQueueSize;
    int m_baudrate;

private:
    LinuxRS232PortLoader(const LinuxRS232PortLoader&) = delete;
    LinuxRS232PortLoader& operator=(const LinuxRS232PortLoader&) = delete;
};
