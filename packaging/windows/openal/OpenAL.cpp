// The OpenAL library of the Windows game: the part of the OpenAL 1.1 interface that SFML's audio
// module calls (buffers, sources with queues, looping, pitch and gain, the listener's gain), mixed
// in software and played through the Windows multimedia API (waveOut) as 16-bit stereo at 44.1 kHz.
// The game plays flat sound, so positions and distances are kept but do not attenuate anything.
// It sounds as OpenAL Soft does on Linux: a mono source at the level OpenAL Soft gives a source at
// the listener (MonoGain), resampled band-limited (SincResampler), and a mix that a limiter keeps
// below full scale (SoftLimiter) where OpenAL Soft would clip.
// With no output device, or with ALSOFT_DRIVERS=null as for OpenAL Soft, the mix runs on a clock
// of its own and goes nowhere: sounds and musics still advance and end.
//
// Only the output side is there: capture devices cannot be opened.

#define AL_API __declspec(dllexport)
#define ALC_API __declspec(dllexport)
#include <AL/al.h>
#include <AL/alc.h>

#include "SincResampler.hpp"
#include "SoftLimiter.hpp"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int OutputRate = 44100;
constexpr int BlockFrames = 1024;
constexpr int BlockCount = 4;
/// OpenAL Soft (1.19, Debian's) plays a mono source at the listener's place at -4.5 dB in each of
/// the two channels, as recorded from the Linux game: a 440-Hz tone at 0.5 of full scale comes out
/// at 0.298 in both.
const float MonoGain = std::pow(10.f, -4.5f / 20.f);

