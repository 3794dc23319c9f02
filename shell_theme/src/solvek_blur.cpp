#include "solvek_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace tamrel {

namespace {

// Deviations above this are blurred on a reduced copy.
constexpr qreal kFullResolutionSigma = 4.0;

// Widths of three box blurs whose succession approximates a Gaussian of sigma.
std::array<int, 3> boxWidths(qreal sigma) {
    constexpr int n = 3;
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const qreal m = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) /
                    (-4.0 * lower - 4.0);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i) {
        widths[static_cast<std::size_t>(i)] = i < lowerCount ? lower : upper;
    }
    return widths;
}

// The rounded mean of a box's channel values, (sum + width / 2) / width, as the high half of a
// 16-bit product: a division per channel and pixel cost more than the rest of the blur, and
// 16-bit lanes are the widest whose products plain x86-64 vector code gets in one instruction.
//
// It is exact. Let m = ceil(2^16 / w) = (2^16 + e) / w with 0 <= e < w. The numerator n is below
// 256·w (w values of at most 255, plus w / 2), so n·e < 256·w² <= 2^16 for w <= 16. With
// n = q·w + t, 0 <= t < w: n·m / 2^16 = q + (t + n·e / 2^16) / w, and t + n·e / 2^16 < w, so the
// floor is q. kBoxMeans below is checked against the division for every sum at compile time.
class BoxMean {
public:
    constexpr BoxMean() = default;

    constexpr explicit BoxMean(int width)
        : half_(static_cast<std::uint16_t>(width / 2)),
          multiplier_(static_cast<std::uint16_t>(((1 << 16) + width - 1) / width)) {}

    constexpr std::uint8_t operator()(std::uint16_t sum) const {
        const auto n = static_cast<std::uint16_t>(sum + half_);
        return static_cast<std::uint8_t>((std::uint32_t{n} * multiplier_) >> 16);
    }

private:
    std::uint16_t half_ = 0;
    std::uint16_t multiplier_ = 0;
};

// The deviation left for the boxes stays below 16/3 (see reductionFactor), which keeps the widths
// at most 11.
constexpr int kMaxBoxWidth = 16;

// Looked up rather than made where used: made there, the compiler folds the multiplier into
// 32-bit arithmetic and no longer multiplies in 16-bit lanes.
constexpr auto kBoxMeans = [] {
    std::array<BoxMean, kMaxBoxWidth + 1> means{};
    // A box of width 1 leaves the image as it is and is never applied.
    for (int width = 2; width <= kMaxBoxWidth; ++width) {
        means[static_cast<std::size_t>(width)] = BoxMean(width);
    }
    return means;
}();

constexpr bool boxMeansAreExact() {
    for (int width = 2; width <= kMaxBoxWidth; ++width) {
        for (int sum = 0; sum <= 255 * width; ++sum) {
            const BoxMean& mean = kBoxMeans[static_cast<std::size_t>(width)];
            if (mean(static_cast<std::uint16_t>(sum)) != (sum + width / 2) / width) {
                return false;
            }
        }
    }
    return true;
}
static_assert(boxMeansAreExact());

// An image's pixels as rows of bytes. Every channel is blurred alike, so the passes need not know
// which byte holds which channel.
struct Rows {
    std::uint8_t* bits;
    std::ptrdiff_t bytesPerLine;
    int width;  // in pixels
    int height;

    std::uint8_t* row(int y) const { return bits + y * bytesPerLine; }
    // Rows beyond the top and bottom repeat the edge rows.
    const std::uint8_t* clampedRow(int y) const { return row(std::clamp(y, 0, height - 1)); }
};

constexpr int kChannels = 4;

// A box blur of radius r along each row of src into dst. The row is taken with r copies of its
// first pixel before it and r of its last after it; running totals over that make each output
// the difference of two totals, so the loop making the outputs has no edges and no dependence
// from one pixel to the next. The totals wrap around 16 bits, but a difference of two of them,
// one box's sum, is below 2^16.
void boxRows(const Rows& src, const Rows& dst, int r, BoxMean mean,
             std::vector<std::uint16_t>& totals) {
    const int w = src.width;
    totals.resize(static_cast<std::size_t>(kChannels * (w + 2 * r + 1)));
    const auto boxSpan = static_cast<std::size_t>(kChannels * (2 * r + 1));
    for (int y = 0; y < src.height; ++y) {
        const std::uint8_t* in = src.row(y);
        std::uint16_t* next = totals.data();
        std::fill_n(next, kChannels, std::uint16_t{0});
        auto append = [&next](const std::uint8_t* pixel) {
            for (int c = 0; c < kChannels; ++c) {
                next[c + kChannels] = static_cast<std::uint16_t>(next[c] + pixel[c]);
            }
            next += kChannels;
        };
        for (int i = 0; i < r; ++i) {
            append(in);
        }
        for (int x = 0; x < w; ++x) {
            append(in + kChannels * x);
        }
        for (int i = 0; i < r; ++i) {
            append(in + kChannels * (w - 1));
        }
        std::uint8_t* out = dst.row(y);
        const std::uint16_t* first = totals.data();
        for (std::size_t k = 0; k < static_cast<std::size_t>(kChannels * w); ++k) {
            out[k] = mean(static_cast<std::uint16_t>(first[k + boxSpan] - first[k]));
        }
    }
}

