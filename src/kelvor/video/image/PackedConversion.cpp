#include "kelvor/os/Printer.h"
#include "kelvor/video/image/PixelTransfer.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvor::video::pixel_format::detail {
namespace {

// Pixels go through in batches of whole words. Loading, converting and storing are then three short loops of a fixed
// length, which the compiler vectorises although the masks and shifts are only known at run time; and since a batch is
// read before it is written, converting in place needs no care.
constexpr uint32_t BatchSize = 64;
using Batch = std::array<uint32_t, BatchSize>;

template <class Word>
void loadWords(const uint8_t* pixels, uint32_t count, Batch& batch) {
    std::array<Word, BatchSize> words{};
    std::memcpy(words.data(), pixels, count * sizeof(Word));
    for (uint32_t i = 0; i < BatchSize; ++i) batch[i] = words[i];
}

template <class Word>
void storeWords(const Batch& batch, uint32_t count, uint8_t* pixels) {
    std::array<Word, BatchSize> words;
    for (uint32_t i = 0; i < BatchSize; ++i) words[i] = static_cast<Word>(batch[i]);
    std::memcpy(pixels, words.data(), count * sizeof(Word));
}

void load(const uint8_t* pixels, uint32_t pixelSize, uint32_t count, Batch& batch) {
    switch (pixelSize) {
    case 1: return loadWords<uint8_t>(pixels, count, batch);
    case 2: return loadWords<uint16_t>(pixels, count, batch);
    case 3:
        for (uint32_t i = 0; i < count; ++i, pixels += 3) batch[i] = pixels[0] | pixels[1] << 8 | pixels[2] << 16;
        return;
    default: std::memcpy(batch.data(), pixels, count * sizeof(uint32_t));
    }
}

void store(const Batch& batch, uint32_t pixelSize, uint32_t count, uint8_t* pixels) {
    switch (pixelSize) {
    case 1: return storeWords<uint8_t>(batch, count, pixels);
    case 2: return storeWords<uint16_t>(batch, count, pixels);
    case 3:
        for (uint32_t i = 0; i < count; ++i, pixels += 3) std::memcpy(pixels, &batch[i], 3);
        return;
    default: std::memcpy(pixels, batch.data(), count * sizeof(uint32_t));
    }
}

template <class Converter>
bool convertPackedImpl(const SPixelTransfer& transfer) {
    const Converter converter(transfer.from(), transfer.to());
    const uint32_t sourceSize = transfer.from().BytesPerBlock;
    const uint32_t destinationSize = transfer.to().BytesPerBlock;
    Batch batch{};
    transfer.forEachRow([&](const uint8_t* source, uint8_t* destination) {
        for (size_t x = 0; x < transfer.width; x += BatchSize) {
            const auto count = static_cast<uint32_t>(std::min<size_t>(BatchSize, transfer.width - x));
            load(source + x * sourceSize, sourceSize, count, batch);
            converter(batch);
            store(batch, destinationSize, count, destination + x * destinationSize);
        }
    });
    return true;
}

/// How a field gets its destination width.
enum E_PACKED_CONVERTER_TYPE {
    EPCT_SHIFT,    ///< Keeps its top bits.
    EPCT_UPSCALE,  ///< Up to twice as wide: its top bits are repeated below it.
    EPCT_INDEXED   ///< Wider still: through a table.
};

/// The masks and shifts that move each channel. No shift reaches 32.
struct SPackedConverterBase {
    static constexpr uint16_t OneBitCvtTable[] = {0x0000, 0xFFFF};
    static constexpr uint16_t TwoBitsCvtTable[] = {0x0000, 0x5555, 0xAAAA, 0xFFFF};
    static constexpr uint16_t FourBitsCvtTable[] = {0x0000, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777,
                                                    0x8888, 0x9999, 0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD, 0xEEEE, 0xFFFF};
    static constexpr uint32_t TableBits = 16;

