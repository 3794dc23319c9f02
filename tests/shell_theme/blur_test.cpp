#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "solvek_blur.h"

namespace tamrel {
namespace {

// The blur as first written: a clamped read and four divisions per pixel and pass, the columns
// read a row apart. The faster code must give the same bytes.
namespace plain {

constexpr qreal kFullResolutionSigma = 4.0;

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
    return sigma <= kFullResolutionSigma
               ? 1
               : std::max(1, static_cast<int>(sigma / (kFullResolutionSigma / 1.5)));
}

QImage gaussianBlurredReduced(const QImage& image, qreal sigma) {
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int factor = reductionFactor(sigma);
    if (factor == 1) {
        blurInPlace(source, sigma);
        return source;
    }
    QImage small = reduced(source, factor);
    const qreal remaining = std::sqrt(std::max(0.0, sigma * sigma - factor * factor / 12.0));
    blurInPlace(small, remaining / factor);
    small.setDevicePixelRatio(image.devicePixelRatio() / factor);
    return small;
}

}  // namespace plain

// Half the pixels opaque white, the rest random premultiplied colours: box sums reach from 0 to
// the largest a box can hold.
QImage noise(QSize size, QImage::Format format, std::mt19937& random) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = byte(random) < 128 ? 255 : byte(random);
            const bool white = alpha == 255 && byte(random) < 128;
            std::array<int, 3> rgb{};
            for (int& channel : rgb) {
                channel = white ? 255 : byte(random) * alpha / 255;
            }
            image.setPixel(x, y, qRgba(rgb[0], rgb[1], rgb[2], alpha));
        }
    }
    image = image.convertToFormat(format);
    image.setDevicePixelRatio(2);
    return image;
}

std::optional<QPoint> firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

TEST(ShellBlur, GivesTheSameBytesAsThePlainBoxBlur) {
    // Single pixels and lines, images narrower than a box, odd sizes, and partial blocks when
    // reduced.
    const QSize sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {5, 4}, {13, 7}, {64, 33}, {101, 57}};
    // No box at all, full resolution up to the widest boxes (just below 16/3), then reductions
    // by 2, 4 (the glass) and 11.
    const qreal sigmas[] = {0.5, 1.2, 3, 4, 5.3, 6, 12, 30};
    std::mt19937 random(7);
    for (const QImage::Format format :
         {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        for (const QSize size : sizes) {
            const QImage image = noise(size, format, random);
            for (const qreal sigma : sigmas) {
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height()
                                                << " format " << format << " sigma " << sigma);
                const QImage expected = plain::gaussianBlurredReduced(image, sigma);
                const QImage actual = gaussianBlurredReduced(image, sigma);
                ASSERT_EQ(actual.size(), expected.size());
                EXPECT_EQ(actual.format(), expected.format());
                EXPECT_EQ(actual.devicePixelRatio(), expected.devicePixelRatio());
                const std::optional<QPoint> difference = firstDifference(actual, expected);
                EXPECT_FALSE(difference)
                    << "first at " << difference->x() << "," << difference->y() << ": " << std::hex
                    << actual.pixel(*difference) << " instead of " << expected.pixel(*difference);
            }
        }
    }
}

// The share of a blurred step edge still covered at distance x past the edge.
double gaussianTail(double x, double sigma) {
    return 0.5 * std::erfc(x / (sigma * std::sqrt(2.0)));
}

TEST(ShellBlur, BlursAStepEdgeLikeAGaussianAtSmallAndLargeDeviations) {
    for (const double sigma : {2.0, 12.0}) {
        SCOPED_TRACE(sigma);
        const int width = 400;
        QImage image(width, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < width / 2; ++x) {
                image.setPixel(x, y, 0xFFFFFFFF);
            }
        }
        const QImage blurred = gaussianBlurred(image, sigma);
        ASSERT_EQ(blurred.size(), image.size());
        for (const double distance : {0.0, 0.5, 1.0, 2.0}) {
            // Pixel k past the edge has its centre at k + 0.5.
            const int x = width / 2 + static_cast<int>(std::lround(distance * sigma - 0.5));
            const double centre = x + 0.5 - width / 2.0;
            const double alpha = qAlpha(blurred.pixel(x, 4)) / 255.0;
            EXPECT_NEAR(alpha, gaussianTail(centre, sigma), 0.035) << "distance " << distance;
        }
    }
}

TEST(ShellBlur, KeepsAUniformImageUniformUpToItsEdges) {
    QImage image(64, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(0xFF204060));
    const QImage blurred = gaussianBlurred(image, 12);
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 39), QPoint(32, 20)}) {
        EXPECT_EQ(blurred.pixel(p), 0xFF204060u);
    }
}

TEST(ShellBlur, ShadowDeviationFollowsTheBlurRadius) {
    EXPECT_DOUBLE_EQ(shadowSigma(8), 8 * 0.57735 + 0.5);
    EXPECT_DOUBLE_EQ(shadowSigma(0), 0);
}

}  // namespace
}  // namespace tamrel
