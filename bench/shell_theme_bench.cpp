// Repainting a 1280×720 window full of glass panels: the scaffold background, twelve panels
// with nested row panels, pills, fact pills, buttons and text fields. Full repaints must stay
// well inside a frame; the background and each panel's body come from caches made per size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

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
