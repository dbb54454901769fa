#include "LinuxSoundFile.h"


#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/select.h>
#include <unistd.h>

#include "AudioBackEndLog.h"
#include "PosIXThreadSupport.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

IMPLEMENT_CLASS_HEAPS(LinuxSoundFile, LinuxSoundFile::CLASS_HEAP_LIMIT)

std::atomic<int> LinuxSoundFile::s_SoundFileCnt(0);
std::atomic<int> LinuxSoundFile::s_iBufferUnderrunCount(0);
LinuxSoundFile* LinuxSoundFile::m_pNextSoundFile = nullptr;
ZelkQuor::SyncMutex LinuxSoundFile::m_FileMutex;
PosIXThreadSupport* LinuxSoundFile::m_WriteThread = nullptr;
int LinuxSoundFile::m_write_snd_pipe[2] = {-1, -1};

namespace
{
typedef ZelkQuor::AutoLock<ZelkQuor::SyncMutex> SoundFileLock;

uint16_t WaveU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t WaveU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void PrintAlsaError(const char* szFormat, int nErr)
{
    printf(szFormat, snd_strerror(nErr));
}

// Why a write ended the file, as the file's last error.
zelkString WriteErrorText(int nErr)
{
    zelkString strText;
    strText.Format("writev error: %s", snd_strerror(nErr));
    return strText;
}

// What the chunk walk of a RIFF file found. Ids are kept as read, for the refusal text.
struct WaveChunks
{
    char riffId[5] = {};
    char firstId[5] = {}; // the first chunk after the RIFF header
    char lastId[5] = {};  // the last chunk header read
    bool bRiff = false;
    bool bFmt = false;
    bool bData = false;
    unsigned char fmt[40] = {}; // the fmt chunk's first bytes; the rest stays zero
    uint32_t nFmtSize = 0;
    long lDataOffset = 0;
    uint32_t nDataSize = 0;
    long lFileSize = 0;
};

// The standard sub-format identifier's tail: the format tag takes its first two bytes.
const unsigned char kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
const uint16_t kWaveFormatPcm = 1;
const uint16_t kWaveFormatExtensible = 0xFFFE;

const char* WaveFormatName(uint16_t wTag)
{
    switch (wTag)
    {
    case 0x0002:
        return "MS ADPCM";
    case 0x0003:
        return "IEEE float";
    case 0x0006:
        return "A-law";
    case 0x0007:
        return "mu-law";
    case 0x0011:
        return "IMA ADPCM";
    case 0x0031:
        return "GSM 6.10";
    case 0x0050:
        return "MPEG";
    case 0x0055:
        return "MPEG Layer 3";
    default:
        return "an unknown coding";
    }
}

// Empty for PCM samples (plain, or the extensible header with the PCM sub-format); else
// what the file holds, for the refusal.
zelkString NotPcmText(const WaveChunks& chunks)
{
    const uint16_t wTag = WaveU16(chunks.fmt);
    zelkString strText;
    if (wTag == kWaveFormatPcm)
        return strText;
    if (wTag == kWaveFormatExtensible)
    {
        const uint16_t wSub = WaveU16(chunks.fmt + 24);
        const bool bStandard = chunks.nFmtSize >= 40 && memcmp(chunks.fmt + 26, kSubFormatTail, 14) == 0;
        if (bStandard && wSub == kWaveFormatPcm)
            return strText;
        if (bStandard)
            strText.Format("%s samples (extensible format, sub-format %d)", WaveFormatName(wSub), wSub);
        else
            strText = "samples of an unknown sub-format (extensible format)";
        return strText;
    }
    strText.Format("%s samples (format tag %d)", WaveFormatName(wTag), wTag);
    return strText;
}

// Walks the chunks after the RIFF header in the order the file has them until both "fmt "
// and "data" are found: other chunks are skipped, each odd-sized chunk with its pad byte.
// False when the file ends inside a chunk header or inside a chunk it had to read past.
bool ReadWaveChunks(FILE* fp, const zelkString& strFileName, AudioBackEndLog& log, WaveChunks& chunks)
{
    if (fseek(fp, 0, SEEK_END) != 0)
        return false;
    chunks.lFileSize = ftell(fp);
    unsigned char header[12] = {};
    if (chunks.lFileSize < 12 || fseek(fp, 0, SEEK_SET) != 0 || fread(header, 1, sizeof(header), fp) != sizeof(header))
        return false;
    memcpy(chunks.riffId, header, 4);
    chunks.bRiff = memcmp(header, "RIFF", 4) == 0;
    long lAt = 12;
    while (!(chunks.bFmt && chunks.bData))
    {
        if (lAt >= chunks.lFileSize)
            break; // the file ends after a whole chunk: what is missing is named
        unsigned char chunk[8] = {};
        if (chunks.lFileSize - lAt < 8 || fseek(fp, lAt, SEEK_SET) != 0 ||
            fread(chunk, 1, sizeof(chunk), fp) != sizeof(chunk))
            return false;
        memcpy(chunks.lastId, chunk, 4);
        if (lAt == 12)
            memcpy(chunks.firstId, chunk, 4);
        const uint32_t nSize = WaveU32(chunk + 4);
        const long lBody = lAt + 8;
        const long long llEnd = static_cast<long long>(lBody) + nSize;
        if (memcmp(chunk, "data", 4) == 0 && !chunks.bData)
        {
            chunks.bData = true;
            chunks.lDataOffset = lBody;
            chunks.nDataSize = nSize;
            if (chunks.bFmt)
                break; // a data chunk may claim more than the file holds
        }
        else if (memcmp(chunk, "fmt ", 4) == 0 && !chunks.bFmt)
        {
            const size_t nWanted = nSize < sizeof(chunks.fmt) ? nSize : sizeof(chunks.fmt);
            if (nSize < 16 || fread(chunks.fmt, 1, nWanted, fp) != nWanted)
                return false;
            chunks.bFmt = true;
            chunks.nFmtSize = nSize;
        }
        else
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                     "Load Sound File requires Skipping Alternate Header:  File = %s, HeaderID = %.4s, Size = %d",
                     strFileName.c_str(), reinterpret_cast<const char*>(chunk), static_cast<int32_t>(nSize));
        }
        // A chunk that runs past the end of the file: the file was cut.
        if (llEnd > chunks.lFileSize)
            return false;
        lAt = static_cast<long>(llEnd);
        // An odd-sized chunk is followed by a zero pad byte. A writer that left it out has
        // the next chunk's id there, which never begins with zero.
        unsigned char pad = 1;
        const bool bOdd = (nSize & 1u) != 0;
        if (bOdd && lAt < chunks.lFileSize && fseek(fp, lAt, SEEK_SET) == 0 && fread(&pad, 1, 1, fp) == 1 && pad == 0)
            ++lAt;
    }
    return true;
}
} // namespace