    /// `bits` bits of the source word, moved to another place in the destination word.
    struct SMove {
        uint32_t right = 0;
        uint32_t mask = 0;
        uint32_t left = 0;

        SMove() = default;
        SMove(uint32_t from, uint32_t bits, uint32_t to) {
            if (bits == 0) return;
            right = from;
            mask = ~0u >> (32 - bits);
            left = to;
        }
        uint32_t operator()(uint32_t word) const { return (word >> right & mask) << left; }
    };

    /// All zero for a channel that either side lacks.
    struct SChannel {
        SMove top;
        SMove repeat;
        SMove index;
        const uint16_t* table = OneBitCvtTable;
        SMove entry;

        template <E_PACKED_CONVERTER_TYPE Kind>
        uint32_t map(uint32_t word) const {
            if constexpr (Kind == EPCT_SHIFT) return top(word);
            if constexpr (Kind == EPCT_UPSCALE) return top(word) | repeat(word);
            if constexpr (Kind == EPCT_INDEXED) return entry(table[index(word)]);
        }
    };

    SPackedConverterBase(const SPixelFormatDescriptor& from, const SPixelFormatDescriptor& to)
        : constantAlpha(from.has(EPFF_ALPHA) ? 0 : to.Masks[EC_ALPHA]) {
        for (int i = 0; i < EC_COUNT; ++i) channels[i] = plan(from.Shifts[i], from.Bits[i], to.Shifts[i], to.Bits[i]);
    }

    static SChannel plan(uint32_t fromShift, uint32_t fromBits, uint32_t toShift, uint32_t toBits) {
        const uint32_t fromEnd = fromShift + fromBits;
        const uint32_t toEnd = toShift + toBits;
        const uint32_t kept = std::min(fromBits, toBits);
        const uint32_t repeated = std::min(toBits - kept, kept);

        SChannel channel;
        channel.top = {fromEnd - kept, kept, toEnd - kept};
        channel.repeat = {fromEnd - repeated, repeated, toEnd - kept - repeated};
        if ((fromBits == 1 || fromBits == 2 || fromBits == 4) && toBits <= TableBits) {
            channel.table = fromBits == 1 ? OneBitCvtTable : fromBits == 2 ? TwoBitsCvtTable : FourBitsCvtTable;
            channel.index = {fromShift, fromBits, 0};
            channel.entry = {TableBits - toBits, toBits, toShift};
        }
        return channel;
    }

    std::array<SChannel, EC_COUNT> channels;
    uint32_t constantAlpha;
};

template <E_PACKED_CONVERTER_TYPE Color, E_PACKED_CONVERTER_TYPE Alpha>
struct SPackedConverter : SPackedConverterBase {
    using SPackedConverterBase::SPackedConverterBase;

    void operator()(Batch& batch) const {
        // Copies, so that the compiler need not fear that writing the batch changes them.
        const SChannel red = channels[EC_RED], green = channels[EC_GREEN], blue = channels[EC_BLUE];
        const SChannel alpha = channels[EC_ALPHA];
        const uint32_t opaque = constantAlpha;
        for (uint32_t& word : batch) {
            word =
                red.map<Color>(word) | green.map<Color>(word) | blue.map<Color>(word) | alpha.map<Alpha>(word) | opaque;
        }
    }
};

using SRGBUpscalePackedConverter = SPackedConverter<EPCT_UPSCALE, EPCT_SHIFT>;
using SAlphaUpscalePackedConverter = SPackedConverter<EPCT_UPSCALE, EPCT_UPSCALE>;
using SAlphaIndexedPackedConverter = SPackedConverter<EPCT_UPSCALE, EPCT_INDEXED>;
using SRGBIndexedPackedConverter = SPackedConverter<EPCT_INDEXED, EPCT_SHIFT>;

E_PACKED_CONVERTER_TYPE chooseKind(const SPixelTransfer& transfer, E_CHANNEL channel) {
    const uint32_t from = transfer.from().Bits[channel];
    const uint32_t to = transfer.to().Bits[channel];
    if (from == 0 || to <= from) return EPCT_SHIFT;
    return to <= 2 * from ? EPCT_UPSCALE : EPCT_INDEXED;
}

/// The results are truncated single-precision sums, taken in this order; stored images depend on that.
struct SPackedRGBtoLuminanceAlphaConverter {
    struct SField {
        uint32_t mask;
        uint32_t shift;
        float factor;

