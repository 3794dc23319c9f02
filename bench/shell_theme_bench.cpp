// Repainting a 1280×720 window full of glass panels: the scaffold background, twelve panels
// with nested row panels, pills, fact pills, buttons and text fields. Full repaints must stay
// well inside a frame; the background and each panel's body come from caches made per size.
// One card's glass made afresh, the blurs behind the glass and the shadows are measured on
// their own as well.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "solvek_blur.h"
#include "solvek_glass_panel.h"
#include "solvek_icons.h"
#include "solvek_pills.h"
#include "solvek_scaffold_background.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
#include "solvek_text_field.h"

namespace {

using namespace tamrel;

QWidget* userRow(int i) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* pills = new QHBoxLayout;
    pills->setSpacing(6);
    pills->addWidget(new SolvekPill(QStringLiteral("Active")));
    pills->addWidget(new SolvekPill(QStringLiteral("User")));
    pills->addStretch(1);
    layout->addLayout(pills);
    layout->addWidget(new QLabel(QStringLiteral("user%1@example.com").arg(i)));
    auto* facts = new QHBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(new SolvekFactPill(QStringLiteral("Status"), QStringLiteral("Active")));
    facts->addWidget(new SolvekFactPill(QStringLiteral("Created"), QStringLiteral("2024-03-07")));
    facts->addStretch(1);
    layout->addLayout(facts);
    return new SolvekGlassPanel(body, QMarginsF(12, 12, 12, 12), 28);
}

QWidget* card(int i) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(userRow(i));
    auto* field = new SolvekTextField({QStringLiteral("Email address"), {}});
    field->setText(QStringLiteral("ann@example.com"));
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        new QPushButton(solvekIcon(SolvekIconKind::power), QStringLiteral("Connect")));
    auto* password =
        new QPushButton(solvekIcon(SolvekIconKind::password), QStringLiteral("Password"));
    setSolvekButtonVariant(password, SolvekLiquidButtonVariant::outlined);
    buttons->addWidget(password);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return new SolvekGlassPanel(body, QMarginsF(18, 18, 18, 18), 34);
}

std::unique_ptr<SolvekScaffoldBackground> window() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(card(i), i / 4, i % 4);
    }
    auto scaffold = std::make_unique<SolvekScaffoldBackground>(page);
    scaffold->resize(1280, 720);
    scaffold->show();
    QApplication::processEvents();
    return scaffold;
}

// Every pixel of the window painted again, as after an expose.
void BM_FullRepaint(benchmark::State& state) {
    const auto scaffold = window();
    scaffold->repaint();
    for (auto _ : state) {
        scaffold->repaint();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// The first paint at a new size, when the background, its blurred copy and every panel body
// are made afresh (a resize step).
void BM_RepaintAfterResize(benchmark::State& state) {
    const auto scaffold = window();
    int step = 0;
    for (auto _ : state) {
        scaffold->resize(1280 - (++step % 2), 720);
        QApplication::processEvents();
        scaffold->repaint();
    }
}
BENCHMARK(BM_RepaintAfterResize)->Unit(benchmark::kMillisecond);

// One card's glass made afresh, as when a card first shows or changes its height: the backdrop
// under it, its inner shadow, gradient, rounded edge and hairline, then the panel drawn. A new
// size also makes a new inner shadow.
void BM_GlassCardBody(benchmark::State& state) {
    auto* page = new QWidget;
    auto* panel = new SolvekGlassPanel(nullptr, QMarginsF(), 28, page);
    SolvekScaffoldBackground scaffold(page);
    scaffold.resize(1280, 720);
    scaffold.show();
    QApplication::processEvents();
    // More heights than the shadow cache holds, so every shadow is made anew.
    int step = 0;
    for (auto _ : state) {
        panel->setGeometry(360, 110, 560, 200 + (step++ % 400));
        panel->repaint();
    }
}
BENCHMARK(BM_GlassCardBody)->Unit(benchmark::kMillisecond);

// One blur as the window asks for it, on an image of the given size and format with a soft
// shape in it (the blur's cost does not depend on the content).
void BM_Blur(benchmark::State& state, QSize size, qreal sigma, QImage::Format format) {
    QImage image(size, format);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0x80203040));
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(8, 8, -8, -8), 12, 12);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(gaussianBlurredReduced(image, sigma));
    }
}
// The scaffold's background: a quarter of a 1280×720 window, at the glass deviation (12) in its
// own pixels.
BENCHMARK_CAPTURE(BM_Blur, background_320x180, QSize(320, 180),
                  SolvekGlassPanel::kBackdropSigma / 4, QImage::Format_RGB32)
    ->Unit(benchmark::kMicrosecond);
// A full-resolution 1280×720 background at the glass deviation.
BENCHMARK_CAPTURE(BM_Blur, background_1280x720, QSize(1280, 720), SolvekGlassPanel::kBackdropSigma,
                  QImage::Format_RGB32)
    ->Unit(benchmark::kMicrosecond);
// A card's shadow (blur radius 18) around a 300×330 panel.
BENCHMARK_CAPTURE(BM_Blur, panel_shadow_366x396, QSize(366, 396), shadowSigma(18),
                  QImage::Format_ARGB32_Premultiplied)
    ->Unit(benchmark::kMicrosecond);
// A pill's shadow (blur radius 8) around a 60×24 pill, blurred at full resolution.
BENCHMARK_CAPTURE(BM_Blur, pill_shadow_92x56, QSize(92, 56), shadowSigma(8),
                  QImage::Format_ARGB32_Premultiplied)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SolvekShellTheme::install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