LinuxSoundFile* LinuxSoundFile::GetNewSoundFile(LinuxSoundBufferServer* pServer,
                                                AudioPlayList::AudioPlayListEntry* pEntry)
{
    LinuxSoundFile* pFile = NewOnClassHeap<LinuxSoundFile>(pServer, pEntry);
    if (pFile == nullptr)
        delete pEntry;
    return pFile;
}

LinuxSoundFile::LinuxSoundFile(HANDLE hHeap, LinuxSoundBufferServer* pServer,
                               AudioPlayList::AudioPlayListEntry* pEntry)
    : m_heap(hHeap),
      m_Valid(false),
      m_playing(false),
      m_wavFmt(),
      m_pServer(pServer),
      m_plEntry(pEntry),
      m_Removed(false),
      m_pPlayBuffer(nullptr),
      m_BufferSize(0),
      m_bEndedWithError(false)
{
    ++s_SoundFileCnt;
    zelkString strName = pEntry != nullptr ? zelkString(pEntry->strFileName) : zelkString();
    if (!strName.empty() && SupportFunc::FileExists(strName))
        LoadSoundFile(pServer, strName);
    else
        m_LastError.Format("Error loading file: %s.  Not Found.", strName.c_str());
}

LinuxSoundFile::~LinuxSoundFile()
{
    delete[] m_pPlayBuffer;
    delete m_plEntry;
    --s_SoundFileCnt;
}