        SField(const SPixelFormatDescriptor& format, E_CHANNEL channel, float weight)
            : mask(format.Masks[channel]),
              shift(format.Shifts[channel]),
              factor(mask != 0 ? weight / static_cast<float>(mask >> shift) : 0) {}
        float operator()(uint32_t word) const { return static_cast<float>((word & mask) >> shift) * factor; }
    };

    SPackedRGBtoLuminanceAlphaConverter(const SPixelFormatDescriptor& from, const SPixelFormatDescriptor& to)
        : red(from, EC_RED, 0.3f),
          green(from, EC_GREEN, 0.59f),
          blue(from, EC_BLUE, 0.11f),
          alpha(from, EC_ALPHA, 255.f),
          white(static_cast<float>(to.Masks[EC_RED] >> to.Shifts[EC_RED])),
          luminanceShift(to.Shifts[EC_RED]),
          alphaShift(to.Shifts[EC_ALPHA]),
          alphaMask(to.Masks[EC_ALPHA]),
          constantAlpha(from.has(EPFF_ALPHA) ? 0 : alphaMask) {}

    void operator()(Batch& batch) const {
        for (uint32_t& word : batch) {
            const auto luminance = platform::toInt<uint32_t>((red(word) + green(word) + blue(word)) * white);
            const uint32_t opacity = platform::toInt<uint32_t>(alpha(word)) << alphaShift & alphaMask;
            word = luminance << luminanceShift | opacity | constantAlpha;
        }
    }

    SField red, green, blue, alpha;
    float white;
    uint32_t luminanceShift;
    uint32_t alphaShift;
    uint32_t alphaMask;
    uint32_t constantAlpha;
};

bool fitsOneWord(E_PIXEL_FORMAT format) {
    return getPackedType(format) != ECT_NONE && getDescriptor(format).BytesPerBlock != 0;
}

}  // namespace

bool convertPacked(const SPixelTransfer& transfer) {
    if (!fitsOneWord(transfer.sourceFormat) || !fitsOneWord(transfer.destinationFormat)) return false;

    // Green is never narrower than red or blue, so it speaks for all three.
    const E_PACKED_CONVERTER_TYPE color = chooseKind(transfer, EC_GREEN);
    const E_PACKED_CONVERTER_TYPE alpha = chooseKind(transfer, EC_ALPHA);
    if (color == EPCT_INDEXED) return convertPackedImpl<SRGBIndexedPackedConverter>(transfer);
    if (color == EPCT_UPSCALE) {
        if (alpha == EPCT_SHIFT) return convertPackedImpl<SRGBUpscalePackedConverter>(transfer);
        if (alpha == EPCT_UPSCALE) return convertPackedImpl<SAlphaUpscalePackedConverter>(transfer);
        return convertPackedImpl<SAlphaIndexedPackedConverter>(transfer);
    }
    if (alpha == EPCT_SHIFT) return convertPackedImpl<SPackedConverter<EPCT_SHIFT, EPCT_SHIFT>>(transfer);
    return convertPackedImpl<SPackedConverter<EPCT_SHIFT, EPCT_INDEXED>>(transfer);
}

bool convertToLuminance(const SPixelTransfer& transfer) {
    if (!fitsOneWord(transfer.sourceFormat) || getPackedType(transfer.sourceFormat) == ECT_UNSIGNED_BYTE) {
        os::Printer::log("conversion to luminance from float format not implemented yet", ELL_ERROR);
        return false;
    }
    return convertPackedImpl<SPackedRGBtoLuminanceAlphaConverter>(transfer);
}

}  // namespace kelvor::video::pixel_format::detail