// Sound data converted to floats once, on upload, at its own rate and channel count; the rate is
// adapted later, while mixing. A fresh buffer has no frames.
struct Buffer
{
    int channels = 1;
    // Width of the samples as uploaded, kept for the AL_BITS and AL_SIZE queries; the stored
    // samples are floats whatever it says.
    int bits = 16;
    int frequency = OutputRate;
    std::vector<float> samples; // interleaved, -1 to 1
    // FormatOf gives 1 or 2 channels, so the division never meets zero.
    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

struct Source
{
    ALint state = AL_INITIAL;
    float gain = 1.f;
    float pitch = 1.f;
    bool looping = false;
    bool relative = false;
    float position[3] = {0.f, 0.f, 0.f};
    float referenceDistance = 1.f;
    float rolloff = 1.f;
    ALint type = AL_UNDETERMINED;
    std::deque<ALuint> queue; // the static buffer, or the streamed ones in order
    std::size_t current = 0;  // index in queue of the buffer being read
    double cursor = 0.0;      // frame position in that buffer (whole frames: the resampler interpolates)
    SincResampler resampler;  // the frames read so far around the playing position
    bool primed = false;      // false: the resampler starts over at the next mix
    int tail = 0;             // silent frames fed after the last one, while the filter empties
};

struct Device
{
    std::string name;
};

struct Context
{
    Device* device = nullptr;
};

// Guards the buffers, the sources and the listener's gain against the output's thread, which takes
// it once per block. It is recursive because alSourcei passes parameters it does not handle to
// alSourcef while still holding it; a plain mutex would deadlock there.
std::recursive_mutex lock;
std::map<ALuint, std::shared_ptr<Buffer>> buffers;
std::map<ALuint, Source> sources;
// Buffers and sources draw their names from this one counter, and deleting does not turn it back.
// Starting at 1 leaves 0 to mean "no buffer".
ALuint nextName = 1;
ALenum lastError = AL_NO_ERROR;
ALCenum lastContextError = ALC_NO_ERROR;
float listenerGain = 1.f;
float listenerPosition[3] = {0.f, 0.f, 0.f};
float listenerOrientation[6] = {0.f, 0.f, -1.f, 0.f, 1.f, 0.f};
Context* currentContext = nullptr;

// Keeps the first error until alGetError reads it; errors that follow in between are dropped, as
// OpenAL prescribes.
void SetError(ALenum error)
{
    if (lastError == AL_NO_ERROR)
        lastError = error;
}

// Records AL_INVALID_NAME itself, so callers simply return on null. The pointer leads into the map
// and holds only until the source is deleted, so the caller must keep the lock while using it.
Source* FindSource(ALuint name)
{
    const auto found = sources.find(name);
    if (found == sources.end())
    {
        SetError(AL_INVALID_NAME);
        return nullptr;
    }
    return &found->second;
}

// Records no error, unlike FindSource: the mixer also comes here with names whose buffer may be
// gone, and that must not show up as an error of the program's next call. Functions for which a
// missing buffer is a mistake set the error themselves.
Buffer* FindBuffer(ALuint name)
{
    const auto found = buffers.find(name);
    return found == buffers.end() ? nullptr : found->second.get();
}

/// The buffers of the source already played through (streamed sources only count them).
std::size_t Processed(const Source& source)
{
    // Stopping releases the whole queue, so a stream's owner can take every buffer back after
    // alSourceStop.
    if (source.state == AL_STOPPED)
        return source.queue.size();
    if (source.state == AL_INITIAL)
        return 0;
    // The entry at current is still in use, so its index is the count of finished ones: current 2
    // means entries 0 and 1 are done.
    return std::min(source.current, source.queue.size());
}

void Rewind(Source& source)
{
    source.current = 0;
    source.cursor = 0.0;
    source.primed = false;
    source.tail = 0;
}

/// The source's next frame (mono twice); false past the end of its queue (around, if it loops).
bool ReadFrame(Source& source, float& left, float& right)
{
    while (source.current < source.queue.size())
    {
        const Buffer* buffer = FindBuffer(source.queue[source.current]);
        const std::size_t index = static_cast<std::size_t>(source.cursor);
        if (buffer != nullptr && index < buffer->Frames())
        {
            const float* sample = &buffer->samples[index * static_cast<std::size_t>(buffer->channels)];
            left = sample[0];
            right = buffer->channels > 1 ? sample[1] : sample[0];
            source.cursor = static_cast<double>(index + 1);
            return true;
        }
        source.cursor = 0.0;
        ++source.current;
        if (source.current >= source.queue.size() && source.looping && !source.queue.empty())
            source.current = 0;
    }
    return false;
}

/// The rate of the buffer being read, which sets the resampler's step.
double RateOf(const Source& source)
{
    const std::size_t at = std::min(source.current, source.queue.empty() ? 0 : source.queue.size() - 1);
    const Buffer* buffer = source.queue.empty() ? nullptr : FindBuffer(source.queue[at]);
    return buffer != nullptr ? static_cast<double>(buffer->frequency) : OutputRate;
}

/// Adds `frames` frames of the source to `mix` (stereo), advancing it.
void MixSource(Source& source, float* mix, int frames)
{
    if (!source.primed)
    {
        source.resampler.Reset();
        source.primed = true;
        source.tail = 0;
    }
    // Mono goes to both channels at OpenAL Soft's level; stereo plays its channels as they are.
    const Buffer* first = source.queue.empty() ? nullptr : FindBuffer(source.queue.front());
    const bool mono = first != nullptr && first->channels == 1;
    const float volume = source.gain * listenerGain * (mono ? MonoGain : 1.f);
    for (int frame = 0; frame < frames && source.state == AL_PLAYING; ++frame)
    {
        while (source.resampler.Wanted() > 0)
        {
            float left = 0.f;
            float right = 0.f;
            if (!ReadFrame(source, left, right))
                ++source.tail;
            source.resampler.Feed(left, right);
        }
        // Its last frame has been heard once the window holds nothing but the silence after it.
        if (source.tail > SincResampler::HalfTaps)
        {
            source.state = AL_STOPPED;
            source.current = source.queue.size();
            source.cursor = 0.0;
            source.primed = false;
            break;
        }
        float left = 0.f;
        float right = 0.f;
        source.resampler.Next(RateOf(source) * static_cast<double>(source.pitch) / OutputRate, left, right);
        mix[2 * frame] += left * volume;
        mix[2 * frame + 1] += right * volume;
    }
}

SoftLimiter limiter;

void MixBlock(short* out)
{
    std::vector<float> mix(2 * BlockFrames, 0.f);
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (auto& entry : sources)
            if (entry.second.state == AL_PLAYING)
                MixSource(entry.second, mix.data(), BlockFrames);
    }
    // The limiter keeps every sample below full scale: the conversion never has to cut one off.
    for (int frame = 0; frame < BlockFrames; ++frame)
    {
        float& left = mix[2 * static_cast<std::size_t>(frame)];
        float& right = mix[2 * static_cast<std::size_t>(frame) + 1];
        limiter.Process(left, right);
        out[2 * frame] = static_cast<short>(std::lround(left * 32767.f));
        out[2 * frame + 1] = static_cast<short>(std::lround(right * 32767.f));
    }
}