void LinuxSoundFile::LoadSoundFile(LinuxSoundBufferServer* pServer, zelkString strFileName)
{
    SoundFileLock lock(&m_fileLock);
    m_pServer = pServer;
    AudioBackEndLog log("DirectSound");
    FILE* fp = nullptr;
    try
    {
        fp = fopen(strFileName.c_str(), "rb");
        if (fp == nullptr)
        {
            m_LastError.Format("Error loading file: %s.  Not Found.", strFileName.c_str());
            return;
        }
        WaveChunks chunks;
        const bool bWhole = ReadWaveChunks(fp, strFileName, log, chunks);
        if (!bWhole)
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                     "Invalid Sound File Header encounterd while processing alternate chunks: %s", strFileName.c_str());
            m_LastError.Format("Error With file header: %s", strFileName.c_str());
        }
        else if (chunks.bRiff && chunks.bFmt && !chunks.bData)
        {
            m_LastError.Format("WAV File Format is invalid: headerid = RIFF, fmtid = fmt  dataid=none: %s has no data "
                               "chunk",
                               strFileName.c_str());
        }
        else if (!chunks.bRiff || !chunks.bFmt || !chunks.bData)
        {
            m_LastError.Format("WAV File Format is invalid: headerid = %.4s, fmtid = %.4s dataid=%.4s",
                               chunks.riffId, chunks.bFmt ? "fmt " : chunks.firstId,
                               chunks.bData ? "data" : chunks.lastId);
        }
        else
        {
            const unsigned char* fmt = chunks.fmt;
            m_wavFmt.wFormatTag = 1;
            m_wavFmt.nChannels = WaveU16(fmt + 2);
            m_wavFmt.nSamplesPerSec = WaveU32(fmt + 4);
            m_wavFmt.nAvgBytesPerSec = WaveU32(fmt + 8);
            m_wavFmt.nBlockAlign = WaveU16(fmt + 12);
            m_wavFmt.wBitsPerSample = WaveU16(fmt + 14);
            m_FileInfo.Format("Wavefile Details: \n Format = %d\n Channels = %d\n Sample Rate = %d\n Byte Rate = %d\n "
                              "Block Align = %d\n Bits Per Sample = %d\n",
                              WaveU16(fmt), m_wavFmt.nChannels, static_cast<int>(m_wavFmt.nSamplesPerSec),
                              static_cast<int>(m_wavFmt.nAvgBytesPerSec), m_wavFmt.nBlockAlign,
                              m_wavFmt.wBitsPerSample);
            // Unsigned, as the file has it: a streaming writer leaves 0xFFFFFFFF, which claims
            // more than any file holds, and only the bytes present are kept below.
            const uint32_t nDataSize = chunks.nDataSize;
            const zelkString strNotPcm = NotPcmText(chunks);
            if (!strNotPcm.empty())
            {
                // Samples of another coding read as PCM are noise: the file is refused.
                m_LastError.Format("Error With file format: %s holds %s, not PCM samples", strFileName.c_str(),
                                   strNotPcm.c_str());
            }
            else if (m_wavFmt.nChannels != 1)
            {
                // The sound device is opened for one channel: a file of more is refused,
                // and says so (it is no allocation failure).
                m_LastError.Format("Error With file format: %s holds %d channels, and the lane plays mono (1-channel) "
                                   "files only",
                                   strFileName.c_str(), m_wavFmt.nChannels);
            }
            else if (nDataSize == 0)
            {
                m_LastError.Format("Error Initializing Buffer for file (%s) size = %u, channels = %d \n",
                                   strFileName.c_str(), nDataSize, m_wavFmt.nChannels);
            }
            else if (GetFormat() == SND_PCM_FORMAT_UNKNOWN)
            {
                // No device format plays these samples: read as another they would be noise.
                m_LastError.Format("Error With file format: %s holds %d-bit samples in %d-byte blocks, a layout the "
                                   "sound device has no format for",
                                   strFileName.c_str(), m_wavFmt.wBitsPerSample, m_wavFmt.nBlockAlign);
            }
            else if (m_wavFmt.nSamplesPerSec == 0)
            {
                m_LastError.Format("Error With file format: %s has a sample rate of 0 Hz", strFileName.c_str());
            }
            else
            {
                // A data chunk may claim more than the file holds: only the bytes present are
                // kept, so nothing unread is ever played and a false size costs no memory.
                const long lPresent = chunks.lFileSize > chunks.lDataOffset ? chunks.lFileSize - chunks.lDataOffset : 0;
                const uint32_t nPresent = static_cast<uint32_t>(lPresent);
                const uint32_t nWanted = nDataSize < nPresent ? nDataSize : nPresent;
                unsigned char* pBuffer = nWanted > 0 ? new (std::nothrow) unsigned char[nWanted] : nullptr;
                if (pBuffer == nullptr)
                {
                    m_LastError.Format("Error allocating memory for output buffer for file (%s)\n", strFileName.c_str());
                }
                else if (fseek(fp, chunks.lDataOffset, SEEK_SET) != 0)
                {
                    delete[] pBuffer;
                    m_LastError.Format("Error With file header: %s", strFileName.c_str());
                }
                else
                {
                    m_BufferSize = static_cast<uint32_t>(fread(pBuffer, 1, nWanted, fp));
                    m_pPlayBuffer = pBuffer;
                    m_Valid = true;
                }
            }
        }
        FILE* fpDone = fp;
        fp = nullptr;
        if (fclose(fpDone) != 0)
            log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Error Closing File: %s", strFileName.c_str());
    }
    catch (...)
    {
        if (ThreadCancel::Cancelling())
        {
            if (fp != nullptr)
                fclose(fp);
            throw;
        }
        if (fp != nullptr)
            fclose(fp);
        m_LastError = "Unknown Exception loading Sound File";
    }
}