// A box blur of radius r down each column of src into dst, a row at a time: the sums of all
// columns slide down together, so every read is along a row.
void boxColumns(const Rows& src, const Rows& dst, int r, BoxMean mean,
                std::vector<std::uint16_t>& sums) {
    const auto count = static_cast<std::size_t>(kChannels * src.width);
    sums.assign(count, 0);
    for (int y = -r; y <= r; ++y) {
        const std::uint8_t* in = src.clampedRow(y);
        for (std::size_t k = 0; k < count; ++k) {
            sums[k] = static_cast<std::uint16_t>(sums[k] + in[k]);
        }
    }
    for (int y = 0; y < src.height; ++y) {
        std::uint8_t* out = dst.row(y);
        const std::uint8_t* entering = src.clampedRow(y + r + 1);
        const std::uint8_t* leaving = src.clampedRow(y - r);
        for (std::size_t k = 0; k < count; ++k) {
            out[k] = mean(sums[k]);
            sums[k] = static_cast<std::uint16_t>(sums[k] + entering[k] - leaving[k]);
        }
    }
}

void blurInPlace(QImage& image, qreal sigma) {
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0 || sigma <= 0) {
        return;
    }
    const Rows pixels{image.bits(), image.bytesPerLine(), w, h};
    // Each box blurs the rows into a copy and the columns back; every byte is written before read.
    const auto acrossBits = std::make_unique_for_overwrite<std::uint8_t[]>(
        std::size_t{kChannels} * static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const Rows across{acrossBits.get(), kChannels * w, w, h};
    std::vector<std::uint16_t> sums;
    for (const int width : boxWidths(sigma)) {
        const int r = (width - 1) / 2;
        if (r <= 0) {
            continue;
        }
        const BoxMean mean = kBoxMeans.at(static_cast<std::size_t>(width));
        boxRows(pixels, across, r, mean, sums);
        boxColumns(across, pixels, r, mean, sums);
    }
}

// The rounded mean of a block's channel values, (sum + count / 2) / count. Up to 2^16 values it
// is a multiplication by ceil(2^40 / count) and a shift, exact by the argument at BoxMean: the
// numerator is below 256·count, so numerator × error < 256·count² <= 2^40 (and the product stays
// below 2^49). Larger blocks, from deviations of hundreds of pixels, divide.
class BlockMean {
public:
    explicit BlockMean(std::uint32_t count)
        : count_(count),
          multiplier_(count <= kMaxCount ? ((std::uint64_t{1} << kShift) + count - 1) / count : 0) {
    }

    std::uint8_t operator()(std::uint32_t sum) const {
        const std::uint32_t n = sum + count_ / 2;
        return static_cast<std::uint8_t>(multiplier_ != 0 ? (n * multiplier_) >> kShift
                                                          : n / count_);
    }

private:
    static constexpr std::uint32_t kMaxCount = 1u << 16;
    static constexpr int kShift = 40;
    std::uint32_t count_;
    std::uint64_t multiplier_;
};

// The mean of each factor × factor block (edge blocks take what they have). The rows of a block
// are first added up column by column, a loop along rows, then each block adds its columns.
QImage reduced(const QImage& source, int factor) {
    const int w = source.width();
    const int h = source.height();
    QImage result((w + factor - 1) / factor, (h + factor - 1) / factor,
                  QImage::Format_ARGB32_Premultiplied);
    const auto rowLength = static_cast<std::size_t>(kChannels * w);
    std::vector<std::uint32_t> columnSums(rowLength);
    const int lastWidth = w - (result.width() - 1) * factor;
    for (int by = 0; by < result.height(); ++by) {
        const int top = by * factor;
        const int bottom = std::min(h, top + factor);
        std::fill(columnSums.begin(), columnSums.end(), 0u);
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* in = source.constScanLine(y);
            for (std::size_t k = 0; k < rowLength; ++k) {
                columnSums[k] += in[k];
            }
        }
        const BlockMean fullMean(static_cast<std::uint32_t>(factor * (bottom - top)));
        const BlockMean lastMean(static_cast<std::uint32_t>(lastWidth * (bottom - top)));
        std::uint8_t* out = result.scanLine(by);
        for (int left = 0; left < w; left += factor, out += kChannels) {
            const int right = std::min(w, left + factor);
            const BlockMean& mean = right - left == factor ? fullMean : lastMean;
            std::array<std::uint32_t, kChannels> sum{};
            for (int x = left; x < right; ++x) {
                for (int c = 0; c < kChannels; ++c) {
                    sum[static_cast<std::size_t>(c)] +=
                        columnSums[static_cast<std::size_t>(kChannels * x + c)];
                }
            }
            for (int c = 0; c < kChannels; ++c) {
                out[c] = mean(sum[static_cast<std::size_t>(c)]);
            }
        }
    }
    return result;
}

int reductionFactor(qreal sigma) {
    // Reduce so the remaining deviation is about kFullResolutionSigma / 1.5 … kFullResolution.
    return sigma <= kFullResolutionSigma
               ? 1
               : std::max(1, static_cast<int>(sigma / (kFullResolutionSigma / 1.5)));
}

}  // namespace

QImage gaussianBlurredReduced(const QImage& image, qreal sigma) {
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int factor = reductionFactor(sigma);
    if (factor == 1) {
        blurInPlace(source, sigma);
        return source;
    }
    QImage small = reduced(source, factor);
    // The reduction itself averages a box of `factor` pixels (variance factor²/12).
    const qreal remaining = std::sqrt(std::max(0.0, sigma * sigma - factor * factor / 12.0));
    blurInPlace(small, remaining / factor);
    small.setDevicePixelRatio(image.devicePixelRatio() / factor);
    return small;
}

QImage gaussianBlurred(const QImage& image, qreal sigma) {
    QImage small = gaussianBlurredReduced(image, sigma);
    if (small.size() == image.size()) {
        return small;
    }
    QImage result = small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

qreal shadowSigma(qreal blurRadius) {
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

}  // namespace tamrel