/// The output: waveOut blocks refilled as the device hands them back, or a clock of its own.
class Output
{
public:
    Output()
    {
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        // A substring test, so a list of drivers that has "null" among others counts as well.
        const bool silent = drivers != nullptr && std::strstr(drivers, "null") != nullptr;
        // Auto-reset and unsignalled at first. It has two uses: waveOut sets it when a block is
        // done, and the destructor sets it to cut a wait short.
        m_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = OutputRate;
        format.wBitsPerSample = 16;
        // Bytes per frame: two channels of two bytes each. The rate in bytes follows from it,
        // 44100 * 4 = 176400.
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = OutputRate * 4;
        // A device that cannot be opened is no error for the caller: a null m_wave sends Run down
        // the silent path.
        if (!silent
            && waveOutOpen(&m_wave, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(m_event), 0, CALLBACK_EVENT)
                   != MMSYSERR_NOERROR)
            m_wave = nullptr;
        if (silent)
            m_wave = nullptr;
        // Started last, when m_wave and m_event have their final values, because the thread reads
        // both without a lock.
        m_thread = std::thread([this] { Run(); });
    }

    ~Output()
    {
        m_running = false;
        SetEvent(m_event);
        m_thread.join();
        if (m_wave != nullptr)
        {
            waveOutReset(m_wave);
            for (auto& header : m_headers)
                waveOutUnprepareHeader(m_wave, &header, sizeof(header));
            waveOutUnprepareHeader(m_wave, &m_silenceHeader, sizeof(m_silenceHeader));
            waveOutClose(m_wave);
        }
        CloseHandle(m_event);
    }

private:
    void Run()
    {
        if (m_wave == nullptr)
        {
            RunSilent();
            return;
        }
        // As every audio thread: a late block is heard, a late frame of the game is not.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        RunDryOnce();
        for (int i = 0; i < BlockCount; ++i)
        {
            m_blocks[i].assign(2 * BlockFrames, 0);
            m_headers[i] = WAVEHDR{};
            m_headers[i].lpData = reinterpret_cast<LPSTR>(m_blocks[i].data());
            m_headers[i].dwBufferLength = static_cast<DWORD>(m_blocks[i].size() * sizeof(short));
            waveOutPrepareHeader(m_wave, &m_headers[i], sizeof(WAVEHDR));
            MixBlock(m_blocks[i].data());
            waveOutWrite(m_wave, &m_headers[i], sizeof(WAVEHDR));
        }
        while (m_running)
        {
            WaitForSingleObject(m_event, 100);
            for (int i = 0; i < BlockCount && m_running; ++i)
            {
                if ((m_headers[i].dwFlags & WHDR_DONE) == 0)
                    continue;
                MixBlock(m_blocks[i].data());
                waveOutWrite(m_wave, &m_headers[i], sizeof(WAVEHDR));
            }
        }
    }

    /// Wine's pulse driver (Wine 8) paces a stream that starts on a full queue wrongly: it took our
    /// blocks at about 0.7 of real time for the first 1.5 to 2.5 seconds, until the sound server
    /// ran dry and 25 to 40 ms of the music went missing, about 0.6 s after it began; more blocks
    /// queued did not help. Started on one block of silence and left to run dry before anything
    /// plays, the stream keeps time from the start. Sounds asked for meanwhile start 0.3 s late.
    void RunDryOnce()
    {
        m_silence.assign(2 * BlockFrames, 0);
        m_silenceHeader = WAVEHDR{};
        m_silenceHeader.lpData = reinterpret_cast<LPSTR>(m_silence.data());
        m_silenceHeader.dwBufferLength = static_cast<DWORD>(m_silence.size() * sizeof(short));
        waveOutPrepareHeader(m_wave, &m_silenceHeader, sizeof(WAVEHDR));
        waveOutWrite(m_wave, &m_silenceHeader, sizeof(WAVEHDR));
        Sleep(300);
    }