bool LinuxSoundFile::IsInitialized()
{
    return m_Valid && m_pPlayBuffer != nullptr;
}

bool LinuxSoundFile::IsPlaying()
{
    SoundFileLock lock(&m_fileLock);
    return m_playing;
}

void LinuxSoundFile::PlayingStarted()
{
    SoundFileLock lock(&m_fileLock);
    m_playing = true;
}

void LinuxSoundFile::PlayingStopped()
{
    SoundFileLock lock(&m_fileLock);
    m_playing = false;
}

bool LinuxSoundFile::StopPlaying()
{
    PlayingStopped();
    return true;
}

zelkString LinuxSoundFile::GetLastError()
{
    SoundFileLock lock(&m_fileLock);
    return m_LastError;
}

zelkString LinuxSoundFile::GetFileInfo()
{
    SoundFileLock lock(&m_fileLock);
    return m_FileInfo;
}

AudioPlayList::AudioPlayListEntry* LinuxSoundFile::GetPlayListEntry()
{
    return m_plEntry;
}

bool LinuxSoundFile::MarkedForRemoval()
{
    SoundFileLock lock(&m_fileLock);
    return m_Removed;
}

void LinuxSoundFile::RemoveFile()
{
    SoundFileLock lock(&m_fileLock);
    m_Removed = true;
}

unsigned char* LinuxSoundFile::GetPlayBuffer()
{
    return m_pPlayBuffer;
}

uint32_t LinuxSoundFile::GetPlayBufferSize()
{
    return m_BufferSize;
}

LinuxSoundBufferServer* LinuxSoundFile::GetServer()
{
    return m_pServer;
}

