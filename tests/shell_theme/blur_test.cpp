#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "solvek_blur.h"

namespace tamrel {
namespace {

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