    // Mixes and discards blocks at the pace of a real device, so sources advance and reach their
    // end just as they would with sound.
    void RunSilent()
    {
        std::vector<short> block(2 * BlockFrames);
        // Whole microseconds: 1000000 * 1024 / 44100 gives 23219.
        const auto period = std::chrono::microseconds(1000000LL * BlockFrames / OutputRate);
        auto next = std::chrono::steady_clock::now();
        while (m_running)
        {
            MixBlock(block.data());
            // Counted from the previous deadline and not from the present time, so mixing time and
            // the milliseconds cut off below do not add up to a drift. A late thread waits 0 ms
            // until it has caught up.
            next += period;
            // Waits on the event instead of sleeping, so that the destructor can end the wait at
            // once.
            WaitForSingleObject(
                m_event,
                static_cast<DWORD>(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now())
                           .count())));
        }
    }

    HWAVEOUT m_wave = nullptr;
    HANDLE m_event = nullptr;
    WAVEHDR m_headers[BlockCount]{};
    std::vector<short> m_blocks[BlockCount];
    WAVEHDR m_silenceHeader{};
    std::vector<short> m_silence;
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

// Created by alcOpenDevice and taken away by alcCloseDevice. It is declared after the lock and the
// maps because its thread uses them: static objects are destroyed in reverse order, so the thread
// would end first.
std::unique_ptr<Output> output;

// On false both results are left untouched.
bool FormatOf(ALenum format, int& channels, int& bits)
{
    switch (format)
    {
    case AL_FORMAT_MONO8:
        channels = 1, bits = 8;
        return true;
    case AL_FORMAT_MONO16:
        channels = 1, bits = 16;
        return true;
    case AL_FORMAT_STEREO8:
        channels = 2, bits = 8;
        return true;
    case AL_FORMAT_STEREO16:
        channels = 2, bits = 16;
        return true;
    default:
        return false;
    }
}
} // namespace