snd_pcm_format_t LinuxSoundFile::GetFormat()
{
    const unsigned int nBits = m_wavFmt.wBitsPerSample;
    const unsigned int nAlign = m_wavFmt.nBlockAlign;
    switch (nBits)
    {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        if (nAlign == 3)
            return SND_PCM_FORMAT_S24_3LE;
        if (nAlign == 4)
            return SND_PCM_FORMAT_S24_LE;
        return SND_PCM_FORMAT_UNKNOWN;
    case 32:
        return SND_PCM_FORMAT_S32_LE;
    default:
        break;
    }
    // Fewer bits than the container holds stand in its high bits, the rest zero: the samples
    // play in the container's format, as sox reads them.
    if (nBits > 8 && nBits < 16 && nAlign == 2)
        return SND_PCM_FORMAT_S16_LE;
    if (nBits > 16 && nBits < 24 && nAlign == 3)
        return SND_PCM_FORMAT_S24_3LE;
    if (nBits > 24 && nBits < 32 && nAlign == 4)
        return SND_PCM_FORMAT_S32_LE;
    return SND_PCM_FORMAT_UNKNOWN;
}

int LinuxSoundFile::FrameBytes(snd_pcm_format_t eFormat)
{
    switch (eFormat)
    {
    case SND_PCM_FORMAT_U8:
        return 1;
    case SND_PCM_FORMAT_S16_LE:
        return 2;
    case SND_PCM_FORMAT_S24_3LE:
        return 3;
    default:
        return 4;
    }
}

bool LinuxSoundFile::StartPlaying()
{
    if (!IsInitialized())
    {
        printf("Uninitialized file asked to start playing...This is a problem!!!");
        return false;
    }
    {
        SoundFileLock lock(&m_FileMutex);
        if (m_pNextSoundFile != nullptr)
        {
            printf("file asked to start playing while another one is already active...This is a problem!!!");
            return false;
        }
        PlayingStarted();
        m_pNextSoundFile = this;
    }
    WriteToPipe(WRITER_PLAY);
    return true;
}

bool LinuxSoundFile::EndedWithError()
{
    SoundFileLock lock(&m_fileLock);
    return m_bEndedWithError;
}

void LinuxSoundFile::SetPlaybackError(const zelkString& strWhy)
{
    SoundFileLock lock(&m_fileLock);
    m_LastError = strWhy;
    m_bEndedWithError = true;
}

bool LinuxSoundFile::CheckPlayingStatus(bool& bUnderrun)
{
    bUnderrun = false;
    snd_pcm_status_t* pStatus = nullptr;
    snd_pcm_status_alloca(&pStatus);
    int nErr = m_pServer != nullptr && m_pServer->getPlayback() != nullptr
                   ? snd_pcm_status(m_pServer->getPlayback(), pStatus)
                   : -EBADFD;
    if (nErr < 0)
    {
        SoundFileLock lock(&m_fileLock);
        m_LastError.Format("status error: %s", snd_strerror(nErr));
        printf("%s \n", m_LastError.c_str());
        return false;
    }
    snd_pcm_state_t eState = snd_pcm_status_get_state(pStatus);
    if (eState == SND_PCM_STATE_XRUN)
    {
        const char* szEquals = "=====================================================================\n";
        const char* szDashes = "---------------------------------------------------------------------\n";
        printf("%s%s", szEquals, szDashes);
        printf("Audio Underrun has been Detected, Forcing Hardware Restart  Count=%d\n",
               s_iBufferUnderrunCount.load() + 1);
        printf("%s%s", szDashes, szEquals);
        bUnderrun = true;
        return false;
    }
    return eState == SND_PCM_STATE_DRAINING;
}

// ---- The writer ----

LinuxSoundFile* LinuxSoundFile::GetNextSoundFileToPlay()
{
    SoundFileLock lock(&m_FileMutex);
    return m_pNextSoundFile;
}

void LinuxSoundFile::SetNextSoundFile(LinuxSoundFile* pFile)
{
    SoundFileLock lock(&m_FileMutex);
    m_pNextSoundFile = pFile;
}

int LinuxSoundFile::GetBufferUnderrunCount()
{
    return s_iBufferUnderrunCount.load();
}

int LinuxSoundFile::GetSoundFileCount()
{
    return s_SoundFileCnt.load();
}

