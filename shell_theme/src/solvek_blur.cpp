#include "solvek_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// One box blur of radius r along a line of count source pixels, stride apart (in pixels), into
// count consecutive destination pixels.
void boxLine(const std::uint32_t* src, std::uint32_t* dst, int count, std::ptrdiff_t stride,
             int r) {
    const int width = 2 * r + 1;
    std::array<std::uint32_t, 4> sum{};
    auto at = [&](int i) {
        return src[std::clamp(i, 0, count - 1) * stride];
    };
    auto add = [&](std::uint32_t p, int sign) {
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t v = (p >> (8 * c)) & 0xFFu;
            sum[static_cast<std::size_t>(c)] += sign > 0 ? v : -v;
        }
    };
    for (int i = -r; i <= r; ++i) {
        add(at(i), 1);
    }
    const std::uint32_t half = static_cast<std::uint32_t>(width / 2);
    const auto divisor = static_cast<std::uint32_t>(width);
    for (int i = 0; i < count; ++i) {
        std::uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            out |= ((sum[static_cast<std::size_t>(c)] + half) / divisor) << (8 * c);
        }
        dst[i] = out;
        add(at(i + r + 1), 1);
        add(at(i - r), -1);
    }
}

void blurInPlace(QImage& image, qreal sigma) {
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0 || sigma <= 0) {
        return;
    }
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::ptrdiff_t rowStride = image.bytesPerLine() / 4;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(w, h)));
    for (const int width : boxWidths(sigma)) {
        const int r = (width - 1) / 2;
        if (r <= 0) {
            continue;
        }
        for (int y = 0; y < h; ++y) {
            std::uint32_t* row = pixels + y * rowStride;
            boxLine(row, line.data(), w, 1, r);
            std::copy_n(line.data(), w, row);
        }
        for (int x = 0; x < w; ++x) {
            std::uint32_t* column = pixels + x;
            boxLine(column, line.data(), h, rowStride, r);
            for (int y = 0; y < h; ++y) {
                column[y * rowStride] = line[static_cast<std::size_t>(y)];
            }
        }
    }
}

// The mean of each factor × factor block (edge blocks take what they have).
QImage reduced(const QImage& source, int factor) {
    const int w = source.width();
    const int h = source.height();
    QImage result((w + factor - 1) / factor, (h + factor - 1) / factor,
                  QImage::Format_ARGB32_Premultiplied);
    std::vector<std::array<std::uint32_t, 4>> sums(static_cast<std::size_t>(result.width()));
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(result.width()));
    for (int by = 0; by < result.height(); ++by) {
        std::fill(sums.begin(), sums.end(), std::array<std::uint32_t, 4>{});
        std::fill(counts.begin(), counts.end(), 0u);
        for (int y = by * factor; y < std::min(h, (by + 1) * factor); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const auto bx = static_cast<std::size_t>(x / factor);
                for (int c = 0; c < 4; ++c) {
                    sums[bx][static_cast<std::size_t>(c)] += (row[x] >> (8 * c)) & 0xFFu;
                }
                ++counts[bx];
            }
        }
        auto* out = reinterpret_cast<std::uint32_t*>(result.scanLine(by));
        for (std::size_t bx = 0; bx < sums.size(); ++bx) {
            std::uint32_t pixel = 0;
            for (std::size_t c = 0; c < 4; ++c) {
                pixel |= ((sums[bx][c] + counts[bx] / 2) / counts[bx]) << (8 * c);
            }
            out[bx] = pixel;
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
