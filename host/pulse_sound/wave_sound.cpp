/*
 * Reads a WAV file into memory and turns it into interleaved float samples, or returns nothing and
 * puts the reason in whyNot. readWaveFile checks the opened file and hands its bytes to
 * decodeWave, which walks the chunks, keeps the first format and the first data, and decodes once
 * the walk is over. parseFormat maps the fmt chunk to a WaveEncoding and refuses layouts the
 * decoder could not step through, so decodeSamples gets a block size above 0.
 */
#include "host/pulse_sound/wave_sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/pulse_sound/wave_encodings.h"

namespace wubrik::host::pulse_sound {
namespace {

using Kind = WaveEncoding::Kind;

// A sound effect, not an album: also stops a damaged header from claiming gigabytes.
constexpr std::size_t kMostSamples = std::size_t{1} << 25;
constexpr std::size_t kMostFileBytes = std::size_t{1} << 26;
constexpr int kMostChannels = 1024;

constexpr std::size_t kChunkHeaderBytes = 8;
// The 32-bit size field holds this when the real size is the 64-bit one in an earlier ds64 chunk.
constexpr std::uint64_t kSizeInDs64 = 0xFFFFFFFF;

// The format tags of the fmt chunk.
constexpr std::uint32_t kTagPcm = 0x0001;
constexpr std::uint32_t kTagMsAdpcm = 0x0002;
constexpr std::uint32_t kTagFloat = 0x0003;
constexpr std::uint32_t kTagALaw = 0x0006;
constexpr std::uint32_t kTagMuLaw = 0x0007;
constexpr std::uint32_t kTagImaAdpcm = 0x0011;
constexpr std::uint32_t kTagExtensible = 0xFFFE;
// An extensible format's subformat is a GUID that starts with the tag and
// goes on with these bytes.
constexpr std::array<std::uint8_t, 14> kSubformatGuidTail{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The coefficient pairs every Microsoft ADPCM file uses, when it does not list them.
constexpr std::array<std::int16_t, 14> kStandardMsCoefficients{256, 0, 512, -256, 0,   0,   192, 64,
                                                               240, 0, 460, -208, 392, -232};

using Bytes = std::span<const std::byte>;

// Little-endian, and without a look at the span's size: the caller has to make sure first that the
// bytes are there. The same goes for the readers below.
std::uint32_t u16(Bytes bytes, std::size_t at) {
    return std::to_integer<std::uint32_t>(bytes[at]) | std::to_integer<std::uint32_t>(bytes[at + 1])
                                                           << 8;
}

std::uint32_t u32(Bytes bytes, std::size_t at) {
    return u16(bytes, at) | u16(bytes, at + 2) << 16;
}

std::uint64_t u64(Bytes bytes, std::size_t at) {
    return u32(bytes, at) | std::uint64_t{u32(bytes, at + 4)} << 32;
}

std::string_view idAt(Bytes bytes, std::size_t at) {
    return {reinterpret_cast<const char*>(bytes.data() + at), 4};
}

struct Format {
    WaveEncoding encoding;
    int sampleRate = 0;
    // Set for samples stored with more than 16 bits; ADPCM, A-law and mu-law leave it false.
    bool wide = false;
};

std::string unplayable(std::uint32_t tag) {
    char text[80];
    std::snprintf(text, sizeof text, "its encoding (WAV format 0x%04X) is not one the game plays",
                  static_cast<unsigned>(tag));
    return text;
}

// Plain samples of bytesPerSample each, one in every channel of a frame; a
// block size of 0 is taken to mean that.
bool setPlainLayout(WaveEncoding& encoding, int blockAlign, int bytesPerSample) {
    if (blockAlign == 0) blockAlign = bytesPerSample * encoding.channels;
    encoding.blockAlign = blockAlign;
    encoding.bytesPerSample = bytesPerSample;
    // Refuses a stated block size that leaves bytes over: 5 bytes for two channels make 2 bytes a
    // sample, and 2 * 2 is not 5.
    return blockAlign == bytesPerSample * encoding.channels;
}

std::optional<Format> parseFormat(Bytes chunk, std::string& whyNot) {
    if (chunk.size() < 16) {
        whyNot = "its fmt chunk is cut short";
        return std::nullopt;
    }
    std::uint32_t tag = u16(chunk, 0);
    const std::uint32_t channels = u16(chunk, 2);
    const std::uint32_t rate = u32(chunk, 4);
    const auto blockAlign = static_cast<int>(u16(chunk, 12));
    const std::uint32_t bits = u16(chunk, 14);
    if (tag == kTagExtensible) {
        // The subformat takes up bytes 24 to 39, so 40 have to be there before its tag and tail
        // are read.
        if (chunk.size() < 40) {
            whyNot = "its fmt chunk is cut short";
            return std::nullopt;
        }
        tag = u16(chunk, 24);
        for (std::size_t i = 0; i < kSubformatGuidTail.size(); ++i) {
            if (std::to_integer<std::uint8_t>(chunk[26 + i]) != kSubformatGuidTail[i]) {
                whyNot = "its encoding (an unknown extensible format) is not one the game plays";
                return std::nullopt;
            }
        }
    }
    // Has to come before the block size is divided by the channels.
    if (channels == 0 || rate == 0) {
        whyNot = "it has no channels or no sample rate";
        return std::nullopt;
    }
    // Keeps the casts to int below within range.
    if (channels > kMostChannels || rate > INT_MAX) {
        whyNot = "it claims more channels or a higher rate than any sound has";
        return std::nullopt;
    }

    Format format;
    format.sampleRate = static_cast<int>(rate);
    WaveEncoding& encoding = format.encoding;
    encoding.channels = static_cast<int>(channels);
    // The block size outranks the bit count: stereo with frames of 8 bytes is read as 4-byte
    // samples even if the chunk says 24 bits. Without a block size the bits are rounded up to
    // whole bytes, 12 bits to 2.
    const int perSample =
        blockAlign != 0 ? blockAlign / encoding.channels : static_cast<int>((bits + 7) / 8);
    bool layoutTaken = false;
    switch (tag) {
        case kTagPcm:
            encoding.kind = Kind::Pcm;
            layoutTaken =
                perSample >= 1 && perSample <= 4 && setPlainLayout(encoding, blockAlign, perSample);
            format.wide = perSample > 2;
            break;
        case kTagFloat:
            encoding.kind = Kind::Float;
            layoutTaken = (perSample == 4 || perSample == 8) &&
                          setPlainLayout(encoding, blockAlign, perSample);
            format.wide = true;
            break;
        case kTagALaw:
        case kTagMuLaw:
            encoding.kind = tag == kTagALaw ? Kind::ALaw : Kind::MuLaw;
            layoutTaken = setPlainLayout(encoding, blockAlign, 1);
            break;
        case kTagImaAdpcm:
            encoding.kind = Kind::ImaAdpcm;
            encoding.blockAlign = blockAlign;
            // A block has to hold more than its headers of 4 bytes per channel, which also rules
            // out a block size of 0.
            layoutTaken = bits == 4 && blockAlign > 4 * encoding.channels;
            break;
        case kTagMsAdpcm: {
            encoding.kind = Kind::MsAdpcm;
            encoding.blockAlign = blockAlign;
            layoutTaken = bits == 4 && blockAlign > 7 * encoding.channels;
            // After the extension's size and the frames per block, the count
            // of coefficient pairs and the pairs.
            const std::size_t pairs = chunk.size() >= 22 ? u16(chunk, 20) : 0;
            // A list that the chunk cuts short is not taken in part; the standard pairs are used
            // instead. Seven listed pairs need 22 + 28 = 50 bytes.
            if (pairs > 0 && chunk.size() >= 22 + 4 * pairs) {
                for (std::size_t i = 0; i < 2 * pairs; ++i)
                    encoding.coefficients.push_back(
                        static_cast<std::int16_t>(u16(chunk, 22 + 2 * i)));
            } else {
                encoding.coefficients.assign(kStandardMsCoefficients.begin(),
                                             kStandardMsCoefficients.end());
            }
            break;
        }
        default:
            whyNot = unplayable(tag);
            return std::nullopt;
    }
    if (!layoutTaken) {
        whyNot = unplayable(tag) + ", not in that layout";
        return std::nullopt;
    }
    return format;
}

// Closes the file it holds.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<WaveSound> decodeWave(Bytes file, std::string& whyNot) {
    // The overall size at offset 4 is not looked at; the walk goes by the bytes at hand.
    if (file.size() < 12 || idAt(file, 8) != "WAVE" ||
        (idAt(file, 0) != "RIFF" && idAt(file, 0) != "RF64" && idAt(file, 0) != "BW64")) {
        whyNot = "it is not a WAV file";
        return std::nullopt;
    }
    const bool sizesInDs64 = idAt(file, 0) != "RIFF";

    std::optional<Format> format;
    std::optional<Bytes> data;
    std::optional<std::uint64_t> framesStated;
    std::optional<std::uint64_t> ds64DataSize;
    // Chunk after chunk, each padded to an even size; one cut short by the
    // end of the file ends the walk with what it holds.
    for (std::size_t at = 12; at + kChunkHeaderBytes <= file.size();) {
        const std::string_view id = idAt(file, at);
        std::uint64_t size = u32(file, at + 4);
        const std::size_t bodyAt = at + kChunkHeaderBytes;
        const std::size_t left = file.size() - bodyAt;
        // Takes effect if ds64 came before data, since the size is needed here to step past this
        // chunk.
        if (id == "data" && size == kSizeInDs64 && ds64DataSize) size = *ds64DataSize;
        // The comparison is made in 64 bits before narrowing, so a size beyond the file yields
        // what is left.
        const Bytes body =
            file.subspan(bodyAt, size < left ? static_cast<std::size_t>(size) : left);
        if (id == "ds64" && sizesInDs64 && body.size() >= 16) {
            ds64DataSize = u64(body, 8);
        } else if (id == "fmt " && !format) {
            // A format that cannot be played ends the walk at once, so whyNot keeps parseFormat's
            // reason.
            format = parseFormat(body, whyNot);
            if (!format) return std::nullopt;
        } else if (id == "fact" && body.size() >= 4) {
            framesStated = u32(body, 0);
        } else if (id == "data" && !data) {
            data = body;
        }
        // Past this point size is less than left, so the sum below cannot wrap around. A chunk of
        // 5 bytes advances by 8 + 5 + 1 = 14.
        if (size >= left) break;
        at = bodyAt + static_cast<std::size_t>(size) + static_cast<std::size_t>(size & 1);
    }
    if (!format) {
        whyNot = "it has no fmt chunk";
        return std::nullopt;
    }
    const WaveEncoding& encoding = format->encoding;
    const auto channels = static_cast<std::size_t>(encoding.channels);
    // Counted before decoding, so that a sound that is too long is refused without that work.
    // Without a data chunk it is 0, which ends in the message about no samples.
    std::size_t frames = data ? encoding.framesIn(data->size()) : 0;
    // A compressed encoding fills its last block up; the fact chunk says where
    // the sound ends within it.
    const bool compressed = encoding.kind == Kind::ImaAdpcm || encoding.kind == Kind::MsAdpcm;
    if (compressed && framesStated && *framesStated < frames)
        frames = static_cast<std::size_t>(*framesStated);
    // Divides instead of multiplying, so a large count cannot overflow; stereo may have up to
    // 16,777,216 frames.
    if (frames > kMostSamples / channels) {
        whyNot = "it is too long for a sound effect";
        return std::nullopt;
    }

    WaveSound sound;
    sound.sampleRate = format->sampleRate;
    sound.channels = encoding.channels;
    sound.wide = format->wide;
    if (data) decodeSamples(encoding, *data, sound.samples);
    // Cuts off what lies past the stated end. If decoding gave fewer samples than counted, as
    // after a refused ADPCM block, they stay as they are and are not filled up.
    if (sound.samples.size() > frames * channels) sound.samples.resize(frames * channels);
    if (sound.samples.empty()) {
        whyNot = "it holds no samples";
        return std::nullopt;
    }
    sound.samples.shrink_to_fit();
    return sound;
}

std::optional<WaveSound> readWaveFile(const std::filesystem::path& file, std::string& whyNot) {
    // Without blocking, so that a named pipe at the path cannot hold the game up.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) {
        whyNot = std::strerror(errno);
        return std::nullopt;
    }
    // Judges the open descriptor, not the path, so what is checked is what is read. Directories
    // and pipes stop here.
    if (!S_ISREG(status.st_mode)) {
        whyNot = "it is not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMostFileBytes) {
        whyNot = "it is too long for a sound effect";
        return std::nullopt;
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    // A read may return less than asked for, so it goes on until the buffer is full; bytes added
    // to the file since fstat are left out.
    while (got < bytes.size()) {
        const ssize_t read = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            whyNot = std::strerror(errno);
            return std::nullopt;
        }
        if (read == 0) break;  // it shrank meanwhile: what was there
        got += static_cast<std::size_t>(read);
    }
    // Drops the zero bytes past what was read, so decodeWave does not take them for file content.
    bytes.resize(got);
    return decodeWave(bytes, whyNot);
}

}  // namespace wubrik::host::pulse_sound