void LinuxSoundFile::WriteToPipe(unsigned char cMessage)
{
    if (m_write_snd_pipe[1] < 0)
        return;
    ssize_t n;
    do
        n = write(m_write_snd_pipe[1], &cMessage, 1);
    while (n < 0 && errno == EINTR);
}

void LinuxSoundFile::StopDeviceOutput(snd_pcm_t* pcm)
{
    snd_pcm_pause(pcm, 1);
    snd_pcm_drop(pcm);
    int nErr = snd_pcm_prepare(pcm);
    if (nErr < 0)
        PrintAlsaError("cannot prepare audio interface for next use: %s\n", nErr);
}

bool LinuxSoundFile::ConfigureDeviceFor(LinuxSoundBufferServer* pServer, LinuxSoundFile* pFile)
{
    const snd_pcm_format_t eFormat = pFile->GetFormat();
    const unsigned int uiRate = pFile->GetWaveFormat().nSamplesPerSec;
    if (pServer->ParametersInstalled() && eFormat == pServer->GetCurrentFormat() && uiRate == pServer->GetCurrentRate())
        return true;
    // The previous file's tail still sits in the device buffer: let it play out in its own
    // format first, or the new parameters would throw it away.
    if (snd_pcm_t* pcmBefore = pServer->getPlayback())
    {
        snd_pcm_nonblock(pcmBefore, 0);
        snd_pcm_drain(pcmBefore);
        snd_pcm_nonblock(pcmBefore, 1);
    }
    // Frames are sized by the device's format: a file the device does not take as it is
    // would be read at another width than its own.
    if (pServer->SetLocalPlaybackParameters(eFormat, uiRate, pServer->GetCurrentChannels()) &&
        pServer->CommitParameterChanges())
        return true;
    // Refused before the installation: the device keeps its parameters, drained; prepared
    // again it takes the next file in them.
    if (pServer->ParametersInstalled() && pServer->getPlayback() != nullptr)
    {
        const int nErr = snd_pcm_prepare(pServer->getPlayback());
        if (nErr < 0)
            PrintAlsaError("cannot prepare audio interface for next use: %s\n", nErr);
    }
    zelkString strWhy;
    strWhy.Format("The sound device refused the file's format (%s, %u Hz): %s", snd_pcm_format_name(eFormat), uiRate,
                  pServer->GetLastError().c_str());
    printf("%s\n", strWhy.c_str());
    pFile->SetPlaybackError(strWhy);
    return false;
}

void LinuxSoundFile::WriteOneFile(LinuxSoundBufferServer* pServer, LinuxSoundFile* pFile)
{
    if (!ConfigureDeviceFor(pServer, pFile))
    {
        SetNextSoundFile(nullptr);
        pFile->PlayingStopped();
        return;
    }
    snd_pcm_t* pcm = pServer->getPlayback();
    const snd_pcm_uframes_t chunk = pServer->period_size * 2 > 0 ? pServer->period_size * 2 : 1;
    const int nFrameBytes = FrameBytes(pServer->GetCurrentFormat());
    unsigned char* pData = pFile->GetPlayBuffer();
    snd_pcm_uframes_t remaining = pFile->GetPlayBufferSize() / nFrameBytes;
    int nRetries = 0;
    bool bStopNow = false;
    while (remaining > 0 && pcm != nullptr)
    {
        if (!pFile->IsPlaying())
            break;
        if (pFile->MarkedForRemoval())
        {
            bStopNow = true;
            break;
        }
        snd_pcm_uframes_t frames = remaining < chunk ? remaining : chunk;
        void* apChannels[1] = {pData};
        snd_pcm_sframes_t written = snd_pcm_writen(pcm, apChannels, frames);
        if (written == -EAGAIN || (written >= 0 && static_cast<snd_pcm_uframes_t>(written) < frames))
        {
            snd_pcm_wait(pcm, 1000);
            if (written == -EAGAIN)
                written = 0;
        }
        if (written == -EPIPE)
        {
            if (++nRetries > 4)
            {
                PrintAlsaError("writev error: %s \n", static_cast<int>(written));
                pFile->SetPlaybackError(WriteErrorText(static_cast<int>(written)));
                bStopNow = true;
                break;
            }
            int nErr = snd_pcm_prepare(pcm);
            if (nErr < 0)
                PrintAlsaError("cannot prepare audio interface for next use: %s\n", nErr);
            continue;
        }
        if (written < 0)
        {
            PrintAlsaError("writev error: %s \n", static_cast<int>(written));
            pFile->SetPlaybackError(WriteErrorText(static_cast<int>(written)));
            bStopNow = true;
            break;
        }
        pData += written * nFrameBytes;
        remaining -= written;
    }
    if (!bStopNow && pcm != nullptr)
    {
        bool bUnderrun = false;
        while (pFile->CheckPlayingStatus(bUnderrun))
        {
            if (pFile->MarkedForRemoval())
            {
                bStopNow = true;
                break;
            }
            snd_pcm_format_t eNow = pServer->GetCurrentFormat();
            usleep(eNow == SND_PCM_FORMAT_U8 ? 50000 : eNow == SND_PCM_FORMAT_S16_LE ? 100000 : 200000);
        }
        if (!bStopNow && bUnderrun)
        {
            int nCount = ++s_iBufferUnderrunCount;
            printf("*** Process Audio Buffer Overrun *** : Count = %d\n", nCount);
            StopDeviceOutput(pcm);
        }
    }
    if (bStopNow && pcm != nullptr)
        StopDeviceOutput(pcm);
    SetNextSoundFile(nullptr);
    pFile->PlayingStopped();
}