extern "C"
{
    // --- errors, extensions, enums ------------------------------------------------------------------

    AL_API ALenum AL_APIENTRY alGetError(void)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Reading clears the error, which lets SetError record the next one.
        const ALenum error = lastError;
        lastError = AL_NO_ERROR;
        return error;
    }

    AL_API ALboolean AL_APIENTRY alIsExtensionPresent(const ALchar*)
    {
        return AL_FALSE;
    }

    AL_API ALenum AL_APIENTRY alGetEnumValue(const ALchar*)
    {
        // No multichannel formats beyond stereo: SFML then reports such a file as unsupported.
        return 0;
    }

    // --- buffers ------------------------------------------------------------------------------------

    AL_API void AL_APIENTRY alGenBuffers(ALsizei n, ALuint* names)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (ALsizei i = 0; i < n; ++i)
        {
            // The name is valid at once, with an empty mono buffer behind it until alBufferData
            // fills it.
            names[i] = nextName++;
            buffers[names[i]] = std::make_shared<Buffer>();
        }
    }

    AL_API void AL_APIENTRY alDeleteBuffers(ALsizei n, const ALuint* names)
    {
        // Unknown names are passed over without an error. Source queues are not touched, so one
        // may go on holding the name of a deleted buffer.
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (ALsizei i = 0; i < n; ++i)
            if (names[i] != 0)
                buffers.erase(names[i]);
    }

    AL_API ALboolean AL_APIENTRY alIsBuffer(ALuint name)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Name 0 counts as a buffer, as OpenAL accepts it in the sense of "no buffer".
        return name == 0 || buffers.count(name) != 0 ? AL_TRUE : AL_FALSE;
    }

    AL_API void AL_APIENTRY alBufferData(ALuint name, ALenum format, const ALvoid* data, ALsizei size,
                                         ALsizei frequency)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Buffer* buffer = FindBuffer(name);
        int channels = 0;
        int bits = 0;
        if (buffer == nullptr)
            return SetError(AL_INVALID_NAME);
        // Checked before anything is changed, so a rejected call leaves the buffer's old contents
        // in place.
        if (!FormatOf(format, channels, bits) || frequency <= 0 || size < 0)
            return SetError(AL_INVALID_VALUE);
        buffer->channels = channels;
        buffer->bits = bits;
        buffer->frequency = frequency;
        const std::size_t count = static_cast<std::size_t>(size) / static_cast<std::size_t>(bits / 8);
        // Drops a trailing incomplete frame: 7 bytes of 16-bit stereo make 3 samples, of which 2
        // are kept. The mixer relies on this when it reads a right sample beside each left one.
        const std::size_t usable = count - count % static_cast<std::size_t>(channels);
        buffer->samples.resize(usable);
        for (std::size_t i = 0; i < usable; ++i)
        {
            // 16-bit samples are signed around 0, so -32768 becomes -1. 8-bit samples are unsigned
            // around 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
            if (bits == 16)
            {
                short value;
                // Copied byte by byte, because the caller's data need not be aligned for a short.
                std::memcpy(&value, static_cast<const char*>(data) + 2 * i, sizeof(value));
                buffer->samples[i] = static_cast<float>(value) / 32768.f;
            }
            else
                buffer->samples[i] = (static_cast<float>(static_cast<const unsigned char*>(data)[i]) - 128.f) / 128.f;
        }
    }

    AL_API void AL_APIENTRY alGetBufferi(ALuint name, ALenum parameter, ALint* value)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        const Buffer* buffer = FindBuffer(name);
        if (buffer == nullptr)
            return SetError(AL_INVALID_NAME);
        switch (parameter)
        {
        case AL_FREQUENCY:
            *value = buffer->frequency;
            break;
        case AL_CHANNELS:
            *value = buffer->channels;
            break;
        case AL_BITS:
            *value = buffer->bits;
            break;
        // Computed back from the kept samples at their uploaded width, so the 7 bytes of the
        // example in alBufferData read back as 4.
        case AL_SIZE:
            *value = static_cast<ALint>(buffer->samples.size() * static_cast<std::size_t>(buffer->bits / 8));
            break;
        default:
            SetError(AL_INVALID_ENUM);
        }
    }

    // --- sources ------------------------------------------------------------------------------------

    AL_API void AL_APIENTRY alGenSources(ALsizei n, ALuint* names)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (ALsizei i = 0; i < n; ++i)
        {
            names[i] = nextName++;
            sources[names[i]] = Source();
        }
    }

    AL_API void AL_APIENTRY alDeleteSources(ALsizei n, const ALuint* names)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Erasing is enough to silence a playing source, as the next block no longer finds it.
        // Unknown names are ignored.
        for (ALsizei i = 0; i < n; ++i)
            sources.erase(names[i]);
    }

    AL_API ALboolean AL_APIENTRY alIsSource(ALuint name)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        return sources.count(name) != 0 ? AL_TRUE : AL_FALSE;
    }

    AL_API void AL_APIENTRY alSourcef(ALuint name, ALenum parameter, ALfloat value)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        if (source == nullptr)
            return;
        switch (parameter)
        {
        case AL_GAIN:
            source->gain = std::max(0.f, value);
            break;
        case AL_PITCH:
            source->pitch = value > 0.f ? value : source->pitch;
            break;
        case AL_REFERENCE_DISTANCE:
            source->referenceDistance = value;
            break;
        case AL_ROLLOFF_FACTOR:
            source->rolloff = value;
            break;
        case AL_SEC_OFFSET:
        {
            // From the start of the queue: skip whole buffers, then into the one that holds it.
            double frames = 0.0;
            source->current = 0;
            source->cursor = 0.0;
            source->primed = false;
            for (std::size_t i = 0; i < source->queue.size(); ++i)
            {
                const Buffer* buffer = FindBuffer(source->queue[i]);
                if (buffer == nullptr)
                    continue;
                const double wanted = static_cast<double>(value) * buffer->frequency - frames;
                if (wanted < static_cast<double>(buffer->Frames()))
                {
                    source->current = i;
                    source->cursor = std::floor(std::max(0.0, wanted));
                    source->primed = false;
                    break;
                }
                frames += static_cast<double>(buffer->Frames());
            }
            break;
        }
        default:
            break; // cones, gain limits and the like change nothing in a flat mix
        }
    }

    AL_API void AL_APIENTRY alSource3f(ALuint name, ALenum parameter, ALfloat x, ALfloat y, ALfloat z)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        if (source != nullptr && parameter == AL_POSITION)
        {
            source->position[0] = x;
            source->position[1] = y;
            source->position[2] = z;
        }
    }

    AL_API void AL_APIENTRY alSourcefv(ALuint name, ALenum parameter, const ALfloat* values)
    {
        // Locking and the check of the parameter are left to alSource3f; `values` must hold three
        // floats.
        alSource3f(name, parameter, values[0], values[1], values[2]);
    }

    AL_API void AL_APIENTRY alSourcei(ALuint name, ALenum parameter, ALint value)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        if (source == nullptr)
            return;
        switch (parameter)
        {
        case AL_BUFFER:
            // Replaces whatever was queued, streamed buffers included, and starts from the
            // beginning. The state is kept, so a playing source goes on with the new buffer.
            source->queue.clear();
            Rewind(*source);
            if (value != 0)
            {
                source->queue.push_back(static_cast<ALuint>(value));
                source->type = AL_STATIC;
            }
            else
                source->type = AL_UNDETERMINED;
            break;
        case AL_LOOPING:
            source->looping = value != 0;
            break;
        case AL_SOURCE_RELATIVE:
            source->relative = value != 0;
            break;
        default:
            // Lets float parameters such as the gain be set with an integer; the lock is taken a
            // second time in there.
            alSourcef(name, parameter, static_cast<ALfloat>(value));
        }
    }

    AL_API void AL_APIENTRY alGetSourcef(ALuint name, ALenum parameter, ALfloat* value)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        const Source* source = FindSource(name);
        if (source == nullptr)
            return;
        switch (parameter)
        {
        case AL_GAIN:
            *value = source->gain;
            break;
        case AL_PITCH:
            *value = source->pitch;
            break;
        case AL_REFERENCE_DISTANCE:
            *value = source->referenceDistance;
            break;
        case AL_ROLLOFF_FACTOR:
            *value = source->rolloff;
            break;
        case AL_SEC_OFFSET:
        {
            // Within the buffer being played, as OpenAL counts it for a streamed queue.
            *value = 0.f;
            // Differs from setting the offset, which counts from the start of the queue: after
            // setting 1.5 s over two buffers of one second each, this reads 0.5. With nothing left
            // to play it reads 0.
            if (source->current < source->queue.size())
            {
                const Buffer* buffer = FindBuffer(source->queue[source->current]);
                if (buffer != nullptr)
                    *value = static_cast<float>(source->cursor / buffer->frequency);
            }
            break;
        }
        default:
            // The value is left unwritten. The setters, by contrast, let unknown parameters pass
            // without an error.
            SetError(AL_INVALID_ENUM);
        }
    }

    AL_API void AL_APIENTRY alGetSource3f(ALuint name, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        const Source* source = FindSource(name);
        if (source == nullptr)
            return;
        *x = source->position[0];
        *y = source->position[1];
        *z = source->position[2];
        (void)parameter;
    }

    AL_API void AL_APIENTRY alGetSourcei(ALuint name, ALenum parameter, ALint* value)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        const Source* source = FindSource(name);
        if (source == nullptr)
            return;
        switch (parameter)
        {
        case AL_SOURCE_STATE:
            *value = source->state;
            break;
        // A static source reports 0 even when it has stopped, since its buffer is not one to be
        // unqueued.
        case AL_BUFFERS_PROCESSED:
            *value = source->type == AL_STREAMING ? static_cast<ALint>(Processed(*source)) : 0;
            break;
        case AL_BUFFERS_QUEUED:
            *value = static_cast<ALint>(source->queue.size());
            break;
        case AL_BUFFER:
            *value = source->queue.empty() ? 0 : static_cast<ALint>(source->queue.front());
            break;
        case AL_LOOPING:
            *value = source->looping ? AL_TRUE : AL_FALSE;
            break;
        case AL_SOURCE_RELATIVE:
            *value = source->relative ? AL_TRUE : AL_FALSE;
            break;
        case AL_SOURCE_TYPE:
            *value = source->type;
            break;
        default:
            SetError(AL_INVALID_ENUM);
        }
    }

    AL_API void AL_APIENTRY alSourcePlay(ALuint name)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        if (source == nullptr)
            return;
        // Only a paused source resumes where it was; one that is already playing starts over.
        if (source->state != AL_PAUSED)
            Rewind(*source);
        // With an empty queue it goes straight to stopped, without waiting for the mixer to
        // notice.
        source->state = source->queue.empty() ? AL_STOPPED : AL_PLAYING;
    }

    AL_API void AL_APIENTRY alSourcePause(ALuint name)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        // Limited to playing sources, so that pausing a stopped or fresh one does not make a later
        // play skip the rewind.
        if (source != nullptr && source->state == AL_PLAYING)
            source->state = AL_PAUSED;
    }

    AL_API void AL_APIENTRY alSourceStop(ALuint name)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        // A source that has never played stays initial; marking it stopped would report its
        // waiting buffers as processed.
        if (source == nullptr || source->state == AL_INITIAL)
            return;
        source->state = AL_STOPPED;
        source->current = source->queue.size();
        source->cursor = 0.0;
    }

    AL_API void AL_APIENTRY alSourceRewind(ALuint name)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        if (source == nullptr)
            return;
        // Initial, not stopped: the queue stays and none of it counts as processed.
        source->state = AL_INITIAL;
        Rewind(*source);
    }

    AL_API void AL_APIENTRY alSourceQueueBuffers(ALuint name, ALsizei n, const ALuint* names)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        if (source == nullptr)
            return;
        // A source holds either one static buffer or a stream. Setting AL_BUFFER to 0 first makes
        // it free for queueing.
        if (source->type == AL_STATIC)
            return SetError(AL_INVALID_OPERATION);
        // All names are checked before the first is added, so one bad name leaves the queue as it
        // was.
        for (ALsizei i = 0; i < n; ++i)
        {
            if (FindBuffer(names[i]) == nullptr)
                return SetError(AL_INVALID_NAME);
        }
        // A stopped stream that gets new buffers plays those from where it stopped.
        for (ALsizei i = 0; i < n; ++i)
            source->queue.push_back(names[i]);
        source->type = AL_STREAMING;
    }

    AL_API void AL_APIENTRY alSourceUnqueueBuffers(ALuint name, ALsizei n, ALuint* names)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Source* source = FindSource(name);
        if (source == nullptr)
            return;
        // A negative count turns into a huge unsigned one and is refused here too. Past this test
        // the queue has at least n entries, so taking them from the front cannot run dry.
        if (static_cast<std::size_t>(n) > Processed(*source))
            return SetError(AL_INVALID_VALUE);
        const bool stopped = source->state == AL_STOPPED;
        for (ALsizei i = 0; i < n; ++i)
        {
            names[i] = source->queue.front();
            source->queue.pop_front();
        }
        // Entries left the front, so the index moves down with them: with five queued, current 3
        // and two removed, current becomes 1 and names the same buffer. The cursor is kept, so
        // playback goes on unbroken. A stopped source stays at the end of its shorter queue.
        source->current = stopped ? source->queue.size() : source->current - static_cast<std::size_t>(n);
        // An emptied source may next take a static buffer.
        if (source->queue.empty())
            source->type = AL_UNDETERMINED;
    }

    // --- the listener -------------------------------------------------------------------------------

    AL_API void AL_APIENTRY alListenerf(ALenum parameter, ALfloat value)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (parameter == AL_GAIN)
            listenerGain = std::max(0.f, value);
    }

    AL_API void AL_APIENTRY alListener3f(ALenum parameter, ALfloat x, ALfloat y, ALfloat z)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (parameter == AL_POSITION)
        {
            listenerPosition[0] = x;
            listenerPosition[1] = y;
            listenerPosition[2] = z;
        }
    }

    AL_API void AL_APIENTRY alListenerfv(ALenum parameter, const ALfloat* values)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // The orientation takes six floats and the position three, so `values` must hold as many
        // as its parameter calls for.
        if (parameter == AL_ORIENTATION)
            std::copy(values, values + 6, listenerOrientation);
        else if (parameter == AL_POSITION)
            std::copy(values, values + 3, listenerPosition);
        else if (parameter == AL_GAIN)
            listenerGain = std::max(0.f, values[0]);
    }

    AL_API void AL_APIENTRY alGetListenerf(ALenum parameter, ALfloat* value)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (parameter == AL_GAIN)
            *value = listenerGain;
    }

    // --- devices and contexts -----------------------------------------------------------------------

    ALC_API ALCdevice* ALC_APIENTRY alcOpenDevice(const ALCchar*)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        auto* device = new Device;
        device->name = "The Great Gulp's mixer (waveOut)";
        // One output serves all devices, so a further open joins the one already running. Its
        // thread starts while this function holds the lock and waits for it before mixing its
        // first block.
        if (!output)
            output = std::make_unique<Output>();
        return reinterpret_cast<ALCdevice*>(device);
    }

    ALC_API ALCboolean ALC_APIENTRY alcCloseDevice(ALCdevice* device)
    {
        // Declared outside the inner scope so that it outlives the guard. Destroying the output
        // joins its thread, which may be waiting for the lock in MixBlock; doing that with the
        // lock held would deadlock, and its being recursive helps only within one thread.
        std::unique_ptr<Output> stopping;
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            delete reinterpret_cast<Device*>(device);
            stopping = std::move(output);
        }
        return ALC_TRUE; // the output stops here, outside the lock its thread takes
    }

    ALC_API ALCcontext* ALC_APIENTRY alcCreateContext(ALCdevice* device, const ALCint*)
    {
        // Needs no lock, as it touches nothing but the new object. The attributes are ignored, and
        // the context is not made current.
        auto* context = new Context;
        context->device = reinterpret_cast<Device*>(device);
        return reinterpret_cast<ALCcontext*>(context);
    }

    ALC_API ALCboolean ALC_APIENTRY alcMakeContextCurrent(ALCcontext* context)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Null is accepted and leaves no context current. Sources, buffers and the listener are
        // global here, so switching contexts does not change what is heard.
        currentContext = reinterpret_cast<Context*>(context);
        return ALC_TRUE;
    }

    ALC_API void ALC_APIENTRY alcDestroyContext(ALCcontext* context)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Cleared before the delete, so alcGetCurrentContext does not hand out a dangling pointer.
        if (currentContext == reinterpret_cast<Context*>(context))
            currentContext = nullptr;
        delete reinterpret_cast<Context*>(context);
    }

    ALC_API ALCcontext* ALC_APIENTRY alcGetCurrentContext(void)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        return reinterpret_cast<ALCcontext*>(currentContext);
    }

    ALC_API ALCenum ALC_APIENTRY alcGetError(ALCdevice*)
    {
        const ALCenum error = lastContextError;
        lastContextError = ALC_NO_ERROR;
        return error;
    }

    ALC_API const ALCchar* ALC_APIENTRY alcGetString(ALCdevice* device, ALCenum parameter)
    {
        switch (parameter)
        {
        case ALC_DEFAULT_DEVICE_SPECIFIER:
        case ALC_DEVICE_SPECIFIER:
            // A list of names ends with an empty one: two NULs.
            return device != nullptr ? reinterpret_cast<Device*>(device)->name.c_str()
                                     : "The Great Gulp's mixer (waveOut)\0";
        case ALC_EXTENSIONS:
            return "";
        default:
            return "";
        }
    }

    ALC_API ALCboolean ALC_APIENTRY alcIsExtensionPresent(ALCdevice*, const ALCchar*)
    {
        return ALC_FALSE;
    }

    ALC_API void ALC_APIENTRY alcGetIntegerv(ALCdevice*, ALCenum parameter, ALCsizei size, ALCint* values)
    {
        // Each query writes a single value, so room for one is all that is needed.
        if (size < 1 || values == nullptr)
            return;
        switch (parameter)
        {
        case ALC_MAJOR_VERSION:
            *values = 1;
            break;
        case ALC_MINOR_VERSION:
            *values = 1;
            break;
        case ALC_MONO_SOURCES:
        // A figure for callers that ask; alGenSources itself sets no limit.
        case ALC_STEREO_SOURCES:
            *values = 255;
            break;
        case ALC_FREQUENCY:
            *values = OutputRate;
            break;
        default:
            *values = 0;
        }
    }

    // Capture is not offered: SFML's recorder then says no capture device is available.
    ALC_API ALCdevice* ALC_APIENTRY alcCaptureOpenDevice(const ALCchar*, ALCuint, ALCenum, ALCsizei)
    {
        // Null tells the caller that the open failed; the capture functions below exist so that
        // programs importing them can still load the library.
        return nullptr;
    }

    ALC_API ALCboolean ALC_APIENTRY alcCaptureCloseDevice(ALCdevice*)
    {
        return ALC_FALSE;
    }

    ALC_API void ALC_APIENTRY alcCaptureStart(ALCdevice*)
    {
    }

    ALC_API void ALC_APIENTRY alcCaptureStop(ALCdevice*)
    {
    }

    ALC_API void ALC_APIENTRY alcCaptureSamples(ALCdevice*, ALCvoid*, ALCsizei)
    {
    }

} // extern "C"
