// The administrators' users page with many accounts: opening it (from the page's creation to
// the end of its first paint) with 1,000 and 20,000 accounts, scrolling 20,000 a step at a
// time, and filtering 20,000 by e-mail as typed.
// Counters: "row_widgets" (the account rows that exist as widgets), "widgets" (every widget of
// the page), "rss_growth_mib" (the most an open page added to the resident memory) and
// "peak_rss_mib" (the process's peak so far, the accounts themselves included).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "solvek_shell_theme.h"
#include "ui/admin/admin_user_list.h"
#include "ui/admin/admin_users_card.h"
#include "ui/admin/admin_users_page.h"
#include "workbench/workbench_dialogs.h"

namespace {

using namespace tamrel;

QList<AccountUser> manyUsers(int count) {
    QList<AccountUser> users;
    users.reserve(count);
    const Instant created = parseIso8601Instant(QStringLiteral("2024-03-07T10:00:00Z"));
    for (int i = 0; i < count; ++i) {
        AccountUser user;
        user.id = i + 1;
        user.email =
            QStringLiteral("member%1@team%2.example.com").arg(i, 5, 10, QChar(u'0')).arg(i % 40);
        user.role = i % 50 == 0 ? QStringLiteral("admin") : QStringLiteral("user");
        user.isActive = i % 7 != 0;
        user.createdAt = created;
        users.append(user);
    }
    return users;
}

AdminUsersPageInputs inputsFor(const QList<AccountUser>& users) {
    AdminUsersPageInputs inputs;
    inputs.users = [users] {
        return users;
    };
    inputs.busy = [] {
        return false;
    };
    inputs.administratorEmail = QStringLiteral("member00000@team0.example.com");
    return inputs;
}

// A memory figure of this process from /proc (VmRSS: resident now; VmHWM: its peak), in MiB.
double memoryMib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name)) {
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return 0;
}

// Paints what is pending and lets queued work run, until `done` holds.
template <typename Condition>
void runUntil(Condition done) {
    while (!done()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The window the page covers, 1280×720 like the program's.
std::unique_ptr<QWidget> shownHost() {
    auto host = std::make_unique<QWidget>();
    host->resize(1280, 720);
    host->show();
    QApplication::processEvents();
    return host;
}

class PaintSeen : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
        seen = seen || event->type() == QEvent::Paint;
        return false;
    }
};

void BM_OpenUsersPage(benchmark::State& state) {
    const QList<AccountUser> users = manyUsers(static_cast<int>(state.range(0)));
    const auto host = shownHost();
    double rowWidgets = 0;
    double widgets = 0;
    double growth = 0;
    for (auto _ : state) {
        const double before = memoryMib("VmRSS");
        PaintSeen paint;
        QElapsedTimer timer;
        timer.start();
        QPointer<ui::AdminUsersPage> page = new ui::AdminUsersPage(inputsFor(users), host.get());
        page->card()->installEventFilter(&paint);
        runUntil([&] { return paint.seen; });
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        rowWidgets = static_cast<double>(
            page->findChildren<QWidget*>(QStringLiteral("adminUserRow")).size());
        widgets = static_cast<double>(page->findChildren<QWidget*>().size());
        growth = std::max(growth, memoryMib("VmRSS") - before);
        page->card()->removeEventFilter(&paint);
        delete page.data();
        QApplication::processEvents();
    }
    state.counters["row_widgets"] = rowWidgets;
    state.counters["widgets"] = widgets;
    state.counters["rss_growth_mib"] = growth;
    state.counters["peak_rss_mib"] = memoryMib("VmHWM");
}
BENCHMARK(BM_OpenUsersPage)
    ->Arg(1'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// Scrolling 20,000 accounts by a third of the view at a time, each step painted: rows leave
// and take other accounts, and every row's glass comes from the one shared picture.
void BM_ScrollUsersPage(benchmark::State& state) {
    const QList<AccountUser> users = manyUsers(static_cast<int>(state.range(0)));
    const auto host = shownHost();
    auto* page = new ui::AdminUsersPage(inputsFor(users), host.get());
    QApplication::processEvents();
    ui::AdminUserList* list = page->card()->list();
    QScrollBar* bar = list->verticalScrollBar();
    const int step = list->viewport()->height() / 3;
    for (auto _ : state) {
        bar->setValue(bar->value() + step < bar->maximum() ? bar->value() + step : 0);
        list->viewport()->repaint();
    }
    delete page;
}
BENCHMARK(BM_ScrollUsersPage)->Arg(20'000)->Unit(benchmark::kMillisecond);

// Typing a filter over 20,000 accounts: from the keystroke to the list showing the matches
// (matched on a worker, shown on the UI thread), for a text that matches 500 accounts and one
// that matches none.
void BM_FilterUsers(benchmark::State& state, const char* text, int matches) {
    const QList<AccountUser> users = manyUsers(static_cast<int>(state.range(0)));
    const auto host = shownHost();
    auto* page = new ui::AdminUsersPage(inputsFor(users), host.get());
    QApplication::processEvents();
    ui::AdminUserList* list = page->card()->list();
    QLineEdit* field = page->card()->filterEdit();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        field->setText(QString::fromLatin1(text));
        runUntil([&] { return list->shownCount() == matches; });
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        field->clear();
        runUntil([&] { return list->shownCount() == users.size(); });
    }
    delete page;
}
BENCHMARK_CAPTURE(BM_FilterUsers, team7, "@TEAM7.", 500)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_FilterUsers, no_match, "nobody", 0)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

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