void* LinuxSoundFile::write_snd_data(void* pParam)
{
    auto* pServer = static_cast<LinuxSoundBufferServer*>(pParam);
    if (pServer == nullptr)
    {
        printf("Linux Buffer Server pointer is NULL!!! exiting sound write thread ");
        return nullptr;
    }
    const int fdRead = m_write_snd_pipe[0];
    for (;;)
    {
        fd_set readSet;
        FD_ZERO(&readSet);
        FD_SET(fdRead, &readSet);
        int nResult = select(fdRead + 1, &readSet, nullptr, nullptr, nullptr);
        if (nResult < 0 && errno == EINTR)
            continue;
        if (nResult < 0)
        {
            printf("Timer Processing thread: Fatal Error occured selecting pipe: %d", nResult);
            break;
        }
        unsigned char cMessage = 0;
        if (read(fdRead, &cMessage, 1) != 1)
            continue;
        if (cMessage == WRITER_END)
            break;
        if (cMessage != WRITER_PLAY)
            continue;
        if (LinuxSoundFile* pFile = GetNextSoundFileToPlay())
            WriteOneFile(pServer, pFile);
    }
    {
        SoundFileLock lock(&m_FileMutex);
        if (m_pNextSoundFile != nullptr)
            m_pNextSoundFile->PlayingStopped();
        m_pNextSoundFile = nullptr;
    }
    printf("Exiting  write_snd_data() - (%1ld)\n", static_cast<long>(SupportFunc::getTickCount()));
    return nullptr;
}

bool LinuxSoundFile::InitializeSoundWritingThread(LinuxSoundBufferServer* pServer)
{
    if (pipe(m_write_snd_pipe) != 0)
    {
        m_write_snd_pipe[0] = m_write_snd_pipe[1] = -1;
        printf("Error Creating sound write pipes !!!");
        return false;
    }
    m_WriteThread = new PosIXThreadSupport();
    m_WriteThread->CreateThread(&LinuxSoundFile::write_snd_data, pServer, 1024);
    return true;
}

void LinuxSoundFile::ShutdownSoundWritingThread()
{
    WriteToPipe(WRITER_END);
    if (m_WriteThread != nullptr)
    {
        // The writer ends on the byte by itself; the wait keeps a cancel for a writer stuck
        // in the device.
        if (!m_WriteThread->WaitThread(5000) && m_WriteThread->IsStillRunning())
            m_WriteThread->DestroyThread();
        delete m_WriteThread;
        m_WriteThread = nullptr;
    }
    for (int& fd : m_write_snd_pipe)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}
